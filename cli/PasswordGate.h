#pragma once
// The password check every command passes when the settings ask for a password: password 1,
// or password 2 when one is set, in at most three tries.
#include <iosfwd>
#include <optional>
#include <string>

#include "settings/SettingsStore.h"

namespace kov::cli {

class PasswordGate {
public:
    static constexpr int kTries = 3;

    // fromStdin: one line of in per try; otherwise the terminal, with echo off.
    PasswordGate(std::istream& in, bool fromStdin) : in_(in), fromStdin_(fromStdin) {}

    // True when one of the tries matched.
    bool Ask(const Settings& settings);
    // Why Ask returned false: the text of the error line.
    const std::string& failure() const { return failure_; }

private:
    // One try's text; nullopt when no more can be read.
    std::optional<std::string> ReadStdin();
    std::optional<std::string> ReadTerminal(int tty, bool afterMismatch);

    std::istream& in_;
    bool fromStdin_;
    std::string failure_;
};

}  // namespace kov::cli
