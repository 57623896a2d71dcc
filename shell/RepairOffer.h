#pragma once
// At start: a damaged Money.Dat is offered for repair; a ledger left read-only is marked in
// the title bar for the whole run.
namespace kov {

class CLedgerApp;
namespace ui {
class CDeviceFrame;
}

void OfferRepairAtStart(CLedgerApp& app, ui::CDeviceFrame& frame);
// Puts the title bar's mark in line with the ledger (after a restore or a change of folder).
void ShowReadOnlyMark(const CLedgerApp& app, ui::CDeviceFrame& frame);

}  // namespace kov
