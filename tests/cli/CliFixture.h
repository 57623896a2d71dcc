#pragma once
// kovarin-cli as its users run it: a separate process with its own XDG folders.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/DataFile.h"
#include "core/Records.h"
#include "platform/Registry.h"
#include "platform/Text.h"
#include "settings/Password.h"
#include "settings/SettingNames.h"
#include "settings/SettingsStore.h"
#include "support/TestSupport.h"
#include "tests/core/LedgerBuilder.h"

namespace kov::test {

struct CliRun {
    int status = -1;
    std::string out;
    std::string err;
    long peakMemoryKb = 0;  // the process's peak resident size
};

// A run on a terminal of its own: what the terminal showed (the tool's stderr goes there too).
struct TerminalRun {
    int status = -1;
    std::string screen;
    std::string out;
    std::size_t answered = 0;  // prompts answered
};

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The digest of an ASCII password as a registry file writes it: "4a,7d,...".
inline std::string DigestHex(const std::string& password) {
    Digest d;
    PasswordDigest(std::u16string(password.begin(), password.end()), d);
    std::string hex;
    for (std::size_t i = 0; i < d.size(); ++i) {
        char byte[4];
        std::snprintf(byte, sizeof byte, "%02x", d[i]);
        hex += (i ? "," : "") + std::string(byte);
    }
    return hex;
}

// An entry with the fields most tests set; a card entry keeps instalment 0.
inline DatRecord Entry(int y, int m, int d, std::uint8_t kind, std::uint8_t sub,
                       std::u16string_view category, std::u16string_view memo, int amount) {
    return EntryMaker(static_cast<EntryKind>(kind), sub, amount, {y, m, d})
        .Instalments(0)
        .Category(category)
        .Memo(memo);
}

class CliFixture : public ::testing::Test {
protected:
    // The tool's environment: its own folders, and the sanitizer settings of the test run
    // (scripts/test.sh), whose exit status tells a sanitizer report apart from the tool's own.
    static std::vector<std::string> ToolEnvironment(std::vector<std::string> own) {
        for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
            if (const char* value = getenv(name)) own.push_back(std::string(name) + "=" + value);
        }
        return own;
    }
    // argv/envp style: the strings' pointers, ended by a null one.
    static std::vector<char*> Pointers(std::vector<std::string>& strings) {
        std::vector<char*> pointers;
        for (std::string& s : strings) pointers.push_back(s.data());
        pointers.push_back(nullptr);
        return pointers;
    }

    std::filesystem::path DataFolder() const { return home_ / "data" / "Kovarin"; }
    std::filesystem::path RegistryFile() const {
        return home_ / "config" / "Kovarin" / "registry.reg";
    }
    std::filesystem::path DataFile() const { return DataFolder() / "Money.Dat"; }
    std::filesystem::path BackupFile() const { return DataFolder() / "Money.Bak"; }

    // Runs the tool with input on its stdin; fileSizeLimit makes writes past that many bytes
    // fail, as on a full disk.
    CliRun Cli(std::vector<std::string> args, const std::string& input = {},
               std::optional<rlim_t> fileSizeLimit = std::nullopt) {
        const std::filesystem::path in = home_ / "stdin";
        WriteBytes(in, std::vector<std::uint8_t>(input.begin(), input.end()));
        return CliReading(std::move(args), in, fileSizeLimit);
    }

