// kovarin-cli graph: the detail lines, the drawing list as JSON, the PNG, and what it refuses.
#include <nlohmann/json.hpp>

#include "CliFixture.h"
#include "tests/model/ReportFixtures.h"

namespace kov {
namespace {

using nlohmann::json;
using test::CliRun;
using test::EntryMaker;
using test::Lines;

using CliGraphTest = test::CliFixture;

// Wallet by hand: 50,000 on 1 May, less 6,000 and 60,000 on 3 May gives -16,000, less 4,000 on 2
// June gives -20,000. The tests below expect these figures, so a changed entry changes their lines
// too.
LedgerCollections GraphLedger() {
    LedgerCollections l;
    l.incomeCategories.names = {u"급여"};
    l.expenseCategories.names = {u"식비", u"교통비"};
    // The 100,000 is the balance after the entries, not before: the salary of 25 May is already in
    // it, which is why the asset graph starts this account at 0.
    l.accounts = {test::MakeAccount(u"국민", 100000, 1)};
    l.entries = {
        test::InitialWallet(50000, {2006, 5, 1}),
        EntryMaker(kCash, 1, 6000, {2006, 5, 3}).Category(u"식비"),
        EntryMaker(kCash, 1, 60000, {2006, 5, 3}).Category(u"교통비"),
        EntryMaker(kAccount, 0, 100000, {2006, 5, 25}).Category(u"급여").Account(u"국민"),
        EntryMaker(kCash, 1, 4000, {2006, 6, 2}).Category(u"식비"),
    };
    return l;
}

TEST_F(CliGraphTest, DetailLinesAsText) {
    WriteLedger(GraphLedger());
    // The file's bytes are kept to show at the end that drawing graphs leaves the ledger
    // untouched.
    const std::vector<std::uint8_t> before = test::ReadBytes(DataFile());
    // Monthly and yearly lines read income / expense, so 3 May is 0 / 66,000 from two entries.
    // Category shares are rounded up: 60,000 of 70,000 is 85.7%, shown as 86, and 10,000 is 14.3%,
    // shown as 15, so they can add up to 101. Asset lines give the first and last balance of the
    // period, and the total is wallet plus account: -20,000 + 100,000 = 80,000.
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> lines;
    } cases[] = {
        {{"monthly", "--month", "2006-05"}, {" 3일  0 / 66,000", "25일  100,000 / 0"}},
        {{"monthly", "--month", "2006-04"}, {"일별 내역이 존재하지 않습니다"}},
        {{"yearly", "--year", "2006"}, {" 5월  100,000 / 66,000", " 6월  0 / 4,000"}},
        {{"category", "--from", "2006-05", "--to", "2006-06"},
         {"교통비  86%  60,000", "식비  15%  10,000"}},
        {{"category", "--from", "2006-05", "--to", "2006-05", "--income"}, {"급여  100%  100,000"}},
        {{"assets", "--from", "2006-05-01", "--to", "2006-06-30", "--series", "wallet,국민,total"},
         {"내지갑  50,000 ~ -20,000", "국민  0 ~ 100,000", "총잔액  50,000 ~ 80,000"}},
        // The period opens at the balances of its first day, entries before it counted.
        {{"assets", "--from", "2006-05-10", "--to", "2006-06-30", "--series", "wallet,total"},
         {"내지갑  -16,000 ~ -20,000", "총잔액  -16,000 ~ 80,000"}},
        // A period without entries keeps the balances it started with.
        {{"assets", "--from", "2006-06-10", "--to", "2006-06-30", "--series", "wallet,국민,total"},
         {"내지갑  -20,000 ~ -20,000", "국민  100,000 ~ 100,000", "총잔액  80,000 ~ 80,000"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front());
        std::vector<std::string> args = {"graph"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliRun r = Cli(args);
        ASSERT_EQ(r.status, 0) << r.err;
        // The whole output is compared, so an extra line or a lost padding space before a
        // one-digit day fails.
        EXPECT_EQ(Lines(r.out), c.lines);
    }
    EXPECT_EQ(test::ReadBytes(DataFile()), before);
}

TEST_F(CliGraphTest, JsonHoldsTheLinesTheScaleAndTheOperations) {
    WriteLedger(GraphLedger());
    const CliRun r = Cli({"graph", "monthly", "--month", "2006-05", "--scale", "3", "--json"});
    ASSERT_EQ(r.status, 0) << r.err;
    const json doc = json::parse(r.out);
    EXPECT_EQ(doc["lines"], json::array({" 3일  0 / 66,000", "25일  100,000 / 0"}));
    EXPECT_EQ(doc["scale"], 3);
    const json& ops = doc["ops"];
    // The white background has to come first, or it would cover what is drawn before it. The extra
    // parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(ops[0], (json{{"kind", "rectangle"},
                            {"x1", 0},
                            {"y1", 0},
                            {"x2", 240},
                            {"y2", 270},
                            {"color", "#ffffff"},
                            {"width", 1},
                            {"dashed", false}}));
    // Day 3's expense, 66,000 at 100,000: 52 pixels; the dashed grid lines; a label.
    bool bar = false, dashed = false, label = false;
    for (const json& op : ops) {
        // The kind is tested first because && stops there for other operations, which need not
        // have these keys; reading a missing key of a const json is undefined. y grows downwards,
        // so the bar stands on 130 and its top is at 78.
        bar = bar || (op["kind"] == "rectangle" && op["color"] == "#ff0000" && op["x1"] == 70 &&
                      op["y1"] == 130 - 52 && op["y2"] == 130);
        dashed = dashed || (op["kind"] == "line" && op["dashed"] == true && op["x1"] == 56);
        label = label || (op["kind"] == "text" && op["text"] == "10" && op["align"] == "right");
    }
    EXPECT_TRUE(bar);
    EXPECT_TRUE(dashed);
    EXPECT_TRUE(label);
    const json pie = json::parse(
        Cli({"graph", "category", "--from", "2006-05", "--to", "2006-05", "--json"}).out);
    // A category graph has no amount scale: the key is present but null, and passing --scale to it
    // is refused with status 2.
    EXPECT_TRUE(pie["scale"].is_null());
}

