#pragma once
// The ends of the program from outside, all taken as its own exit (파일 -> 끝내기): SIGTERM,
// SIGHUP and SIGINT (through platform::WatchEndSignals' pipe, read by the event loop, never in
// the handler), the desktop session's end (commitDataRequest), and the window manager's close
// (ui::CDeviceFrame::closeEvent). Each ends every modal loop (ui::CDialog::EndAll): the
// screens close as by their close boxes, saving what they save, the main menu's end ends the
// program, which saves what is still unsaved and releases the folder's lock.
class QGuiApplication;

namespace kov {

// Watches the signals from now on (call it first of all, before Qt starts).
void WatchEndSignals();

// Connects the signals' pipe and the session's end to the application's event loop.
void ConnectProgramEnd(QGuiApplication& application);

}  // namespace kov
