#pragma once
// A display of the program's own for when there is none: an X server (Xvnc) that serves its
// screen over VNC on a Unix socket only this account can open, behind a password made for the
// run, with no network port. A keeper process owns the server and its folder and removes both
// when the program ends, however it ends.

#include <sys/types.h>

namespace kov {

class CVncDisplay {
public:
    CVncDisplay() = default;
    CVncDisplay(const CVncDisplay&) = delete;
    CVncDisplay& operator=(const CVncDisplay&) = delete;
    // Ends the server and waits until its files are gone.
    ~CVncDisplay();

    // Starts the server with a screen of width x height pixels, points DISPLAY and XAUTHORITY
    // at it and tells the user on stderr how to connect; false after saying why it cannot.
    // Call before any thread is started: it forks.
    bool Start(int width, int height);

private:
    pid_t m_keeper = -1;
    int m_alive = -1;  // the keeper reads end of file here once this process has ended
};

}  // namespace kov
