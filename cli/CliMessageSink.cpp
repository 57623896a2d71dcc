#include "cli/CliMessageSink.h"

#include <utility>

namespace kov::cli {

void CliMessageSink::Notify(const std::u16string& text) {
    if (holding_) {
        held_.push_back(text);
    } else {
        stderr_.Notify(text);
    }
}

bool CliMessageSink::AskYesNo(const std::u16string& text) {
    Notify(text);
    return false;
}

void CliMessageSink::Hold() {
    holding_ = true;
    held_.clear();
}

std::vector<std::u16string> CliMessageSink::Release() {
    holding_ = false;
    return std::exchange(held_, {});
}

}  // namespace kov::cli
