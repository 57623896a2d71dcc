// kovarin-cli under a password: asked before the data folder is even looked at.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <nlohmann/json.hpp>

#include "CliFixture.h"
#include "settings/Password.h"

namespace kov {
namespace {

using test::CliRun;
using test::Lines;

const std::string kPassword1 = KOVARIN_DEFAULT_PASSWORD_FOR_TESTS;
const std::string kPassword2 = "1UDLR";

class CliPasswordTest : public test::CliFixture {
protected:
    // Settings that ask for the password, before any run has made the data folder.
    void AskPassword(bool withPassword2) {
        std::string reg = "[Software\\Kovarin]\n\"StartUpMode\"=dword:00000100\n";
        if (withPassword2) {
            Digest d;
            PasswordDigest(std::u16string(kPassword2.begin(), kPassword2.end()), d);
            reg += "\"HashCode2\"=hex:";
            for (std::size_t i = 0; i < d.size(); ++i) {
                char byte[4];
                std::snprintf(byte, sizeof byte, "%02x", d[i]);
                reg += (i ? "," : "") + std::string(byte);
            }
            reg += "\n";
        }
        std::filesystem::create_directories(RegistryFile().parent_path());
        test::WriteBytes(RegistryFile(), std::vector<std::uint8_t>(reg.begin(), reg.end()));
    }
};

TEST_F(CliPasswordTest, EitherPasswordOpensTheLedgerAndThreeWrongOnesLeaveItUnopened) {
    struct Case {
        const char* name;
        bool password2;
        std::string input;
        int status;
        std::string error = {};
    } cases[] = {
        {"password 1", false, kPassword1 + "\n", 0},
        {"password 1 with password 2 set", true, kPassword1 + "\r\n", 0},
        {"password 2", true, kPassword2 + "\n", 0},
        {"third try", false, "1111\n\n" + kPassword1 + "\n", 0},
        {"three wrong", false, "1111\n2222\n3333\n" + kPassword1 + "\n", 1, "세 번"},
        {"password 2 when none is set", false,
         kPassword2 + "\n" + kPassword2 + "\n" + kPassword2 + "\n", 1, "세 번"},
        {"input ends", false, "1111\n", 1, "읽지 못해"},
        {"nothing given", false, "", 1, "읽지 못해"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(DataFolder().parent_path());
        std::filesystem::remove_all(RegistryFile().parent_path());
        AskPassword(c.password2);
        const CliRun r = Cli({"--password-stdin", "info"}, c.input);
        EXPECT_EQ(r.status, c.status) << c.name << ": " << r.err;
        if (c.status == 0) {
            EXPECT_EQ(r.err, "") << c.name;
            EXPECT_EQ(Lines(r.out).size(), 5u) << c.name;
            EXPECT_TRUE(std::filesystem::exists(DataFile())) << c.name;
            continue;
        }
        EXPECT_EQ(Lines(r.err).size(), 1u) << c.name << ": " << r.err;
        EXPECT_NE(r.err.find(c.error), std::string::npos) << c.name << ": " << r.err;
        EXPECT_EQ(r.out, "") << c.name;
        // Refused before the data folder was taken: not even it exists.
        EXPECT_FALSE(std::filesystem::exists(DataFolder())) << c.name;
    }
}

TEST_F(CliPasswordTest, WithoutATerminalOrStdinNothingIsOpened) {
    AskPassword(false);
    const CliRun r = Cli({"info"}, kPassword1 + "\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
    EXPECT_NE(r.err.find("--password-stdin"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(DataFolder()));
}

TEST_F(CliPasswordTest, AddReadsItsEntriesAfterThePasswordLine) {
    AskPassword(false);
    const std::string lunch =
        R"({"year":2026,"month":3,"day":2,"kind":0,"subKind":1,"category":"식비","memo":"점심","amount":6000})";
    const CliRun r =
        Cli({"--password-stdin", "add", "--json"}, "1111\n" + kPassword1 + "\n" + lunch + "\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(nlohmann::json::parse(r.out), nlohmann::json({{"line", 1}, {"result", "added"}}));
    LedgerCollections l = ReadLedger();
    ASSERT_EQ(l.entries.size(), 1u);
    EXPECT_EQ(l.entries.front().amount, 6000);
}

// On a terminal the password is read with echo off; a wrong one is said on the terminal.
TEST_F(CliPasswordTest, OnATerminalThePasswordIsNotEchoed) {
    AskPassword(false);
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const std::string slave = ptsname(master);
    const std::filesystem::path out = home_ / "stdout";
    const std::string config = "XDG_CONFIG_HOME=" + (home_ / "config").string();
    const std::string data = "XDG_DATA_HOME=" + (home_ / "data").string();
    const pid_t pid = fork();
    if (pid == 0) {
        setsid();
        const int tty = open(slave.c_str(), O_RDWR);  // becomes the controlling terminal
        const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int in = open("/dev/null", O_RDONLY);
        dup2(in, 0);
        dup2(o, 1);
        dup2(tty, 2);
        char* argv[] = {const_cast<char*>(KOVARIN_CLI_PATH), const_cast<char*>("info"), nullptr};
        char* envp[] = {const_cast<char*>(config.c_str()), const_cast<char*>(data.c_str()),
                        nullptr};
        execve(argv[0], argv, envp);
        _exit(127);
    }
    // Answers each prompt as it shows; a read fails once the program has ended.
    std::string screen;
    const std::string prompt = "패스워드를 입력해 주십시오: ";
    const std::string answers[] = {"1111\n", kPassword1 + "\n"};
    std::size_t answered = 0, seen = 0;
    char buffer[256];
    for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;) {
        screen.append(buffer, std::size_t(n));
        for (std::size_t at; answered < std::size(answers) &&
                             (at = screen.find(prompt, seen)) != std::string::npos;) {
            seen = at + prompt.size();
            const std::string& a = answers[answered++];
            ASSERT_EQ(write(master, a.data(), a.size()), ssize_t(a.size()));
        }
    }
    close(master);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << screen;
    EXPECT_EQ(answered, 2u) << screen;
    EXPECT_NE(screen.find("패스워드가 일치하지 않습니다"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("1111"), std::string::npos) << screen;
    EXPECT_EQ(screen.find(kPassword1), std::string::npos) << screen;
    EXPECT_EQ(Lines(test::ReadText(out)).size(), 5u);
}

}  // namespace
}  // namespace kov
