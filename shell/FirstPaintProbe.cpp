/*
 * Measures start-up with an event filter on the whole application: it lets the wanted screen
 * paint, prints the milliseconds since the given start and ends the process. The new-entry screen
 * takes two stages, since the main menu's first paint only posts the command that opens it and the
 * clock is read after that screen's own first paint.
 */
#include "shell/FirstPaintProbe.h"

#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <QByteArray>
#include <QEvent>

#include "shell/CMainMenuDlg.h"

namespace kov {
namespace {

class CFirstPaintProbe : public QObject {
public:
    CFirstPaintProbe(std::chrono::steady_clock::time_point start, bool newEntry)
        : start_(start), newEntry_(newEntry) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || done_) return false;
        auto* menu = qobject_cast<CMainMenuDlg*>(watched);
        const bool target = newEntry_ ? watched->inherits("kov::CNewEntryDlg") : menu != nullptr;
        // In new-entry mode the menu's paint is taken over once; menuSeen_ keeps later ones from
        // posting the command again.
        if (!target && !(newEntry_ && menu && !menuSeen_)) return false;
        // The widget paints first (filters are not asked again for a direct call), then the
        // time is taken.
        watched->event(event);
        if (!target) {
            menuSeen_ = true;
            menu->PostMessage(CMainMenuDlg::kRunAction, CMainMenuDlg::kNewEntry);
            return true;
        }
        done_ = true;
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_)
                .count();
        std::fprintf(stderr, "kovarin: first paint of the %s after %.1f ms\n",
                     newEntry_ ? "new-entry screen" : "main menu", ms);
        // std::_Exit flushes no stream, so it is done by hand.
        std::fflush(stderr);
        // Ends at once: nothing was changed, and the lock goes with the process.
        std::_Exit(0);
    }

private:
    std::chrono::steady_clock::time_point start_;
    bool newEntry_;
    bool menuSeen_ = false;
    bool done_ = false;
};

}  // namespace

void InstallFirstPaintProbe(std::chrono::steady_clock::time_point start) {
    const QByteArray what = qgetenv("KOVARIN_EXIT_AT_FIRST_PAINT");
    if (what != "menu" && what != "newentry") return;
    qApp->installEventFilter(new CFirstPaintProbe(start, what == "newentry"));
}

}  // namespace kov
