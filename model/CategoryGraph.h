#pragma once
// The category graph: how the income or the expense of whole months divides among the
// categories, as a pie of up to six slices over a colour wheel, with a legend, the percents
// of the larger slices and one detail line per category.
#include <array>
#include <string>
#include <vector>

#include "core/CLedgerApp.h"
#include "model/GraphPicture.h"

namespace kov {

inline constexpr std::array<Rgb, 6> kPieColours = {Rgb{255, 0, 0}, Rgb{255, 255, 0},
                                                   Rgb{0, 255, 0}, Rgb{0, 255, 255},
                                                   Rgb{0, 0, 255}, Rgb{255, 0, 255}};

enum class ShareKind { Income = 0, Expense = 1 };

struct CategoryGraph {
    bool dataShown = false;
    ShareKind kind = ShareKind::Expense;
    std::vector<CategoryShare> shares;  // of the kind shown, largest first
    std::vector<std::u16string> lines;
    bool linesEnabled = false;
    std::u16string message;  // said in a box when not empty (a period that ends before it starts)
};

// 보기 over the months from first (year, month) to last (year, month), both whole.
CategoryGraph ComputeCategoryGraph(CLedgerApp& app, int firstYear, int firstMonth, int lastYear,
                                   int lastMonth, ShareKind kind);

GraphPicture DrawCategoryGraph(const CategoryGraph& graph);

}  // namespace kov