TEST_F(CliGraphTest, PngIsTheWholeSurface) {
    WriteLedger(GraphLedger());
    // No period is given, so this also shows that each graph can be drawn with its default one.
    for (const char* graph : {"monthly", "yearly", "category", "assets"}) {
        SCOPED_TRACE(graph);
        const std::filesystem::path png = home_ / (std::string(graph) + ".png");
        const CliRun r = Cli({"graph", graph, "--png", png.string()});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        const std::vector<std::uint8_t> bytes = test::ReadBytes(png);
        // 33 bytes are the 8-byte signature plus the whole IHDR chunk (4 length, 4 type, 13 data,
        // 4 checksum), so the reads below stay inside the vector.
        ASSERT_GT(bytes.size(), 33u);
        // Byte 0 of the signature is not a letter, so the text starts at byte 1.
        EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 4), "PNG");
        // IHDR: 240 x 270.
        const auto word = [&](std::size_t at) {
            // PNG integers are big-endian. Width is at 16 and height at 20, right after the
            // signature, chunk length and chunk type.
            return (bytes[at] << 24) | (bytes[at + 1] << 16) | (bytes[at + 2] << 8) | bytes[at + 3];
        };
        EXPECT_EQ(word(16), 240);
        EXPECT_EQ(word(20), 270);
        // The picture shows private balances: the owner may read and write it, and nobody else has
        // any access.
        EXPECT_EQ(std::filesystem::status(png).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }
}

