/*
 * Runs one top-level popup of a menu resource as a context menu: a temporary CMenuBar parses the
 * resource, the popup is picked by its title, and the chosen command id is returned, or 0 for an
 * unknown title or no choice.
 */
#include "ui/CPopupMenu.h"

#include <QAction>
#include <QMenu>
#include <utility>

#include "ui/CDeviceFrame.h"
#include "ui/CMenuBar.h"

namespace kov::ui {

namespace {

CPopupMenu::Chooser& TheChooser() {
    static CPopupMenu::Chooser chooser;
    return chooser;
}

QMenu* SubMenu(const CMenuBar& bar, const QString& title) {
    for (QAction* action : bar.actions()) {
        if (action->menu() != nullptr && action->text() == title) return action->menu();
    }
    return nullptr;
}

}  // namespace

void CPopupMenu::SetChooser(Chooser chooser) { TheChooser() = std::move(chooser); }

int CPopupMenu::Track(int menuId, const QString& title, const QPoint& point) {
    // The bar is only the parser of the resource; it is never shown.
    CMenuBar bar(menuId);
    QMenu* menu = SubMenu(bar, title);
    if (menu == nullptr) return 0;
    // With a chooser set no menu opens; it receives the ids of the enabled entries and the point
    // as passed in, not mapped to the screen.
    if (TheChooser()) {
        std::vector<int> commands;
        for (QAction* action : menu->actions()) {
            if (!action->isSeparator() && action->isEnabled())
                commands.push_back(action->data().toInt());
        }
        return TheChooser()(commands, point);
    }
    CDeviceFrame* frame = CDeviceFrame::Instance();
    const QPoint global = frame != nullptr ? frame->mapToGlobal(point) : point;
    const QAction* chosen = menu->exec(global);
    // The id is read while bar still exists, because bar owns the menu and its actions.
    return chosen != nullptr ? chosen->data().toInt() : 0;
}

}  // namespace kov::ui
