/*
 * Tells the user at start why the ledger is open read-only, with one message for each cause, and
 * for a damaged file asks whether to repair it. The title bar's mark is set last, from the state
 * the ledger is in by then, so it follows the outcome of a repair.
 */
#include "shell/RepairOffer.h"

#include <filesystem>

#include "core/CLedgerApp.h"
#include "platform/Text.h"
#include "ui/CDeviceFrame.h"

namespace kov {
namespace {

constexpr std::u16string_view kAskRepair =
    u". 덮어쓰지 않도록 읽기 전용으로 엽니다. 지금 복구하시겠습니까? 기록을 제 태그로 찾아 다시 "
    u"쓰고, 손상된 파일은 Money.Damaged로 남깁니다.";
constexpr std::u16string_view kRepaired = u"복구했습니다. 손상된 파일은 %s에 남겼습니다.";
constexpr std::u16string_view kFolderReadOnly =
    u"%s 폴더에 쓸 수 없어 읽기 전용으로 엽니다. 바꾼 것은 저장되지 않습니다.";
const char16_t kMark[] = u"읽기 전용";

}  // namespace

void OfferRepairAtStart(CLedgerApp& app, ui::CDeviceFrame& frame) {
    // A "no" falls through to the other branches, which do not match Damaged, so nothing more is
    // said.
    if (app.readOnly() == CLedgerApp::ReadOnly::Damaged &&
        app.messages().AskYesNo(
            DamageText(platform::FromUtf8(app.DataFilePath().string()), app.loadReport()) +
            std::u16string(kAskRepair))) {
        SalvageReport report;
        std::filesystem::path keptAs;
        if (app.RepairLedger(report, keptAs) == 0) {  // a failure was told by the core
            app.messages().Notify(
                platform::FormatMessage(kRepaired, platform::FromUtf8(keptAs.string())) + u" " +
                SalvageSummary(report));
        }
    } else if (app.readOnly() == CLedgerApp::ReadOnly::FolderOnly) {
        app.messages().Notify(platform::FormatMessage(kFolderReadOnly, app.settings.dataPath));
    } else if (app.readOnly() == CLedgerApp::ReadOnly::NoLocking) {
        app.messages().Notify(app.NoLockingMessage() + u". 바꾼 것은 저장되지 않습니다.");
    }
    ShowReadOnlyMark(app, frame);
}

void ShowReadOnlyMark(const CLedgerApp& app, ui::CDeviceFrame& frame) {
    // For a ledger that can be written the text passed is empty.
    frame.SetStatusMark(app.readOnly() == CLedgerApp::ReadOnly::No ? QString()
                                                                   : QString::fromUtf16(kMark));
}

}  // namespace kov
