#pragma once
// The core's message boxes in kovarin-cli: lines on stderr, or held back while a command wants
// to turn them into its own result lines (a refused duplicate is a result of `add`, not an
// error).
#include <string>
#include <vector>

#include "platform/Messages.h"

namespace kov::cli {

class CliMessageSink final : public platform::MessageSink {
public:
    void Notify(const std::u16string& text) override;
    // Questions are answered No, as nobody is there to answer them.
    bool AskYesNo(const std::u16string& text) override;

    // From now on messages are kept instead of printed.
    void Hold();
    // Stops holding and hands over what was kept.
    std::vector<std::u16string> Release();
    // Prints a kept message after all, its control characters shown escaped.
    void Print(const std::u16string& text);

private:
    platform::StderrMessageSink stderr_;
    bool holding_ = false;
    std::vector<std::u16string> held_;
};

}  // namespace kov::cli
