#pragma once
// The message boxes core may show: a notice with OK, and a Yes/No question whose default is No.
#include <deque>
#include <string>
#include <vector>

namespace kov::platform {

class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void Notify(const std::u16string& text) = 0;
    // True only for Yes.
    virtual bool AskYesNo(const std::u16string& text) = 0;
};

// Test hook: records every message and answers questions from a queue (No when it runs dry).
class RecordingMessageSink final : public MessageSink {
public:
    struct Shown {
        bool question = false;
        std::u16string text;
    };
    void Notify(const std::u16string& text) override;
    bool AskYesNo(const std::u16string& text) override;
    void QueueAnswer(bool yes) { answers_.push_back(yes); }

    std::vector<Shown> shown;

private:
    std::deque<bool> answers_;
};

// Headless programs: notices go to stderr as UTF-8 lines, questions are answered No.
class StderrMessageSink final : public MessageSink {
public:
    void Notify(const std::u16string& text) override;
    bool AskYesNo(const std::u16string& text) override;
};

}  // namespace kov::platform
