// kovarin-cli export: the pages against the hand-written files, standard output, the default
// range and file name (past the pages already there), --force, and the files it refuses or
// cannot write.
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <nlohmann/json.hpp>

#include "CliFixture.h"
#include "tests/model/HtmlExportSample.h"

namespace kov {
namespace {

namespace fs = std::filesystem;
using test::CliRun;
using test::ReadText;

using CliExportTest = test::CliFixture;

std::string Fixture(const char* name) {
    return ReadText(fs::path(KOVARIN_TEST_FIXTURES) / "html-export" / name);
}

struct LocalDay {
    int year, month, day;
};
LocalDay Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

TEST_F(CliExportTest, WritesThePagesOfTheOptions) {
    WriteLedger(test::HtmlExportSample());
    const std::vector<std::uint8_t> ledger = test::ReadBytes(DataFile());
    struct Case {
        const char* name;
        std::vector<std::string> options;
        const char* expected;
    } cases[] = {
        {"colours", {"--from", "2006-07-01", "--to", "2006-07-31"}, "basic.html"},
        {"no colours",
         {"--from", "2006-07-01", "--to", "2006-07-31", "--no-colours"},
         "plain.html"},
        {"no basic list",
         {"--no-basic", "--from", "2006-07-01", "--to", "2006-07-31"},
         "headonly.html"},
        {"from after to", {"--from", "2006-07-31", "--to", "2006-07-01"}, "reversed.html"},
        {"empty range", {"--from", "2006-08-02", "--to", "2006-08-31"}, "empty.html"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = home_ / "out" / "page.html";
        fs::create_directories(file.parent_path());
        std::vector<std::string> args = {"export"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        // Each case replaces the page of the one before.
        args.insert(args.end(), {"--force", "-o", file.string()});
        const CliRun run = Cli(args);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(ReadText(file), Fixture(c.expected));
        EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_NE(run.out.find("HTML 내보내기를 완료했습니다: " + file.string()), std::string::npos)
            << run.out;

        // The same bytes on standard output, and nothing else there.
        args.back() = "-";
        const CliRun piped = Cli(args);
        ASSERT_EQ(piped.status, 0) << piped.err;
        EXPECT_EQ(piped.out, Fixture(c.expected));
    }
    // The ledger is only read.
    EXPECT_EQ(test::ReadBytes(DataFile()), ledger);
}

TEST_F(CliExportTest, DefaultsAreTheDialogsThisMonthAndName) {
    WriteSampleLedger();
    const LocalDay before = Today();
    const CliRun run = Cli({"export", "--json"});
    const LocalDay after = Today();
    ASSERT_EQ(run.status, 0) << run.err;
    // A run across midnight would see two days: the name is that of one of them.
    const LocalDay day = fs::exists(DataFolder() / ("kv" + std::to_string(before.year) +
                                                    std::to_string(before.month) +
                                                    std::to_string(before.day) + "_0.html"))
                             ? before
                             : after;
    const fs::path file =
        DataFolder() / ("kv" + std::to_string(day.year) + std::to_string(day.month) +
                        std::to_string(day.day) + "_0.html");
    ASSERT_TRUE(fs::exists(file));
    const nlohmann::json doc = nlohmann::json::parse(run.out);
    EXPECT_EQ(doc["file"], file.string());
    char from[16], to[16];
    std::snprintf(from, sizeof from, "%04d-%02d-01", day.year, day.month);
    const int lastDay = day.month == 12 ? 31 : [&] {
        std::tm next{};
        next.tm_year = day.year - 1900;
        next.tm_mon = day.month;  // the next month, day 0: the last day of this one
        next.tm_mday = 0;
        std::mktime(&next);
        return next.tm_mday;
    }();
    std::snprintf(to, sizeof to, "%04d-%02d-%02d", day.year, day.month, lastDay);
    EXPECT_EQ(doc["from"], from);
    EXPECT_EQ(doc["to"], to);
    EXPECT_EQ(doc["bytes"], fs::file_size(file));
    char range[64];
    std::snprintf(range, sizeof range, "조회기간: %d년 %2d월  1일 ~ %d년 %2d월 %2d일", day.year,
                  day.month, day.year, day.month, lastDay);
    EXPECT_NE(ReadText(file).find(range), std::string::npos);
}

// Every run counts its names from 0 again: a second run of the day (or 1 November after
// 11 January) moves on to the first free number instead of replacing the earlier page, and a
// file named with -o is replaced only with --force.
TEST_F(CliExportTest, EarlierPagesAreKeptAndTypedFilesNeedForce) {
    WriteSampleLedger();
    const LocalDay day = Today();
    const auto page = [&](int n) {
        return DataFolder() / ("kv" + std::to_string(day.year) + std::to_string(day.month) +
                               std::to_string(day.day) + "_" + std::to_string(n) + ".html");
    };
    test::WriteBytes(page(0), {'m', 'o', 'r', 'n'});
    test::WriteBytes(page(2), {'n', 'o', 'o', 'n'});
    for (const int expected : {1, 3}) {
        const CliRun run = Cli({"export", "--json"});
        if (Today().day != day.day) GTEST_SKIP() << "the day changed during the test";
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(nlohmann::json::parse(run.out)["file"], page(expected).string());
    }
    EXPECT_EQ(ReadText(page(0)), "morn");
    EXPECT_EQ(ReadText(page(2)), "noon");

    const fs::path typed = home_ / "mine.html";
    test::WriteBytes(typed, {'o', 'l', 'd'});
    const CliRun refused = Cli({"export", "-o", typed.string()});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err,
              "kovarin-cli: 이미 있는 파일입니다: " + typed.string() + " (바꾸려면 --force)\n");
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(ReadText(typed), "old");
    const CliRun forced = Cli({"export", "--force", "-o", typed.string()});
    ASSERT_EQ(forced.status, 0) << forced.err;
    EXPECT_EQ(ReadText(typed).rfind("\xEF\xBB\xBF<html>", 0), 0u);
}

TEST_F(CliExportTest, RefusesFoldersAndKeepsAFileItCannotReplace) {
    WriteLedger(test::HtmlExportSample());
    const std::string message = "kovarin-cli: HTML 파일을 작성할 수 없습니다: ";
    test::WriteBytes(home_ / "afile", {1});
    for (const std::string& target : {DataFolder().string(), DataFolder().string() + "/",
                                      (home_ / "afile" / "x.html").string()}) {
        SCOPED_TRACE(target);
        const CliRun run = Cli({"export", "-o", target});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, message + target + "\n");
        EXPECT_TRUE(run.out.empty());
    }
    EXPECT_EQ(Cli({"export", "-o", ""}).status, 2);

    // A page larger than the file size limit fails whole: the old file stays as it was.
    const fs::path file = home_ / "old.html";
    test::WriteBytes(file, {'o', 'l', 'd'});
    const auto listing = [&] {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(home_.path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> before = listing();
    const CliRun run = Cli(
        {"export", "--from", "2006-07-01", "--to", "2006-07-31", "--force", "-o", file.string()},
        {}, rlim_t(4096));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(ReadText(file), "old");
    EXPECT_EQ(listing(), before);  // no temporary file left beside it
}

}  // namespace
}  // namespace kov
