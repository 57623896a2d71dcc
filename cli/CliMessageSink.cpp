/*
 * Prints the core's messages through stderr_, or queues them from Hold until Release hands them to
 * the caller unprinted.
 */
#include "cli/CliMessageSink.h"

#include <utility>

#include "cli/CliSupport.h"
#include "platform/Text.h"

namespace kov::cli {

void CliMessageSink::Notify(const std::u16string& text) {
    if (holding_) {
        held_.push_back(text);
    } else {
        Print(text);
    }
}

bool CliMessageSink::AskYesNo(const std::u16string& text) {
    // The question is shown or queued like any notice, and no answer is awaited.
    Notify(text);
    return false;
}

void CliMessageSink::Hold() {
    holding_ = true;
    // Messages from an earlier hold that were never released are dropped.
    held_.clear();
}

void CliMessageSink::Print(const std::u16string& text) {
    // The core's messages quote names from the ledger.
    stderr_.Notify(platform::FromUtf8(ShownText(text)));
}

std::vector<std::u16string> CliMessageSink::Release() {
    holding_ = false;
    return std::exchange(held_, {});
}

}  // namespace kov::cli
