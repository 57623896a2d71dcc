// kovarin-cli under a password: asked before the data folder is even looked at.
#include <nlohmann/json.hpp>

#include "CliFixture.h"

namespace kov {
namespace {

using test::CliRun;
using test::Lines;

// Gives kovarin-cli passwords through piped input or a terminal and checks when the ledger opens.
// AskPassword writes only the settings, so at the start of a run there is no data folder; its
// absence afterwards shows that a refusal came before the folder was touched, while an accepted
// password leaves a data file behind. The settings must therefore be written before the first Cli
// call of a test.
const std::string kPassword1 = KOVARIN_DEFAULT_PASSWORD_FOR_TESTS;
const std::string kPassword2 = "1UDLR";

class CliPasswordTest : public test::CliFixture {
protected:
    // Settings that ask for the password, before any run has made the data folder.
    void AskPassword(bool withPassword2) {
        std::string reg = "[Software\\Kovarin]\n\"StartUpMode\"=dword:00000100\n";
        if (withPassword2) {
            // Only password 2 gets a digest in the settings. Password 1 is accepted below with
            // none stored.
            reg += "\"HashCode2\"=hex:" + test::DigestHex(kPassword2) + "\n";
        }
        WriteRegistry(reg);
    }
};

TEST_F(CliPasswordTest, EitherPasswordOpensTheLedgerAndThreeWrongOnesLeaveItUnopened) {
    // The "three wrong" input carries the right password as its fourth line, so status 1 shows
    // that reading stops after three tries. The "\r\n" case shows that a carriage return is not
    // taken as part of the password.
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
        // Wiped before AskPassword, which writes into the settings folder. A data folder left by
        // an earlier accepted case would break the check that a refusal creates none.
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
    // The right password is waiting on stdin, yet without the option it is not used; the error
    // names the option instead.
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
    const test::TerminalRun r =
        CliOnTerminal({"info"}, "패스워드를 입력해 주십시오: ", {"1111\n", kPassword1 + "\n"});
    EXPECT_EQ(r.status, 0) << r.screen;
    // Two answers mean the prompt came back after the wrong password.
    EXPECT_EQ(r.answered, 2u) << r.screen;
    EXPECT_NE(r.screen.find("패스워드가 일치하지 않습니다"), std::string::npos) << r.screen;
    EXPECT_EQ(r.screen.find("1111"), std::string::npos) << r.screen;
    EXPECT_EQ(r.screen.find(kPassword1), std::string::npos) << r.screen;
    EXPECT_EQ(Lines(r.out).size(), 5u);
}

}  // namespace
}  // namespace kov
