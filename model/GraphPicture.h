#pragma once
// A graph as a list of drawing operations on the 240 x 270 surface of the graph screens, in
// drawing order. The computations of the graphs produce it; the one painter of the window
// layer plays it, and kovarin-cli prints it, so the screen, the command line and the tests
// see the same pixels. Coordinates are device pixels, origin top-left, y growing downward.
#include <string>
#include <vector>

#include "core/Format.h"
#include "model/ReportCells.h"

namespace kov {

inline constexpr int kGraphWidth = 240;
inline constexpr int kGraphHeight = 270;

enum class GraphOpKind {
    Rectangle,  // filled with colour, outlined one pixel black; covers x1..x2-1, y1..y2-1
    Fill,       // filled with colour, no outline; covers x1..x2-1, y1..y2-1
    Line,       // from (x1, y1) to (x2, y2), the end point left out, width 1 or 2, maybe dashed
    Ellipse,    // the circle through the box x1..x2-1, y1..y2-1, not filled, pen width
    Text,       // text in the box (x1, y1)-(x2, y2), on its top line, aligned by align
};

enum class TextAlign { Left, Centre, Right };

// The pixel height of the graphs' text, unless an operation asks for a smaller one.
inline constexpr int kGraphTextSize = 12;

struct GraphOp {
    GraphOpKind kind = GraphOpKind::Rectangle;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    Rgb colour = kBlack;  // the fill of a rectangle, the pen of a line, circle or text
    int width = 1;
    bool dashed = false;
    std::u16string text;
    TextAlign align = TextAlign::Left;
    bool opaque = false;            // a text on a white background box rather than transparent
    int textSize = kGraphTextSize;  // pixels
    bool elide = false;             // a text wider than its box ends in "…" instead of being cut
    friend bool operator==(const GraphOp&, const GraphOp&) = default;
};

// Dashed lines: this many pixels drawn, then as many left out, from the start point on.
inline constexpr int kDashOn = 3;
inline constexpr int kDashOff = 3;

class GraphPicture {
public:
    std::vector<GraphOp> ops;

    void Rectangle(int l, int t, int r, int b, Rgb fill) {
        Add(GraphOpKind::Rectangle, l, t, r, b, fill);
    }
    void Fill(int l, int t, int r, int b, Rgb colour) {
        Add(GraphOpKind::Fill, l, t, r, b, colour);
    }
    void Line(int x1, int y1, int x2, int y2, Rgb colour, int width = 1, bool dashed = false) {
        GraphOp& op = Add(GraphOpKind::Line, x1, y1, x2, y2, colour);
        op.width = width;
        op.dashed = dashed;
    }
    void Ellipse(int l, int t, int r, int b, Rgb colour, int width = 1) {
        Add(GraphOpKind::Ellipse, l, t, r, b, colour).width = width;
    }
    // Text with its top-left corner at (x, y); the box runs to the surface's edge.
    void TextAt(int x, int y, std::u16string text, Rgb colour = kBlack, bool opaque = false) {
        TextIn(x, y, kGraphWidth, kGraphHeight, std::move(text), TextAlign::Left, colour, opaque);
    }
    GraphOp& TextIn(int l, int t, int r, int b, std::u16string text, TextAlign align,
                    Rgb colour = kBlack, bool opaque = false) {
        GraphOp& op = Add(GraphOpKind::Text, l, t, r, b, colour);
        op.text = std::move(text);
        op.align = align;
        op.opaque = opaque;
        return op;
    }

private:
    GraphOp& Add(GraphOpKind kind, int x1, int y1, int x2, int y2, Rgb colour) {
        GraphOp& op = ops.emplace_back();
        op.kind = kind;
        op.x1 = x1;
        op.y1 = y1;
        op.x2 = x2;
        op.y2 = y2;
        op.colour = colour;
        return op;
    }
};

inline constexpr Rgb kPanelColour{255, 235, 177};
inline constexpr Rgb kGridColour{200, 200, 200};
inline constexpr Rgb kIncomeColour{0, 0, 255};
inline constexpr Rgb kExpenseColour{255, 0, 0};

// The Y labels and their unit at the left of a panel: for n = 0, 1, 2 the number
// value(n) right-aligned in the box x 0..36, y top(n)..top(n)+height, and "(unit)" at (4, unitY).
template <typename Value>
void YLabels(GraphPicture& p, Value value, int bottomTop, int step, int height, std::u16string unit,
             bool opaque) {
    for (int n = 0; n <= 2; ++n) {
        const int top = bottomTop - step * n;
        p.TextIn(0, top, 36, top + height, DecimalText(value(n)), TextAlign::Right, kBlack, opaque);
    }
    p.TextAt(4, bottomTop, u"(" + unit + u")", kBlack, opaque);
}

}  // namespace kov
