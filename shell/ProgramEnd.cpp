#include "shell/ProgramEnd.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include "platform/ProcessEnd.h"
#include "ui/CDialog.h"

namespace kov {

void WatchEndSignals() { platform::WatchEndSignals(); }

void ConnectProgramEnd(QGuiApplication& application) {
    const int fd = platform::WatchEndSignals();
    if (fd >= 0) {
        auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, &application);
        QObject::connect(notifier, &QSocketNotifier::activated, &application, [fd] {
            if (platform::TakeEndSignals(fd) != 0) ui::CDialog::EndAll();
        });
    }
#if QT_CONFIG(sessionmanager)
    // A logout: what is unsaved is saved now, and the program ends with the session.
    QObject::connect(&application, &QGuiApplication::commitDataRequest, &application,
                     [](QSessionManager&) { ui::CDialog::EndAll(); });
#endif
}

}  // namespace kov
