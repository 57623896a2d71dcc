#include "cli/PasswordGate.h"

#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <istream>
#include <string_view>

#include "cli/Terminal.h"
#include "platform/Text.h"

namespace kov::cli {
namespace {

constexpr char kPrompt[] = "패스워드를 입력해 주십시오: ";
constexpr char kMismatch[] = "패스워드가 일치하지 않습니다\n";

// The terminal settings to put back if a signal ends the program while echo is off.
int echoTty = -1;
termios echoSaved;
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

extern "C" void RestoreEchoAndDie(int signal) {
    if (echoTty >= 0) tcsetattr(echoTty, TCSANOW, &echoSaved);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Echo off on tty for the lifetime of the object.
class EchoOff {
public:
    explicit EchoOff(int tty) {
        if (tcgetattr(tty, &echoSaved) != 0) return;
        termios quiet = echoSaved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        echoTty = tty;
        for (int s : kEndingSignals) std::signal(s, RestoreEchoAndDie);
        tcsetattr(tty, TCSAFLUSH, &quiet);
    }
    ~EchoOff() {
        if (echoTty < 0) return;
        tcsetattr(echoTty, TCSAFLUSH, &echoSaved);
        echoTty = -1;
        for (int s : kEndingSignals) std::signal(s, SIG_DFL);
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;
};

bool Matches(const std::string& text, const Settings& settings) {
    return MatchesPassword(settings, platform::FromUtf8(text));
}

}  // namespace

std::optional<std::string> PasswordGate::ReadStdin() {
    std::string line;
    if (!std::getline(in_, line)) return std::nullopt;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

std::optional<std::string> PasswordGate::ReadTerminal(int tty, bool afterMismatch) {
    if (afterMismatch) WriteTerminal(tty, kMismatch);
    for (;;) {
        std::optional<std::string> line;
        {
            // Echo goes off before the prompt shows, so that nothing typed after it is echoed
            // or flushed away.
            EchoOff quiet(tty);
            WriteTerminal(tty, kPrompt);
            line = ReadTerminalLine(tty);
        }
        WriteTerminal(tty, "\n");
        // An empty answer is no try, as in the password dialog.
        if (!line || !line->empty()) return line;
    }
}

bool PasswordGate::Ask(const Settings& settings) {
    if (settings.password1Damaged && !settings.hasPassword2) {
        // Nothing typed could match: asking would only cost three tries.
        failure_ =
            "패스워드 1이 손상되어 어떤 패스워드로도 열 수 없습니다. 설정을 지우려면 "
            "kovarin-cli settings reset을 실행하십시오 (자료 파일은 그대로 남습니다)";
        return false;
    }
    int tty = -1;
    if (!fromStdin_) {
        tty = OpenTerminal();
        if (tty < 0) {
            failure_ =
                "패스워드를 물을 터미널이 없습니다 (--password-stdin이면 표준 입력에서 읽습니다)";
            return false;
        }
    }
    bool accepted = false;
    bool ended = false;
    for (int tries = 0; tries < kTries && !accepted && !ended; ++tries) {
        const std::optional<std::string> text =
            fromStdin_ ? ReadStdin() : ReadTerminal(tty, tries > 0);
        if (!text) {
            ended = true;
        } else {
            // An empty line on stdin is a wrong try: it matches no password that can be set.
            accepted = !text->empty() && Matches(*text, settings);
        }
    }
    if (tty >= 0) close(tty);
    if (!accepted) {
        failure_ = ended ? "패스워드를 읽지 못해 장부를 열지 않았습니다"
                         : "패스워드가 세 번 일치하지 않아 장부를 열지 않았습니다";
    }
    return accepted;
}

}  // namespace kov::cli
