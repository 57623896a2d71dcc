#pragma once
// Message boxes: a notice with OK, a question with 예 / 아니오 whose default is 아니오. The box
// runs modally inside the device frame; the ledger core reaches it as its MessageSink.
// Tests answer from a script instead: while a script is set no box is shown, every text is
// recorded and questions take the queued answers (No when the queue runs dry).
#include <QString>
#include <deque>
#include <string>
#include <vector>

#include "platform/Messages.h"

namespace kov::ui {

class CMessageBox final : public platform::MessageSink {
public:
    void Notify(const std::u16string& text) override;
    bool AskYesNo(const std::u16string& text) override;

    // Without a device frame, or while the program ends (CDialog::EndAll), the text goes to the
    // log and a question is answered No.
    static void Show(const QString& text);
    static bool Ask(const QString& text);

    // The box is a dialog of this number: its text is control 65535 (a label), its buttons
    // are IDOK "확인", or IDYES "예" and IDNO "아니오" (focused, so Enter answers No).
    static constexpr int kDialogId = -1;

    struct Script {
        std::deque<bool> answers;
        std::vector<QString> shown;  // every text, in order
    };
    // Test hook: route every box through script (null: real boxes again).
    static void SetScript(Script* script);
};

}  // namespace kov::ui