// "--png -" gives the same picture on standard output, and nothing else there.
TEST_F(CliGraphTest, PngOnStandardOutput) {
    WriteLedger(GraphLedger());
    for (const char* graph : {"monthly", "assets"}) {
        SCOPED_TRACE(graph);
        const std::filesystem::path png = home_ / "g.png";
        // Both rounds use the same name, so the last picture goes first; removing a file that is
        // not there is no error.
        std::filesystem::remove(png);
        ASSERT_EQ(Cli({"graph", graph, "--png", png.string()}).status, 0);
        const CliRun piped = Cli({"graph", graph, "--png", "-"});
        ASSERT_EQ(piped.status, 0) << piped.err;
        EXPECT_EQ(piped.out, test::ReadText(png));
        EXPECT_FALSE(std::filesystem::exists(home_ / "-"));
    }
    // JSON and the picture would both need standard output, so the pair is refused before anything
    // is written.
    const CliRun both = Cli({"graph", "monthly", "--json", "--png", "-"});
    EXPECT_EQ(both.status, 2);
    EXPECT_EQ(both.out, "");
}

TEST_F(CliGraphTest, RefusesWhatTheScreensRefuse) {
    WriteLedger(GraphLedger());
    // Status 2 is for arguments that are malformed, out of range or in conflict; status 1 is for
    // well-formed requests that cannot be met, such as an unknown series or a folder that does not
    // exist. An asset period must end after its first day, though a category period may be a
    // single month. 13 July is 193 days after 1 January, just over the limit of 192.
    const struct {
        std::vector<std::string> args;
        int status;
        std::string err;
    } cases[] = {
        {{"category", "--from", "2006-03", "--to", "2006-02"}, 1, "조회기간이 잘못되었습니다."},
        {{"assets", "--from", "2006-03-01", "--to", "2006-03-01"}, 1, "조회기간이 잘못되었습니다"},
        {{"assets", "--from", "2006-01-01", "--to", "2006-07-13"},
         1,
         "조회는 192일 이내로 가능합니다"},
        {{"assets", "--series", "wallet,우리"}, 1, "그런 계좌나 계열이 없습니다: 우리"},
        // A tab in a name or path is escaped once, where the message is printed.
        {{"assets", "--series", "wallet,a\tb"}, 1, "그런 계좌나 계열이 없습니다: a\\tb\n"},
        {{"monthly", "--scale", "9"}, 2, "--scale는 0부터 8까지입니다: 9"},
        {{"yearly", "--scale", "8"}, 2, "--scale는 0부터 7까지입니다: 8"},
        {{"monthly", "--month", "2006-13"}, 2, "잘못된 달입니다: 2006-13 (YYYY-MM 형식)"},
        {{"yearly", "--year", "06"}, 2, "잘못된 해입니다: 06 (YYYY 형식)"},
        {{"category", "--income", "--expense"}, 2, "--income과 --expense는 함께 쓸 수 없습니다"},
        {{"assets", "--from", "2006-02-30"},
         2,
         "잘못된 날짜입니다: 2006-02-30 (YYYY-MM-DD 형식의 실제 날짜)"},
        {{"monthly", "--png", (home_ / "missing" / "m.png").string()},
         1,
         "그림을 저장할 수 없습니다: "},
        {{"monthly", "--png", (home_ / "missing" / "a\tb.png").string()},
         1,
         "그림을 저장할 수 없습니다: " + (home_ / "missing").string() + "/a\\tb.png\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.back());
        std::vector<std::string> args = {"graph"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliRun r = Cli(args);
        EXPECT_EQ(r.status, c.status);
        // The expected text is only a part of the message, directly after the program's name;
        // where it ends in a newline, it also fixes the end of the message.
        EXPECT_NE(r.err.find("kovarin-cli: " + c.err), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(Cli({"graph", "category", "--scale", "1"}).status, 2);
    EXPECT_EQ(Cli({"graph"}).status, 2);
}

TEST_F(CliGraphTest, AnEmptyLedgerHasNoAssetGraph) {
    WriteLedger(LedgerCollections{});
    // The period itself is valid, so the refusal comes from the empty ledger. With earlier
    // entries, a period without any of its own is still drawn.
    const CliRun r = Cli({"graph", "assets", "--from", "2006-03-01", "--to", "2006-03-02"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("내역이 존재하지 않습니다"), std::string::npos);
}

}  // namespace
}  // namespace kov
