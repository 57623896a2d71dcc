#pragma once
// The view routes, said once: the message that opens each view, report and graph screen, and
// which screen and mode each item of the navigation menu 184 opens. Menu 184 (CViewDlg), the
// main menu's screen table and the tests read these. A new screen takes a message before
// kOpenViewEnd and its items in kViewRoutes; the build stops while a message has no item here
// or no screen in the main menu, so a screen cannot be left out silently.

namespace kov {

// Messages the main window takes to open a screen; the parameter is the screen's mode.
enum ViewMessage : int {
    kOpenGraph = 1027,  // 0 monthly, 1 yearly, 2 by category
    kOpenBasicView,     // 0 basic, 1 by category
    kOpenCardView,      // 0
    kOpenAccountView,   // 0
    kOpenAssetReport,   // 0
    kOpenSettleReport,  // 0
    kOpenAssetGraph,    // 0
    kOpenViewEnd,       // one past the last
};
inline constexpr int kFirstViewMessage = kOpenGraph;

constexpr bool IsViewMessage(int message) {
    return message >= kFirstViewMessage && message < kOpenViewEnd;
}

// The navigation menu and its commands.
inline constexpr int kViewMenu = 184;
enum ViewCommand : int {
    kCmdBasicView = 32847,
    kCmdCategoryView = 32848,
    kCmdCardView = 32806,
    kCmdAccountView = 32807,
    kCmdLoanView = 32850,  // 대차 내역: greyed in the menu, does nothing
    kCmdAssetReport = 32860,
    kCmdSettleReport = 32866,
    kCmdMonthlyGraph = 32813,
    kCmdYearlyGraph = 32812,
    kCmdCategoryGraph = 32849,
    kCmdAssetGraph = 32862,
};

struct ViewRoute {
    int command;
    ViewMessage message;
    int mode;
};
inline constexpr ViewRoute kViewRoutes[] = {
    {kCmdBasicView, kOpenBasicView, 0},     {kCmdCategoryView, kOpenBasicView, 1},
    {kCmdCardView, kOpenCardView, 0},       {kCmdAccountView, kOpenAccountView, 0},
    {kCmdAssetReport, kOpenAssetReport, 0}, {kCmdSettleReport, kOpenSettleReport, 0},
    {kCmdMonthlyGraph, kOpenGraph, 0},      {kCmdYearlyGraph, kOpenGraph, 1},
    {kCmdCategoryGraph, kOpenGraph, 2},     {kCmdAssetGraph, kOpenAssetGraph, 0},
};

// The route of a menu-184 command, or null (대차 내역 and anything else).
constexpr const ViewRoute* RouteOf(int command) {
    for (const ViewRoute& route : kViewRoutes)
        if (route.command == command) return &route;
    return nullptr;
}

namespace detail {
consteval bool EveryViewHasAnItem() {
    for (int message = kFirstViewMessage; message < kOpenViewEnd; ++message) {
        bool found = false;
        for (const ViewRoute& route : kViewRoutes) found = found || route.message == message;
        if (!found) return false;
    }
    for (const ViewRoute& route : kViewRoutes)
        if (!IsViewMessage(route.message)) return false;
    return true;
}
}  // namespace detail
static_assert(detail::EveryViewHasAnItem(), "every view message needs an item of menu 184");

}  // namespace kov
