/*
 * Keeps a weak pointer to the hub dialog and the predicate set with it; once the dialog is
 * destroyed the QPointer reads null, so these calls answer null or false.
 */
#include "ui/MainWindow.h"

#include <QPointer>

#include "ui/CDialog.h"

namespace kov::ui {

namespace {
QPointer<CDialog> g_main;
std::function<bool(int)> g_opens;
}  // namespace

void SetMainWindow(CDialog* dialog, std::function<bool(int message)> opens) {
    g_main = dialog;
    g_opens = dialog ? std::move(opens) : std::function<bool(int)>();
}

CDialog* MainWindow() { return g_main.data(); }

bool MainWindowOpens(int message) { return g_main && g_opens && g_opens(message); }

bool PostToMainWindow(int message, int param) {
    if (!g_main) return false;
    g_main->PostMessage(message, param);
    return true;
}

}  // namespace kov::ui
