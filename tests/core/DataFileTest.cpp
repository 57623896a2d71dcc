#include "core/DataFile.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/LedgerBuilder.h"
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
    FileBuilder& Raw(std::size_t n) {
        bytes_.insert(bytes_.end(), n, 0);
        return *this;
    }
    // The record added last gets "GRX", "PBX", ... or, with endTag, "ENX".
    FileBuilder& Damage(bool endTag = false) {
        bytes_[last_ + (endTag ? lastEndTag_ : 0) + 2] = 'X';
        return *this;
    }
    // Drops bytes from the end, leaving an incomplete block.
    FileBuilder& Cut(std::size_t n) {
        bytes_.resize(bytes_.size() - n);
        return *this;
    }
    const Bytes& bytes() const { return bytes_; }

private:
    template <typename Record>
    FileBuilder& Add(const Record& r, std::size_t endTag) {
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

struct ReadCase {
    std::string name;
    Bytes file;
    Names income = {}, expense = {}, accounts = {}, cards = {};
    std::vector<int> entries = {}, lent = {}, borrowed = {};
};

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
         .income = {u"급여"}},
        {.name = "entry with a damaged end tag",
         .file = FileBuilder().Entry(100).Damage(true).Entry(200).bytes(),
         .entries = {100, 200}},
        {.name = "non-DAT block among the entries",
         .file = FileBuilder().Entry(100).Entry(150).Damage().Entry(200).bytes(),
         .entries = {100, 200}},
        {.name = "isExpense 7 is an expense category",
         .file = FileBuilder().Group(7, u"식비").Group(0, u"급여").bytes(),
         .income = {u"급여"},
         .expense = {u"식비"}},
        {.name = "incomplete last entry",
         .file = FileBuilder().Group(0, u"급여").Entry(100).Entry(200).Cut(160).bytes(),
         .income = {u"급여"},
         .entries = {100}},
        {.name = "incomplete last category",
         .file = FileBuilder().Group(0, u"급여").Group(1, u"식비").Cut(10).bytes(),
         .income = {u"급여"}},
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
                         .entries = {100}});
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
                         .entries = {100}});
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
                         .entries = {100}});
    }
    test::TempDir tmp;
    const auto file = tmp / "Money.Dat";
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::WriteBytes(file, c.file);

        LedgerCollections ledger;
        ASSERT_EQ(ReadLedgerFile(file, ledger), 0);
        EXPECT_EQ(ledger.incomeCategories.names, c.income);
        EXPECT_EQ(ledger.expenseCategories.names, c.expense);
        EXPECT_EQ(NamesIn(ledger.accounts), c.accounts);
        EXPECT_EQ(NamesIn(ledger.cards), c.cards);
        EXPECT_EQ(AmountsOf(ledger.entries), c.entries);
        EXPECT_EQ(AmountsOf(ledger.lentLoans), c.lent);
        EXPECT_EQ(AmountsOf(ledger.borrowedLoans), c.borrowed);

        LedgerCounts counts{9, 9, 9, 9};
        ASSERT_EQ(CountLedgerFile(file, counts), 0);
        const LedgerCounts expected{int(c.income.size() + c.expense.size()), int(c.accounts.size()),
                                    int(c.cards.size()), int(c.entries.size())};
        EXPECT_EQ(counts, expected);
    }
}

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
        EXPECT_EQ(counts, LedgerCounts{});
    }
}

TEST(DataFileTest, WrittenLedgerReadsBackTheSame) {
    LedgerCollections ledger;
    ledger.incomeCategories.names = {u"급여", u"수당"};
    ledger.expenseCategories.names = {u"식비", u"교통비", u"통신비"};
    for (std::u16string_view name : {u"월급", u"비상금"}) {
        PbkRecord& a = ledger.accounts.emplace_back(MakePbkRecord());
        SetText(a.name, name);
        a.balance = 1000 * std::int32_t(ledger.accounts.size());
        a.inTotal = 1;
    }
    CrdRecord& card = ledger.cards.emplace_back(MakeCrdRecord());
    SetText(card.name, u"생활");
    SetText(card.account, u"월급");
    card.payDay = 25;
    ledger.entries = {PlainEntry(1, kCash, 1, 100), PlainEntry(2, kLoan, 0, 200),
                      PlainEntry(3, kCard, 0, 300), PlainEntry(4, kLoan, 1, 400)};
    SetText(ledger.entries.front().memo, u"점심");

    test::TempDir tmp;
    const auto file = tmp / "Money.Dat";
    ASSERT_TRUE(WriteLedgerFile(file, ledger));

    const Bytes bytes = test::ReadBytes(file);
    ASSERT_EQ(bytes.size(), 44u * 5 + 60u * 2 + 220u * 1 + 260u * 4);
    EXPECT_EQ(bytes.size(), LedgerByteSize(ledger));
    // Income categories come first in the file.
    const std::int32_t kinds[] = {0, 0, 1, 1, 1};
    for (std::size_t i = 0; i < 5; ++i) {
        std::int32_t isExpense;
        std::memcpy(&isExpense, bytes.data() + 44 * i + 4, 4);
        EXPECT_EQ(isExpense, kinds[i]) << "category record " << i;
    }

    LedgerCollections back;
    ASSERT_EQ(ReadLedgerFile(file, back), 0);
    EXPECT_EQ(back.incomeCategories.names, ledger.incomeCategories.names);
    EXPECT_EQ(back.expenseCategories.names, ledger.expenseCategories.names);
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
    EXPECT_EQ(test::ReadBytes(file).size(), 44u * 5 + 60u * 2 + 220u * 1);
}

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
    test::WriteBytes(tmp / "afile", {1});
    LedgerCollections ledger;
    ledger.incomeCategories.names = {u"급여"};
    EXPECT_FALSE(WriteLedgerFile(tmp / "afile" / "sub" / "Money.Dat", ledger));
}

}  // namespace
}  // namespace kov
