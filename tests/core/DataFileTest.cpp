/*
 * Tests reading, counting, salvaging and writing of the ledger file, on damaged as well as whole
 * input. FileBuilder composes a file in memory; the bytes are then written to a temporary folder
 * or passed to the salvage directly, and the resulting names, amounts and report are compared with
 * the expected ones. Records lie back to back, categories first, then accounts, cards and entries,
 * and take 44, 60, 220 and 260 bytes; the expected offsets are worked out from these sizes. The
 * four salvage tests share SalvageSample, so a change to its records shifts the offsets they use.
 */
#include "core/DataFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/BuiltinData.h"
#include "core/LedgerBuilder.h"
#include "support/SalvageCheck.h"
#include "support/TestSupport.h"

namespace kov {
namespace {

using test::AmountsOf;
using test::Bytes;
using test::BytesOf;
using test::Names;
using test::NamesIn;
using test::PlainEntry;

// Builds a data file byte by byte, so that damaged and misaligned files can be made.
class FileBuilder {
public:
    // Records land in the file in the order of the calls. Nothing enforces the order of the
    // sections, which lets a case put an account behind an entry.
    FileBuilder& Group(std::int32_t isExpense, std::u16string_view name) {
        GrpRecord r = MakeGrpRecord(1, name);
        r.isExpense = isExpense;  // kept as given, 7 included
        return Add(r, offsetof(GrpRecord, endTag));
    }
    FileBuilder& Account(std::u16string_view name) {
        PbkRecord r = MakePbkRecord();
        SetText(r.name, name);
        return Add(r, offsetof(PbkRecord, endTag));
    }
    FileBuilder& Card(std::u16string_view name) {
        CrdRecord r = MakeCrdRecord();
        SetText(r.name, name);
        return Add(r, offsetof(CrdRecord, endTag));
    }
    // Entries are told apart by their amount.
    FileBuilder& Entry(std::int32_t amount, EntryKind kind = kCash, int subKind = 1) {
        return Add(PlainEntry(17, kind, subKind, amount), offsetof(DatRecord, endTag));
    }
    // Appends zero bytes that form no record. last_ stays as it is, so a Damage after this would
    // still hit the record before the filler.
    FileBuilder& Raw(std::size_t n) {
        bytes_.insert(bytes_.end(), n, 0);
        return *this;
    }
    // The record added last gets "GRX", "PBX", ... or, with endTag, "ENX".
    FileBuilder& Damage(bool endTag = false) {
        // Needs a record added before: with bytes_ still empty the index would lie past the end.
        // For an entry with endTag the byte written is 253 + 2 = 255 of that record.
        bytes_[last_ + (endTag ? lastEndTag_ : 0) + 2] = 'X';
        return *this;
    }
    // Drops bytes from the end, leaving an incomplete block.
    FileBuilder& Cut(std::size_t n) {
        // n must not exceed the bytes built so far, as the unsigned subtraction would wrap to a
        // huge size. Cut(160) after a 260-byte entry leaves 100 bytes of it.
        bytes_.resize(bytes_.size() - n);
        return *this;
    }
    // Refers to the builder's own bytes. Where the builder is a temporary, the caller has to copy
    // them within the same statement, as the Bytes members and variables initialized from it here
    // do.
    const Bytes& bytes() const { return bytes_; }

private:
    template <typename Record>
    FileBuilder& Add(const Record& r, std::size_t endTag) {
        // Taken before the insert, so it is the start of the new record. For an account added
        // after one category it is 44, and Damage(true) then finds the end tag at 44 + 56 = 100.
        last_ = bytes_.size();
        lastEndTag_ = endTag;
        const Bytes b = BytesOf(r);
        bytes_.insert(bytes_.end(), b.begin(), b.end());
        return *this;
    }
    Bytes bytes_;
    std::size_t last_ = 0;
    std::size_t lastEndTag_ = 0;
};

using Problem = ReadReport::Problem;

// One input file and what reading it must give. Fields left out keep their defaults, so a case
// that names no cards also checks that none were loaded. Designated initializers have to follow
// the declaration order, which matters when a field is added.
struct ReadCase {
    std::string name;
    Bytes file;
    Names income = {}, expense = {}, accounts = {}, cards = {};
    std::vector<int> entries = {}, lent = {}, borrowed = {};
    // What the report says: the first problem and where, and a partial entry at the end.
    Problem problem = Problem::None;
    // Offset from the start of the file. It is 0 without a problem, but also when the first record
    // is the damaged one, so it means something only together with problem.
    std::uint64_t at = 0;
    std::uint64_t trailing = 0;
};

// Damage is no failure: both functions return 0 and describe it in the report. An entry with a
// broken end tag is still loaded, while a block that does not begin with DAT is passed over. In
// the case where no step begins with DAT, the steps from 44 fall on 304 and 564, but the entries
// lie at 368 and 628, so neither is found.
TEST(DataFileTest, ReadingRulesAndCountingAgree) {
    // A damaged record ends its section and every later section; from there the file is read
    // in 260-byte steps. The fillers put the entry after the damaged record on such a step.
    std::vector<ReadCase> cases = {
        {.name = "empty file", .file = FileBuilder().bytes()},
        {.name = "entries only",
         .file = FileBuilder().Entry(100).Entry(200).Entry(300).bytes(),
         .entries = {100, 200, 300}},
        {.name = "every section",
         .file = FileBuilder()
                     .Group(0, u"급여")
                     .Group(1, u"식비")
                     .Account(u"월급")
                     .Card(u"생활")
                     .Entry(100)
                     .bytes(),
         .income = {u"급여"},
         .expense = {u"식비"},
         .accounts = {u"월급"},
         .cards = {u"생활"},
         .entries = {100}},
        {.name = "category damaged, no step begins with DAT",
         .file = FileBuilder()
                     .Group(0, u"급여")
                     .Group(1, u"식비")
                     .Damage(true)
                     .Account(u"월급")
                     .Card(u"생활")
                     .Entry(100)
                     .Entry(200)
                     .bytes(),
         .income = {u"급여"},
         .problem = Problem::NoRecord,
         .at = 44},
        {.name = "entry with a damaged end tag",
         .file = FileBuilder().Entry(100).Damage(true).Entry(200).bytes(),
         .entries = {100, 200},
         .problem = Problem::EntryEndTag,
         .at = 0},
        {.name = "non-DAT block among the entries",
         .file = FileBuilder().Entry(100).Entry(150).Damage().Entry(200).bytes(),
         .entries = {100, 200},
         .problem = Problem::NoRecord,
         .at = 260},
        {.name = "isExpense 7 is an expense category",
         .file = FileBuilder().Group(7, u"식비").Group(0, u"급여").bytes(),
         .income = {u"급여"},
         .expense = {u"식비"}},
        {.name = "incomplete last entry",
         .file = FileBuilder().Group(0, u"급여").Entry(100).Entry(200).Cut(160).bytes(),
         .income = {u"급여"},
         .entries = {100},
         .trailing = 100},
        {.name = "incomplete last entry of an entry-less file",
         .file = FileBuilder().Group(0, u"급여").Entry(100).Cut(258).bytes(),
         .income = {u"급여"},
         .trailing = 2},
        {.name = "incomplete last category",
         .file = FileBuilder().Group(0, u"급여").Group(1, u"식비").Cut(10).bytes(),
         .income = {u"급여"},
         .problem = Problem::CutShort,
         .at = 44},
        {.name = "loan entries",
         .file = FileBuilder()
                     .Entry(1, kLoan, 0)
                     .Entry(2, kLoan, 1)
                     .Entry(3, kLoan, 2)
                     .Entry(4, kLoan, 3)
                     .Entry(5, kCash, 0)
                     .Entry(6, kLoan, 0)
                     .Entry(7, kAccount, 1)
                     .bytes(),
         .entries = {1, 2, 3, 4, 5, 6, 7},
         .lent = {1, 6},
         .borrowed = {2}},
    };
    // A lost start tag and a lost end tag must have the same effect on categories, accounts and
    // cards. In the category case the damaged record at 44 and 216 filler bytes make one step, so
    // entry 100 is found at 304. Entry 200 lies at 844, between the steps at 824 and 1084, and is
    // therefore not expected.
    for (bool endTag : {false, true}) {
        const std::string tag = endTag ? " with a damaged end tag" : " with a damaged start tag";
        // The good account and card after the damaged category are not loaded.
        cases.push_back({.name = "category" + tag,
                         .file = FileBuilder()
                                     .Group(0, u"급여")
                                     .Group(1, u"식비")
                                     .Damage(endTag)
                                     .Raw(260 - 44)
                                     .Entry(100)
                                     .Account(u"월급")
                                     .Card(u"생활")
                                     .Entry(200)
                                     .bytes(),
                         .income = {u"급여"},
                         .entries = {100},
                         .problem = Problem::NoRecord,
                         .at = 44});
        // The damaged account starts at 44 + 60 = 104. With 200 filler bytes behind its own 60,
        // the entry lies at 364, one step further.
        cases.push_back({.name = "account" + tag,
                         .file = FileBuilder()
                                     .Group(0, u"급여")
                                     .Account(u"월급")
                                     .Account(u"비상금")
                                     .Damage(endTag)
                                     .Raw(260 - 60)
                                     .Entry(100)
                                     .bytes(),
                         .income = {u"급여"},
                         .accounts = {u"월급"},
                         .entries = {100},
                         .problem = Problem::NoRecord,
                         .at = 104});
        // The damaged card starts at 60 + 220 = 280, and 40 filler bytes bring the entry to 540.
        // The intact card before it stays loaded.
        cases.push_back({.name = "card" + tag,
                         .file = FileBuilder()
                                     .Account(u"월급")
                                     .Card(u"생활")
                                     .Card(u"주유")
                                     .Damage(endTag)
                                     .Raw(260 - 220)
                                     .Entry(100)
                                     .bytes(),
                         .accounts = {u"월급"},
                         .cards = {u"생활"},
                         .entries = {100},
                         .problem = Problem::NoRecord,
                         .at = 280});
    }
    test::TempDir tmp;
    const auto file = tmp / "Money.Dat";
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case overwrites the same file, while ledger, counts and reports are new each time,
        // so nothing carries over from the case before.
        test::WriteBytes(file, c.file);

        LedgerCollections ledger;
        ReadReport report;
        ASSERT_EQ(ReadLedgerFile(file, ledger, &report), 0);
        EXPECT_EQ(report.problem, c.problem);
        EXPECT_EQ(report.problemAt, c.at);
        EXPECT_EQ(report.trailingPartial, c.trailing);
        EXPECT_EQ(report.size, c.file.size());
        EXPECT_EQ(ledger.incomeCategories.names, c.income);
        EXPECT_EQ(ledger.expenseCategories.names, c.expense);
        EXPECT_EQ(NamesIn(ledger.accounts), c.accounts);
        EXPECT_EQ(NamesIn(ledger.cards), c.cards);
        EXPECT_EQ(AmountsOf(ledger.entries), c.entries);
        EXPECT_EQ(AmountsOf(ledger.lentLoans), c.lent);
        EXPECT_EQ(AmountsOf(ledger.borrowedLoans), c.borrowed);

        // Starts from nonzero numbers, so that a count left unset shows up where 0 is expected.
        LedgerCounts counts{9, 9, 9, 9};
        ReadReport countReport;
        ASSERT_EQ(CountLedgerFile(file, counts, &countReport), 0);
        EXPECT_EQ(countReport.problem, c.problem);
        EXPECT_EQ(countReport.problemAt, c.at);
        // Both kinds of category share one count. Loans are counted once, among the entries, so
        // lent and borrowed are not added.
        const LedgerCounts expected{int(c.income.size() + c.expense.size()), int(c.accounts.size()),
                                    int(c.cards.size()), int(c.entries.size())};
        EXPECT_EQ(counts, expected);
    }
}

// What a salvage must give back: every record, in its section, in file order.
struct LedgerSummary {
    Names income, expense, accounts, cards;
    // Equality covers names and amounts in their order. Other record fields and the borrowed loans
    // do not enter into it.
    std::vector<int> entries, lent;
    friend bool operator==(const LedgerSummary&, const LedgerSummary&) = default;
};

LedgerSummary Summary(const LedgerCollections& l) {
    return {l.incomeCategories.names, l.expenseCategories.names, NamesIn(l.accounts),
            NamesIn(l.cards),         AmountsOf(l.entries),      AmountsOf(l.lentLoans)};
}

// Accounts start at 264, cards at 384 and entries at 824; the file has 1604 bytes. Five categories
// fill 5 * 44 = 220 bytes, the size of a card, and the end tag of the fifth lies at 4 * 44 + 40 =
// 216, just where a card has its own. Entry 200 is a loan and must turn up in lentLoans as well.
FileBuilder SalvageSample() {
    return FileBuilder()
        .Group(0, u"급여")
        .Group(1, u"식비")
        .Group(1, u"교통")
        .Group(1, u"통신")
        .Group(1, u"의료")
        .Group(1, u"문화")
        .Account(u"월급")
        .Account(u"비상금")
        .Card(u"생활")
        .Card(u"주유")
        .Entry(100)
        .Entry(200, kLoan, 0)
        .Entry(300);
}

// Damages one byte at a time: 13 records with two tags of three bytes give 78 files. The expected
// ledger comes from reading the whole file, so this test builds on ReadLedgerFile being right for
// undamaged input.
TEST(DataFileTest, SalvageMendsAnyOneDamagedTag) {
    const Bytes good = SalvageSample().bytes();
    test::TempDir tmp;
    const auto file = tmp / "Money.Dat";
    test::WriteBytes(file, good);
    LedgerCollections expected;
    ASSERT_EQ(ReadLedgerFile(file, expected), 0);

    // Every tag byte of every record: six categories end where a card would, so a lost
    // category tag must not turn five of them into a card.
    std::vector<std::size_t> tagBytes;
    // One element per record of SalvageSample, in file order: its size, and below it the offset of
    // its end tag. Both arrays have to change together with the sample.
    const std::size_t sizes[] = {44, 44, 44, 44, 44, 44, 60, 60, 220, 220, 260, 260, 260};
    const std::size_t ends[] = {40, 40, 40, 40, 40, 40, 56, 56, 216, 216, 253, 253, 253};
    std::size_t start = 0;
    for (std::size_t r = 0; r < std::size(sizes); ++r) {
        for (std::size_t i = 0; i < 3; ++i) {
            tagBytes.push_back(start + i);
            tagBytes.push_back(start + ends[r] + i);
        }
        start += sizes[r];
    }
    // Stops the test when the sizes no longer add up to the sample, since the flips would then hit
    // bytes other than tags.
    ASSERT_EQ(start, good.size());
    for (const std::size_t at : tagBytes) {
        SCOPED_TRACE("flipped byte " + std::to_string(at));
        Bytes damaged = good;
        // Flipping a bit changes the byte whatever it held, so each file has exactly one broken
        // tag.
        damaged[at] ^= 0x01;
        test::WriteBytes(file, damaged);
        LedgerCollections ledger;
        ReadReport read;
        ASSERT_EQ(ReadLedgerFile(file, ledger, &read), 0);
        // The plain read returns 0 as well, but it has to notice the damage for each of the
        // flipped bytes, those in end tags included.
        EXPECT_FALSE(read.clean());

        LedgerCollections salvaged;
        SalvageReport report;
        ASSERT_EQ(SalvageLedgerFile(file, salvaged, report), 0);
        EXPECT_EQ(Summary(salvaged), Summary(expected));
        EXPECT_EQ(report.mended, 1);
        EXPECT_TRUE(report.lost.empty());
        EXPECT_EQ(report.recovered, (LedgerCounts{6, 2, 2, 3}));
    }
}

TEST(DataFileTest, SalvageSkipsWhatBelongsToNoRecord) {
    struct Case {
        const char* name;
        Bytes file;
        std::vector<int> entries;
        // Ranges [from, to) in the damaged file: 17 stray bytes at 44 give {44, 61}.
        std::vector<std::pair<std::uint64_t, std::uint64_t>> lost;
    };
    const Bytes sample = SalvageSample().bytes();
    const std::size_t entriesAt = 6 * 44 + 2 * 60 + 2 * 220;
    // The helpers take offsets in the undamaged sample, whereas lost counts in the damaged file.
    // Cutting 100 bytes out of the entry at 1084 leaves 160 of it, so the loss runs from 1084 to
    // 1244.
    auto inserted = [&](std::size_t at, std::size_t n) {
        Bytes b = sample;
        b.insert(b.begin() + std::ptrdiff_t(at), n, 0x5a);
        return b;
    };
    auto cutOut = [&](std::size_t at, std::size_t n) {
        Bytes b = sample;
        b.erase(b.begin() + std::ptrdiff_t(at), b.begin() + std::ptrdiff_t(at + n));
        return b;
    };
    auto zeroed = [&](std::size_t at, std::size_t n) {
        Bytes b = sample;
        std::fill_n(b.begin() + std::ptrdiff_t(at), n, 0);
        return b;
    };
    // The first 90 bytes include the start tag but not the end tag at 253, so no entry can be made
    // of them and 1604 to 1694 is reported lost.
    const Bytes whole = BytesOf(PlainEntry(17, kCash, 1, 9));
    const Bytes partialEntry(whole.begin(), whole.begin() + 90);
    // Entries and cards are easily confused from behind: counted from its end tag, an entry has 7
    // bytes left and a card 4. Three bytes cut from the end of the file therefore leave the last
    // entry's end tag with a single byte after it, which is how a card ends.
    const Case cases[] = {
        {"stray bytes between two categories", inserted(44, 17), {100, 200, 300}, {{44, 61}}},
        {"stray bytes before the entries",
         inserted(entriesAt, 300),
         {100, 200, 300},
         {{entriesAt, entriesAt + 300}}},
        // The middle entry loses its tail: its start is no record, the last entry is whole.
        {"an entry cut short inside the file",
         cutOut(entriesAt + 260 + 100, 100),
         {100, 300},
         {{entriesAt + 260, entriesAt + 260 + 160}}},
        {"a partial entry at the end",
         test::Concat(sample, partialEntry),
         {100, 200, 300},
         {{sample.size(), sample.size() + 90}}},
        // The second entry's end tag alone cannot show where it began when the bytes before
        // it are lost: a card's end tag with three stray bytes after it reads the same. It is
        // reported lost, not guessed.
        {"an entry that lost its start behind a lost entry",
         zeroed(entriesAt, 260 + 10),
         {300},
         {{entriesAt, entriesAt + 2 * 260}}},
        // Nothing of it is left but its end tag: no entry of zeros comes back.
        {"an entry of which only the end tag is left",
         zeroed(entriesAt, 253),
         {200, 300},
         {{entriesAt, entriesAt + 260}}},
        // Its end tag stands where a card's would end the file: the file was cut, not a card.
        {"the last entry cut short behind its end tag",
         cutOut(sample.size() - 3, 3),
         {100, 200},
         {{entriesAt + 2 * 260, sample.size() - 3}}},
    };
    test::TempDir tmp;
    const auto file = tmp / "Money.Dat";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::WriteBytes(file, c.file);
        LedgerCollections salvaged;
        SalvageReport report;
        ASSERT_EQ(SalvageLedgerFile(file, salvaged, report), 0);
        EXPECT_EQ(AmountsOf(salvaged.entries), c.entries);
        // The damage lies between or behind the categories and cards, not in them, so they must
        // come back complete in each case.
        EXPECT_EQ(salvaged.expenseCategories.names.size(), 5u);
        EXPECT_EQ(NamesIn(salvaged.cards), (Names{u"생활", u"주유"}));
        EXPECT_EQ(report.lost, c.lost);
        EXPECT_EQ(report.size, c.file.size());
    }
}

