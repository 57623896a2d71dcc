// Damaged disks: every byte of a small ledger flipped in turn, and random flips of a large
// one. After each: the program starts (no crash), a ledger that did not read cleanly is never
// saved over (nor mirrored), and the salvage gives back every record whose own bytes are
// intact.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/CLedgerApp.h"
#include "core/LedgerBuilder.h"
#include "platform/Text.h"
#include "support/TestSupport.h"

namespace kov::test {
namespace {

namespace fs = std::filesystem;

// A ledger file and where each of its records stands.
struct Sample {
    Bytes file;
    struct Record {
        std::size_t at;
        std::size_t size;
    };
    std::vector<Record> records;
    std::size_t entriesAt = 0;
};

Sample MakeSample(int entries, std::uint32_t seed) {
    LedgerCollections l;
    l.incomeCategories.names = {u"급여", u"이자"};
    l.expenseCategories.names = {u"식비", u"교통비", u"통신비", u"의료비", u"문화비"};
    l.accounts.push_back(MakeAccount(u"국민", 500000, 1));
    l.accounts.push_back(MakeAccount(u"신한", 12000, 0));
    l.cards.push_back(MakeCard(u"생활", 0, 25, 12, 11, 12, 11));
    l.cards.push_back(MakeCard(u"주유", 1, 15, 1, 30, 1, 30, u"국민"));
    std::mt19937 random(seed);
    for (int i = 0; i < entries; ++i) {
        const int month = 1 + i * 12 / entries;
        const std::u16string memo = u"메모" + DecimalText(std::int64_t(random() % 1000000));
        DatRecord e = PlainEntry(1 + i % 28, i % 5 == 0 ? kLoan : kCash, i % 2,
                                 std::int32_t(1000 + random() % 90000), u"식비", u"시장", memo);
        e.month = month;
        l.entries.push_back(e);
    }
    TempDir tmp;
    EXPECT_TRUE(WriteLedgerFile(tmp / "Money.Dat", l));
    Sample s{ReadBytes(tmp / "Money.Dat"), {}, 0};
    std::size_t at = 0;
    auto add = [&](std::size_t size, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i, at += size) s.records.push_back({at, size});
    };
    add(sizeof(GrpRecord), 7);
    add(sizeof(PbkRecord), 2);
    add(sizeof(CrdRecord), 2);
    s.entriesAt = at;
    add(sizeof(DatRecord), std::size_t(entries));
    EXPECT_EQ(at, s.file.size());
    return s;
}

std::string Text(const Bytes& bytes, std::size_t at, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(bytes.data()) + at, size);
}

// The records that came through a flip untouched, as their bytes.
std::multiset<std::string> IntactRecords(const Sample& s, const Bytes& damaged) {
    std::multiset<std::string> intact;
    for (const Sample::Record& r : s.records) {
        const std::string mine = Text(s.file, r.at, r.size);
        if (Text(damaged, r.at, r.size) == mine) intact.insert(mine);
    }
    return intact;
}

// The records of a ledger as their bytes, as the writer would store them.
std::multiset<std::string> RecordsOf(const LedgerCollections& l) {
    TempDir tmp;
    EXPECT_TRUE(WriteLedgerFile(tmp / "out", l));
    const Bytes b = ReadBytes(tmp / "out");
    std::multiset<std::string> records;
    std::size_t at = 0;
    auto take = [&](std::size_t size, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i, at += size) records.insert(Text(b, at, size));
    };
    take(sizeof(GrpRecord), l.incomeCategories.names.size() + l.expenseCategories.names.size());
    take(sizeof(PbkRecord), l.accounts.size());
    take(sizeof(CrdRecord), l.cards.size());
    take(sizeof(DatRecord), l.entries.size());
    return records;
}

struct Tally {
    int runs = 0;
    int damaged = 0;    // read as damaged: opened read-only
    int clean = 0;      // read cleanly (a flip inside a record's data)
    int recovered = 0;  // salvages that gave back every intact record
    int mended = 0;     // records whose one damaged tag the salvage mended
};

class FlipHarness {
public:
    FlipHarness() : clock_({2026, 12, 18, 12, 0, 0}) {}

