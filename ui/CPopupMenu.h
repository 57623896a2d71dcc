#pragma once
// A pop-up menu: one sub-menu of a menu resource opened at a point of the device screen, the
// command chosen returned to the caller. Tests choose through a hook instead of a real menu.
#include <QPoint>
#include <QString>
#include <functional>
#include <vector>

namespace kov::ui {

class CPopupMenu {
public:
    // Opens the sub-menu titled title of menu resource menuId with its top left corner at
    // point (device screen pixels). Returns the command chosen, 0 when none was (or there is
    // no such sub-menu).
    static int Track(int menuId, const QString& title, const QPoint& point);

    // Test hook: called instead of opening the menu with the enabled command ids in order and
    // the point; returns the command to choose (0 for none). Null removes it.
    using Chooser = std::function<int(const std::vector<int>& commands, const QPoint& point)>;
    static void SetChooser(Chooser chooser);
};

}  // namespace kov::ui