    // Runs the tool with the file in on its stdin. The peak memory it reports counts this
    // process's own at the fork too, so a large input is better passed this way than held.
    CliRun CliReading(std::vector<std::string> args, const std::filesystem::path& in,
                      std::optional<rlim_t> fileSizeLimit = std::nullopt) {
        const std::filesystem::path out = home_ / "stdout", err = home_ / "stderr";
        const std::string config = "XDG_CONFIG_HOME=" + (home_ / "config").string();
        const std::string data = "XDG_DATA_HOME=" + (home_ / "data").string();
        const std::string home = "HOME=" + home_.path().string();
        std::vector<std::string> env = ToolEnvironment({config, data, home});
        args.insert(args.begin(), KOVARIN_CLI_PATH);
        const pid_t pid = fork();
        if (pid == 0) {
            const int i = open(in.c_str(), O_RDONLY);
            const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(i, 0);
            dup2(o, 1);
            dup2(e, 2);
            // No controlling terminal: the password can only come from stdin.
            setsid();
            // A relative path must not reach outside the test's own folder.
            if (chdir(home_.path().c_str()) != 0) _exit(126);
            if (fileSizeLimit) {
                const rlimit limit{*fileSizeLimit, *fileSizeLimit};
                setrlimit(RLIMIT_FSIZE, &limit);
            }
            std::vector<char*> argv = Pointers(args);
            std::vector<char*> envp = Pointers(env);
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        return CliRun{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(out), ReadText(err),
                      usage.ru_maxrss};
    }

    // Runs the tool on a pseudo-terminal that becomes its controlling terminal and its stderr,
    // with stdin empty; each time prompt shows, the next of answers is typed.
    TerminalRun CliOnTerminal(std::vector<std::string> args, const std::string& prompt,
                              const std::vector<std::string>& answers) {
        TerminalRun run;
        const int master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return run;
        const std::string slave = ptsname(master);
        const std::filesystem::path out = home_ / "stdout";
        const std::string config = "XDG_CONFIG_HOME=" + (home_ / "config").string();
        const std::string data = "XDG_DATA_HOME=" + (home_ / "data").string();
        std::vector<std::string> env = ToolEnvironment({config, data});
        args.insert(args.begin(), KOVARIN_CLI_PATH);
        const pid_t pid = fork();
        if (pid == 0) {
            setsid();
            const int tty = open(slave.c_str(), O_RDWR);  // becomes the controlling terminal
            const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int in = open("/dev/null", O_RDONLY);
            dup2(in, 0);
            dup2(o, 1);
            dup2(tty, 2);
            if (chdir(home_.path().c_str()) != 0) _exit(126);
            std::vector<char*> argv = Pointers(args);
            std::vector<char*> envp = Pointers(env);
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        // Answers each prompt as it shows; a read fails once the program has ended.
        std::size_t seen = 0;
        char buffer[256];
        for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;) {
            run.screen.append(buffer, std::size_t(n));
            for (std::size_t at; run.answered < answers.size() &&
                                 (at = run.screen.find(prompt, seen)) != std::string::npos;) {
                seen = at + prompt.size();
                const std::string& a = answers[run.answered++];
                if (write(master, a.data(), a.size()) != ssize_t(a.size())) break;
            }
        }
        close(master);
        int status = 0;
        waitpid(pid, &status, 0);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.out = ReadText(out);
        return run;
    }

    // Settings as they stand in the registry file before a run.
    void WriteRegistry(const std::string& text) {
        std::filesystem::create_directories(RegistryFile().parent_path());
        WriteBytes(RegistryFile(), std::vector<std::uint8_t>(text.begin(), text.end()));
    }

    // Writes a ledger file as the program would.
    void WriteLedger(const LedgerCollections& ledger) {
        std::filesystem::create_directories(DataFolder());
        ASSERT_TRUE(WriteLedgerFile(DataFile(), ledger));
    }

    // A ledger with a few entries of different kinds.
    void WriteSampleLedger() {
        LedgerCollections l;
        l.incomeCategories.names = {u"급여"};
        l.expenseCategories.names = {u"식비", u"교통비"};
        l.accounts.push_back(MakeAccount(u"국민", 500000, 0));
        l.entries.push_back(Entry(2026, 11, 30, kCash, 1, u"식비", u"점심 \"김밥\"", 4500));
        l.entries.push_back(Entry(2026, 12, 1, kCash, 0, u"급여", u"월급", 3000000));
        DatRecord card = Entry(2026, 12, 5, kCard, 0, u"교통비", u"택시", 12000);
        SetText(card.cardName, u"신한");
        card.instalment = 1;
        card.setBillYear(2027);
        card.setBillMonth(1);
        card.setBillDay(25);
        l.entries.push_back(card);
        DatRecord loan = Entry(2026, 12, 10, kLoan, 0, u"", u"빌려줌", 100000);
        SetText(loan.counterpart, u"홍길동");
        l.entries.push_back(loan);
        WriteLedger(l);
    }

    // Backup on the fly into a folder whose place a plain file has taken, so that every mirror
    // fails (a chmod'd folder does not stop root). Returns that place.
    std::filesystem::path MirrorIntoABlockedFolder() {
        const std::filesystem::path backupFolder = home_ / "backup";
        WriteBytes(backupFolder, {1});
        std::filesystem::create_directories(RegistryFile().parent_path());
        auto key = platform::RegistryKey::OpenOrCreate(RegistryFile(), kSettingsKey);
        EXPECT_TRUE(key);
        if (!key) return backupFolder;
        EXPECT_EQ(
            key->WriteString(kov::setting::kDataPath, platform::FromUtf8(DataFolder().string())),
            0);
        EXPECT_EQ(
            key->WriteString(kov::setting::kBackupPath, platform::FromUtf8(backupFolder.string())),
            0);
        EXPECT_EQ(key->WriteNumber(kov::setting::kBackupOnTheFly, 1), 0);
        return backupFolder;
    }

    LedgerCollections ReadLedger() const {
        LedgerCollections l;
        EXPECT_EQ(ReadLedgerFile(DataFile(), l), 0);
        return l;
    }

    TempDir home_;
};

}  // namespace kov::test