// A new ledger's file: the default categories alone.
FileBuilder FreshLedger() {
    // Gives 19 * 44 = 836 bytes without accounts, cards or entries, so the salvage finds no later
    // section to go by.
    FileBuilder b;
    for (const std::u16string_view name : kDefaultIncomeCategories) b.Group(0, name);
    for (const std::u16string_view name : kDefaultExpenseCategories) b.Group(1, name);
    return b;
}

// Zeroed byte ranges: each record the damage did not touch comes back, nothing comes back that
// the file did not hold, and every byte that became no record is reported lost.
TEST(DataFileTest, SalvageOfZeroedBytesGivesBackEveryUntouchedRecord) {
    struct Ledger {
        const char* name;
        Bytes file;
        // What the undamaged file holds. The 19 is the length of both default category lists
        // together and has to follow them.
        LedgerCounts counts;
    };
    const Ledger ledgers[] = {{"new ledger", FreshLedger().bytes(), {19, 0, 0, 0}},
                              {"ledger of every kind", SalvageSample().bytes(), {6, 2, 2, 3}}};
    struct Case {
        // Points into the ledgers array, which must outlive the cases.
        const Ledger* ledger;
        std::size_t from, to;  // zeroed [from, to)
    };
    std::vector<Case> cases;
    for (const Ledger& l : ledgers) {
        // Zeroes the first n bytes. With n = 0 the file stays whole and nothing may be reported
        // lost; 300 reaches into the seventh category of the new ledger and into the first account
        // of the other.
        for (std::size_t n = 0; n <= 300; ++n) cases.push_back({&l, 0, n});
    }
    // The end tag of a category, the two after it and the start tag of the next.
    cases.push_back({&ledgers[0], 612, 708});
    // Around the ends of the sections of the other ledger, and its last entry's start tag.
    const std::size_t accountsAt = 6 * 44, cardsAt = accountsAt + 2 * 60,
                      entriesAt = cardsAt + 2 * 220, size = ledgers[1].file.size();
    // Here accountsAt is 264, cardsAt 384, entriesAt 824 and size 1604. The first range wipes four
    // whole categories, {388, 824} leaves the first card its start tag, and {1597, 1604} begins at
    // the end tag of the last entry, 1344 + 253.
    for (const auto& [from, to] :
         std::vector<std::pair<std::size_t, std::size_t>>{{44, 220},
                                                          {accountsAt - 44, accountsAt + 4},
                                                          {accountsAt - 4, cardsAt + 4},
                                                          {cardsAt + 4, entriesAt},
                                                          {cardsAt, entriesAt + 4},
                                                          {size - 260, size - 256},
                                                          {size - 7, size}}) {
        cases.push_back({&ledgers[1], from, to});
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ledger->name) + ", zeroed " + std::to_string(c.from) + "-" +
                     std::to_string(c.to));
        const Bytes& good = c.ledger->file;
        Bytes damaged = good;
        // Gives for each byte of the damaged file its offset in the good one. Zeroing moves
        // nothing, so byte i comes from i.
        std::vector<std::int64_t> origin(good.size());
        std::vector<bool> changed(good.size(), false);
        for (std::size_t i = 0; i < good.size(); ++i) origin[i] = std::int64_t(i);
        for (std::size_t i = c.from; i < c.to; ++i) {
            // Has to be noted before the byte is overwritten. A byte that was zero already does
            // not count as changed.
            changed[i] = damaged[i] != 0;
            damaged[i] = 0;
        }
        // Makes a view, not a copy, so it holds only as long as the Bytes behind it live
        // unchanged.
        const auto text = [](const Bytes& b) {
            return std::string_view(reinterpret_cast<const char*>(b.data()), b.size());
        };
        LedgerCollections salvaged;
        SalvageReport report;
        SalvageLedgerBytes(text(damaged), salvaged, report);
        EXPECT_EQ(test::CheckSalvage(text(good), test::RecordsOfCleanFile(c.ledger->counts),
                                     text(damaged), origin, changed, salvaged, report),
                  "");
        // Nothing lost is said only when everything came back.
        EXPECT_EQ(report.lost.empty(), report.recovered == c.ledger->counts);
    }
}

