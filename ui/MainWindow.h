#pragma once
// The program's main window, the hub every view goes back through: the main menu registers
// itself here with the messages it opens a screen for, and a view that hands over to another
// screen posts it the message naming that screen, without knowing the shell.
#include <functional>

namespace kov::ui {

class CDialog;

// The main menu sets itself when it starts, with opens(message) telling which screen messages
// it has a screen for; null when it goes.
void SetMainWindow(CDialog* dialog, std::function<bool(int message)> opens = {});
CDialog* MainWindow();
// True when there is a main window and it opens a screen for message.
bool MainWindowOpens(int message);
// Posts message to the main window (queued, as CDialog::PostMessage); false when there is none.
bool PostToMainWindow(int message, int param);

}  // namespace kov::ui
