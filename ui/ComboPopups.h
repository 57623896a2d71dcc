#pragma once
// Drop-down lists of the device frame's combos open inside its client area, as on the device:
// below the combo, or above it when there is more room there, cut to the room and scrolling,
// never over the title bar, the menu strip or past the frame.

namespace kov::ui {

// Watches every combo of the application from now on; once is enough.
void InstallComboPopupFit();

}  // namespace kov::ui