    // One damaged file through the program: start, try to save, then salvage.
    void Run(const Sample& sample, const Bytes& damaged, const std::string& what) {
        SCOPED_TRACE(what);
        ++tally.runs;
        fs::create_directories(dir_ / "data");
        const fs::path data = dir_ / "data" / "Money.Dat";
        const fs::path backup = dir_ / "data" / "Money.Bak";
        fs::remove(backup);
        fs::remove(dir_ / "data" / "Money.Damaged");
        WriteBytes(data, damaged);

        platform::RecordingMessageSink messages;
        CLedgerApp app({&clock_, &messages, dir_ / "registry.reg",
                        platform::FromUtf8((dir_ / "data").string())});
        ASSERT_EQ(app.StartUp(), 0);
        app.settings.backupOnTheFly = 1;
        const bool isDamaged = app.readOnly() == CLedgerApp::ReadOnly::Damaged;
        const std::multiset<std::string> intact = IntactRecords(sample, damaged);
        if (!isDamaged) {
            ++tally.clean;
            // A clean read holds every record: nothing of the file was passed over.
            EXPECT_EQ(app.loadReport().size, damaged.size());
            app.ShutDown();
            return;
        }
        ++tally.damaged;
        const DatRecord extra = PlainEntry(28, kCash, 1, 777, u"식비", u"", u"새 내역");
        EXPECT_EQ(app.AddEntry(extra), -1);
        EXPECT_EQ(app.SaveLedger(kov::kSaveAppend), -1);
        EXPECT_EQ(app.SaveLedger(kov::kSaveRewrite), -1);
        EXPECT_EQ(ReadBytes(data), damaged) << "saved over a damaged file";
        EXPECT_FALSE(fs::exists(backup)) << "mirrored a damaged read";

        SalvageReport report;
        fs::path keptAs;
        ASSERT_EQ(app.RepairLedger(report, keptAs), 0);
        EXPECT_EQ(ReadBytes(keptAs), damaged);
        LedgerCollections repaired;
        ReadReport read;
        ASSERT_EQ(ReadLedgerFile(data, repaired, &read), 0);
        EXPECT_TRUE(read.clean());
        const std::multiset<std::string> back = RecordsOf(repaired);
        bool all = true;
        for (const std::string& r : intact) all = all && back.count(r) >= intact.count(r);
        EXPECT_TRUE(all) << "an intact record was not recovered";
        if (all) ++tally.recovered;
        tally.mended += report.mended;
        app.ShutDown();
    }

    Tally tally;

private:
    TempDir dir_;
    platform::FixedClock clock_;
};

TEST(FlipTest, EveryByteOfASmallLedgerFlippedInTurn) {
    const Sample sample = MakeSample(8, 1);
    FlipHarness harness;
    for (std::size_t at = 0; at < sample.file.size(); ++at) {
        Bytes damaged = sample.file;
        damaged[at] ^= 0x01;
        harness.Run(sample, damaged, "byte " + std::to_string(at));
        if (HasFatalFailure()) return;
    }
    const Tally& t = harness.tally;
    std::printf(
        "flip harness, %zu bytes flipped in turn: %d clean reads, %d damaged, %d of them "
        "salvaged whole, %d tags mended\n",
        sample.file.size(), t.clean, t.damaged, t.recovered, t.mended);
    EXPECT_EQ(t.runs, int(sample.file.size()));
    EXPECT_EQ(t.recovered, t.damaged);
    // Every record has two 3-letter tags and a 0 after each: all 8 bytes of them are caught.
    EXPECT_EQ(t.damaged, int(sample.records.size()) * 8);
}

TEST(FlipTest, RandomFlipsOfALargeLedger) {
    const char* given = std::getenv("KOVARIN_FLIP_SEED");
    const std::uint32_t seed =
        given ? std::uint32_t(std::strtoul(given, nullptr, 10)) : std::random_device{}();
    std::printf("flip harness seed %u (KOVARIN_FLIP_SEED=%u repeats it)\n", seed, seed);
    const Sample sample = MakeSample(3000, seed);
    std::mt19937 random(seed);
    FlipHarness harness;
    for (int run = 0; run < 60; ++run) {
        Bytes damaged = sample.file;
        const int flips = 1 + int(random() % 8);
        std::string what = "seed " + std::to_string(seed) + " run " + std::to_string(run) + ":";
        for (int i = 0; i < flips; ++i) {
            // Half the flips aim at tags, where the reader must notice them.
            const auto& r = sample.records[random() % sample.records.size()];
            const std::size_t endTag =
                r.size == sizeof(DatRecord) ? offsetof(DatRecord, endTag) : r.size - 4;
            const std::size_t at = random() % 2 ? r.at + random() % r.size
                                                : r.at + (random() % 2 ? 0 : endTag) + random() % 4;
            damaged[at] ^= std::uint8_t(1u << (random() % 8));
            what += " " + std::to_string(at);
        }
        harness.Run(sample, damaged, what);
        if (HasFatalFailure()) return;
    }
    const Tally& t = harness.tally;
    std::printf(
        "flip harness, %d random runs on %zu bytes: %d clean reads, %d damaged, %d of "
        "them salvaged with every intact record, %d tags mended\n",
        t.runs, sample.file.size(), t.clean, t.damaged, t.recovered, t.mended);
    EXPECT_EQ(t.recovered, t.damaged);
}

}  // namespace
}  // namespace kov::test
