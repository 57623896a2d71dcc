#pragma once
// The password check that guards protected areas: runs the password dialog in check mode.
namespace kov {

class CLedgerApp;

// True when the password was given (and marks the run unlocked); false when it was refused or
// cancelled.
bool AskPassword(CLedgerApp& app);
// The gate of a protected area: passes at once when the run is unlocked or no password is
// asked for; otherwise AskPassword.
bool PassPasswordGate(CLedgerApp& app);

}  // namespace kov
