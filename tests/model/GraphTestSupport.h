/*
 * Picks operations out of a drawing list, builds expected ones, and prints an operation as
 * readable text when a GoogleTest assertion fails.
 */
#pragma once
// What the graph tests look for in a drawing list.
#include <ostream>
#include <vector>

#include "model/GraphPicture.h"
#include "platform/Text.h"

namespace kov {

// GoogleTest finds this by argument-dependent lookup, so it stands in kov and not in kov::test.
inline void PrintTo(const GraphOp& op, std::ostream* os) {
    *os << "{kind " << int(op.kind) << " (" << op.x1 << "," << op.y1 << ")-(" << op.x2 << ","
        << op.y2 << ") #" << HexColour(op.colour) << " w" << op.width
        << (op.dashed ? " dashed" : "") << " \"" << platform::ToUtf8(op.text) << "\"}";
}

}  // namespace kov

namespace kov::test {

// Returns copies in drawing order, so the result stays valid after the picture is gone.
template <typename Pred>
std::vector<GraphOp> OpsWhere(const GraphPicture& p, Pred pred) {
    std::vector<GraphOp> found;
    for (const GraphOp& op : p.ops) {
        if (pred(op)) found.push_back(op);
    }
    return found;
}

inline std::vector<GraphOp> TextsOf(const GraphPicture& p) {
    return OpsWhere(p, [](const GraphOp& op) { return op.kind == GraphOpKind::Text; });
}

inline std::vector<GraphOp> RectanglesIn(const GraphPicture& p, Rgb colour) {
    return OpsWhere(p, [&](const GraphOp& op) {
        return op.kind == GraphOpKind::Rectangle && op.colour == colour;
    });
}

// Kind, width, dash and text keep GraphOp's defaults; a comparison of those fields depends on
// them.
inline GraphOp Rect(int l, int t, int r, int b, Rgb colour) {
    GraphOp op;
    op.x1 = l;
    op.y1 = t;
    op.x2 = r;
    op.y2 = b;
    op.colour = colour;
    return op;
}

}  // namespace kov::test
