#pragma once
// Opens the graph screen in mode (0 monthly, 1 yearly, 2 by category) and runs it until it
// closes. For callers that must not see the graph model's names (the settings pages keep
// scale tables of their own under the same names).
namespace kov {

class CLedgerApp;

void RunGraphScreen(CLedgerApp& app, int mode);

}  // namespace kov