// Nodes lent by an earlier ledger hold nothing of it afterwards: however many there are, the
// salvage gives the same ledger, and those not needed stay with the lender.
TEST(DataFileTest, SalvageIntoLentNodesGivesTheSameLedger) {
    Bytes damaged = SalvageSample().bytes();
    damaged[6 * 44 + 2 * 60 + 2 * 220 + 1] = 'x';  // the first entry's start tag: mended
    const std::string_view bytes(reinterpret_cast<const char*>(damaged.data()), damaged.size());
    LedgerCollections alone;
    SalvageReport aloneReport;
    SalvageLedgerBytes(bytes, alone, aloneReport);
    // The number of unused nodes expected below counts on these three entries.
    ASSERT_EQ(aloneReport.recovered.entries, 3);
    const auto same = [](const EntryList& a, const EntryList& b) {
        // The sizes are compared first because std::equal reads as many elements from b as a has.
        // memcmp covers the whole record, so remains show up even in bytes that no name or amount
        // check would reach.
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                                  [](const DatRecord& x, const DatRecord& y) {
                                                      return std::memcmp(&x, &y, sizeof x) == 0;
                                                  });
    };
    // No node, fewer than the three entries need, just as many, and more.
    for (const std::size_t lent :
         {std::size_t{0}, std::size_t{1}, std::size_t{3}, std::size_t{5}}) {
        SCOPED_TRACE(std::to_string(lent) + " nodes lent");
        EntryList spare;
        for (std::size_t i = 0; i < lent; ++i) {
            // Fills the lent nodes with values the sample does not hold, a loan of 999 with a
            // counterpart, so that anything left of them would break the byte comparison.
            spare.push_back(test::EntryMaker(kLoan, 0, 999, {2020, 1, 1}).Counterpart(u"남"));
        }
        LedgerCollections salvaged;
        SalvageReport report;
        SalvageLedgerBytes(bytes, salvaged, report, {}, &spare);
        EXPECT_TRUE(same(salvaged.entries, alone.entries));
        EXPECT_TRUE(same(salvaged.lentLoans, alone.lentLoans));
        EXPECT_TRUE(same(salvaged.borrowedLoans, alone.borrowedLoans));
        EXPECT_EQ(report.records.size(), aloneReport.records.size());
        // One node is used per recovered entry, although the loan of 200 stands in lentLoans too.
        // So 5 lent nodes leave 2, while 0, 1 and 3 leave none.
        EXPECT_EQ(spare.size(), lent > 3 ? lent - 3 : 0);
    }
}

