#pragma once
// The window program: chooses the scale and where the window goes (the desktop, or a VNC
// display of its own that only this account can open when there is no display), starts the
// ledger and runs the main menu until it closes.

namespace kov {

class CProgram {
public:
    // 0 when the main menu closed; non-zero when the program could not start (the reason was
    // shown in a message box or, before there is a window, on stderr).
    int Run(int argc, char** argv);

    // The integer scale of the 240 x 320 screen for a monitor of the given height in pixels
    // (0: unknown).
    static int ScaleForScreenHeight(int pixels);
};

}  // namespace kov
