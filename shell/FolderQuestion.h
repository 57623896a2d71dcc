#pragma once
// The start of the window when a stored data or backup folder cannot be used (damaged, or a
// relative path that would depend on the current folder): instead of falling back to the
// default folder, where the user would find an empty ledger, each such folder is asked for.
namespace kov {

class CLedgerApp;

// For each damaged folder: a message naming it, then the folder chooser; the folder chosen is
// stored, and the start-up runs again. A data folder without Money.Dat is taken only when the
// user says a new ledger is to be made there. Returns what that start-up returned, or
// CLedgerApp::kSettingsDamaged when the user cancelled (then nothing more was stored).
int AskForStoredFolders(CLedgerApp& app);

}  // namespace kov