// A file that cannot be read gives -1, unlike a damaged one, which gives 0 and a report. A path
// that does not exist and one that names a folder must fail alike.
TEST(DataFileTest, FileThatCannotBeReadLeavesTheLedgerAlone) {
    test::TempDir tmp;
    std::filesystem::create_directory(tmp / "folder");
    for (const char* name : {"missing", "folder"}) {
        SCOPED_TRACE(name);
        LedgerCollections ledger;
        ledger.incomeCategories.names = {u"급여"};
        EXPECT_EQ(ReadLedgerFile(tmp / name, ledger), -1);
        EXPECT_EQ(ledger.incomeCategories.names, Names{u"급여"});
        EXPECT_TRUE(ledger.expenseCategories.names.empty());

        LedgerCounts counts{1, 2, 3, 4};
        EXPECT_EQ(CountLedgerFile(tmp / name, counts), -1);
        // Counting does not keep the old values as reading does: on failure the counts are set to
        // zero.
        EXPECT_EQ(counts, LedgerCounts{});
    }
}

TEST(DataFileTest, WrittenLedgerReadsBackTheSame) {
    LedgerCollections ledger;
    ledger.incomeCategories.names = {u"급여", u"수당"};
    ledger.expenseCategories.names = {u"식비", u"교통비", u"통신비"};
    for (std::u16string_view name : {u"월급", u"비상금"}) {
        // The reference is used up before the next emplace_back, which could move the accounts.
        PbkRecord& a = ledger.accounts.emplace_back(MakePbkRecord());
        SetText(a.name, name);
        // The size already includes the new account, so the balances are 1000 and 2000 and the two
        // records differ in more than their names.
        a.balance = 1000 * std::int32_t(ledger.accounts.size());
        a.inTotal = 1;
    }
    CrdRecord& card = ledger.cards.emplace_back(MakeCrdRecord());
    SetText(card.name, u"생활");
    SetText(card.account, u"월급");
    card.payDay = 25;
    // The loans are put into entries alone. The ledger's own loan lists stay empty, and reading
    // has to fill them from kind and subKind: 200 as lent, 400 as borrowed.
    ledger.entries = {PlainEntry(1, kCash, 1, 100), PlainEntry(2, kLoan, 0, 200),
                      PlainEntry(3, kCard, 0, 300), PlainEntry(4, kLoan, 1, 400)};
    SetText(ledger.entries.front().memo, u"점심");

    test::TempDir tmp;
    const auto file = tmp / "Money.Dat";
    ASSERT_TRUE(WriteLedgerFile(file, ledger));

    const Bytes bytes = test::ReadBytes(file);
    // 220 + 120 + 220 + 1040 = 1600 bytes, so the file holds records and nothing else, neither
    // header nor padding.
    ASSERT_EQ(bytes.size(), 44u * 5 + 60u * 2 + 220u * 1 + 260u * 4);
    EXPECT_EQ(bytes.size(), LedgerByteSize(ledger));
    // Income categories come first in the file.
    const std::int32_t kinds[] = {0, 0, 1, 1, 1};
    for (std::size_t i = 0; i < 5; ++i) {
        std::int32_t isExpense;
        // isExpense lies 4 bytes into each 44-byte category record. memcpy takes it out of the
        // byte buffer without regard to alignment.
        std::memcpy(&isExpense, bytes.data() + 44 * i + 4, 4);
        EXPECT_EQ(isExpense, kinds[i]) << "category record " << i;
    }

    LedgerCollections back;
    ASSERT_EQ(ReadLedgerFile(file, back), 0);
    EXPECT_EQ(back.incomeCategories.names, ledger.incomeCategories.names);
    EXPECT_EQ(back.expenseCategories.names, ledger.expenseCategories.names);
    // ASSERT_EQ needs a function that returns void and leaves only this lambda, so the checks
    // after a failed call still run. It also keeps j from running past the end of b.
    auto same = [](const auto& a, const auto& b) {
        ASSERT_EQ(a.size(), b.size());
        for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
            EXPECT_EQ(BytesOf(*i), BytesOf(*j));
        }
    };
    same(back.accounts, ledger.accounts);
    same(back.cards, ledger.cards);
    same(back.entries, ledger.entries);
    EXPECT_EQ(AmountsOf(back.lentLoans), std::vector<int>{200});
    EXPECT_EQ(AmountsOf(back.borrowedLoans), std::vector<int>{400});

    // A rewrite replaces the file, a shorter ledger included.
    ledger.entries.clear();
    ASSERT_TRUE(WriteLedgerFile(file, ledger));
    // 560 bytes remain. Had the new content merely been written over the old, the file would still
    // have its 1600 bytes.
    EXPECT_EQ(test::ReadBytes(file).size(), 44u * 5 + 60u * 2 + 220u * 1);
}

// Reading sorts the category among the expenses, and writing gives the flag of that group, so the
// 7 is not preserved. As whole files are compared, the name and tags must come through unchanged.
TEST(DataFileTest, CategoryReadWithIsExpenseSevenIsWrittenBackAsOne) {
    test::TempDir tmp;
    test::WriteBytes(tmp / "in.dat", FileBuilder().Group(7, u"식비").bytes());
    LedgerCollections ledger;
    ASSERT_EQ(ReadLedgerFile(tmp / "in.dat", ledger), 0);
    ASSERT_TRUE(WriteLedgerFile(tmp / "out.dat", ledger));
    EXPECT_EQ(test::ReadBytes(tmp / "out.dat"), FileBuilder().Group(1, u"식비").bytes());
}

TEST(DataFileTest, WriteIntoAMissingFolderFails) {
    test::TempDir tmp;
    // A regular file stands where the path needs a folder, so the write has to fail even if
    // missing folders were created on the way.
    test::WriteBytes(tmp / "afile", {1});
    LedgerCollections ledger;
    ledger.incomeCategories.names = {u"급여"};
    EXPECT_FALSE(WriteLedgerFile(tmp / "afile" / "sub" / "Money.Dat", ledger));
}

}  // namespace
}  // namespace kov
