/*
 * Delivers notices and questions without a window: one sink stores them and replays queued
 * answers, the other prints them to stderr.
 */
#include "platform/Messages.h"

#include <cstdio>

#include "platform/Text.h"

namespace kov::platform {

void RecordingMessageSink::Notify(const std::u16string& text) { shown.push_back({false, text}); }

bool RecordingMessageSink::AskYesNo(const std::u16string& text) {
    // Recorded before the queue is checked, so an unanswered question still appears in shown.
    shown.push_back({true, text});
    if (answers_.empty()) return false;
    const bool yes = answers_.front();
    answers_.pop_front();
    return yes;
}

namespace {

// One line per message, so that a log keeps one entry per line.
void PrintLine(const std::u16string& text) {
    std::string line = ToUtf8(text);
    for (char& c : line) {
        // Bytewise replacement is fine in UTF-8, whose multibyte characters contain no ASCII
        // bytes; "\r\n" becomes two spaces.
        if (c == '\n' || c == '\r') c = ' ';
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace

void StderrMessageSink::Notify(const std::u16string& text) { PrintLine(text); }

bool StderrMessageSink::AskYesNo(const std::u16string& text) {
    PrintLine(text);
    return false;
}

}  // namespace kov::platform
