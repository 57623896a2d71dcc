#include "model/RecentEntries.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "core/CLedgerApp.h"
#include "platform/Text.h"
#include "tests/core/LedgerBuilder.h"

namespace kov {
namespace {

using test::EntryMaker;
using Amounts = std::vector<std::int32_t>;

// Cash expenses of amounts 1, 2, ... n, one a day from 1 May 2006: an entry is known by its
// amount.
EntryList Ledger(int n) {
    EntryList entries;
    for (int i = 1; i <= n; ++i) {
        entries.push_back(EntryMaker(kCash, 1, i, {2006, 5, i}).Category(u"식비").Memo(u"점심"));
    }
    return entries;
}

DatRecord Lend(std::int32_t amount, int day) {
    return EntryMaker(kLoan, 0, amount, {2006, 5, day}).Counterpart(u"홍길동").Memo(u"용돈");
}
DatRecord CollectOf(const DatRecord& loan, std::int32_t amount, int day) {
    return EntryMaker(kLoan, 2, amount, {2006, 5, day})
        .Counterpart(u"홍길동")
        .Memo(CLedgerApp::LoanIdentityText(loan));
}

// A started ledger and a window onto it; the screen's list is played from the window's row
// changes, so every test also checks that they lead to the rows the window holds.
class RecentEntriesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(ledger.Start(), 0); }

    Amounts Rows() const {
        Amounts amounts;
        for (const EntryNode node : recent.rows()) amounts.push_back(node->amount);
        return amounts;
    }
    // Plays the changes onto the list the screen keeps and checks it against the rows.
    void ExpectListFollows() {
        for (const RecentEntries::RowChange& c : recent.TakeChanges()) {
            if (c.inserted) {
                ASSERT_LE(c.row, int(list.size()));
                list.insert(list.begin() + c.row, c.shown.amount);
            } else {
                ASSERT_LT(c.row, int(list.size()));
                list.erase(list.begin() + c.row);
            }
        }
        std::vector<std::u16string> expected;
        for (const EntryNode node : recent.rows()) expected.push_back(FormatAmount(node->amount));
        EXPECT_EQ(list, expected);
        if (!recent.rows().empty()) {
            EXPECT_EQ(recent.top(), recent.rows().front());
        }
    }
    EntryNode Node(int index) { return std::next(app.entries.begin(), index); }
    // A fresh window on the ledger, opened on its newest entries.
    void Open(const EntryList& entries) {
        app.entries = entries;
        recent = RecentEntries(app.entries);
        list.clear();
        recent.ShowNewest();
        ExpectListFollows();
    }
    // The window from the entry at index on.
    void StartAt(int index) {
        ASSERT_TRUE(recent.StartAt(EntryDate(*Node(index))));
        ExpectListFollows();
    }
    // A deletion from the row menu.
    int Delete(int row) {
        const std::size_t size = app.entries.size();
        int select = -1;
        const EntryChange change = recent.Delete(app, row, select);
        EXPECT_EQ(change, 0);
        EXPECT_EQ(app.entries.size(), size - change.removed.size());
        ExpectListFollows();
        return select;
    }
    // A modification of the entry shown in row, as the entry pages make it.
    void Replace(int row, const DatRecord& entry, LoanLinks links = LoanLinks::Remove) {
        int select = -1;
        ASSERT_EQ(recent.Replace(app, recent.rows()[std::size_t(row)], entry, links, select), 0);
        ExpectListFollows();
    }

    test::TestLedger ledger;
    CLedgerApp& app = *ledger;
    RecentEntries recent{app.entries};
    std::vector<std::u16string> list;
};

TEST_F(RecentEntriesTest, OpensOnTheThreeNewestOrTheWholeOfAShorterLedger) {
    const struct {
        int size;
        Amounts rows;
    } cases[] = {{0, {}}, {1, {1}}, {2, {1, 2}}, {3, {1, 2, 3}}, {6, {4, 5, 6}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        Open(Ledger(c.size));
        EXPECT_EQ(Rows(), c.rows);
        EXPECT_EQ(recent.top(), c.size <= 3 ? app.entries.begin() : Node(3));
    }
}

TEST_F(RecentEntriesTest, ScrollingStopsAtBothEnds) {
    Open(Ledger(5));
    EXPECT_FALSE(recent.ScrollDown());  // row 2 shows the newest
    EXPECT_EQ(Rows(), (Amounts{3, 4, 5}));
    EXPECT_TRUE(recent.ScrollUp());
    EXPECT_TRUE(recent.ScrollUp());
    EXPECT_EQ(Rows(), (Amounts{1, 2, 3}));
    EXPECT_FALSE(recent.ScrollUp());  // row 0 shows the first
    EXPECT_EQ(Rows(), (Amounts{1, 2, 3}));
    EXPECT_TRUE(recent.ScrollDown());
    EXPECT_EQ(Rows(), (Amounts{2, 3, 4}));
    ExpectListFollows();

    // A ledger shorter than the window does not scroll either way.
    Open(Ledger(2));
    EXPECT_FALSE(recent.ScrollDown());
    EXPECT_FALSE(recent.ScrollUp());
    EXPECT_EQ(Rows(), (Amounts{1, 2}));
    ExpectListFollows();
}

TEST_F(RecentEntriesTest, TheStartDayChoosesTheFirstRow) {
    Open(Ledger(6));
    EXPECT_TRUE(recent.StartAt({2006, 4, 1}));
    EXPECT_EQ(Rows(), (Amounts{1, 2, 3}));
    EXPECT_TRUE(recent.StartAt({2006, 5, 5}));
    EXPECT_EQ(Rows(), (Amounts{5, 6}));  // short at the end of the ledger
    EXPECT_FALSE(recent.StartAt({2006, 5, 7}));
    EXPECT_EQ(Rows(), (Amounts{5, 6}));
    ExpectListFollows();
}

TEST_F(RecentEntriesTest, DeletingRefillsTheWindow) {
    const struct {
        const char* name;
        int size, start, row;
        Amounts rows;
        int select;
    } cases[] = {
        {"the entry after the window moves up", 6, 1, 1, {2, 4, 5}, 1},
        {"row 0: the next entry starts the window", 6, 1, 0, {3, 4, 5}, 0},
        {"at the end an older entry comes in at the top", 6, 3, 2, {3, 4, 5}, 2},
        {"at the end, row 0", 6, 3, 0, {3, 5, 6}, 0},
        {"a short window at the end takes one older entry", 6, 4, 0, {4, 6}, 0},
        {"a ledger of two", 2, 0, 1, {1}, 0},
        {"the last entry", 1, 0, 0, {}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open(Ledger(c.size));
        StartAt(c.start);
        EXPECT_EQ(Delete(c.row), c.select);
        EXPECT_EQ(Rows(), c.rows);
    }
}

// A lend goes with its collects; the window moves off each shown one as a deletion from the
// list does, one after the other, taking an older entry in at the top each time it runs short.
TEST_F(RecentEntriesTest, DeletingALendTakesItsCollectsOutOfTheWindow) {
    const DatRecord lend = Lend(100, 3);
    EntryList entries = Ledger(2);  // 1, 2
    entries.push_back(lend);
    entries.push_back(CollectOf(lend, 30, 4));
    entries.push_back(EntryMaker(kCash, 1, 7, {2006, 5, 5}).Category(u"식비"));
    entries.push_back(CollectOf(lend, 70, 6));
    Open(entries);
    StartAt(1);
    ASSERT_EQ(Rows(), (Amounts{2, 100, 30}));
    Delete(1);
    EXPECT_EQ(Rows(), (Amounts{1, 2, 7}));
    EXPECT_EQ(app.entries.size(), 3u);
}

TEST_F(RecentEntriesTest, AReplacementTakesTheOldRow) {
    Open(Ledger(5));
    Replace(0, EntryMaker(kCash, 1, 33, {2006, 5, 3}).Category(u"식비"));
    EXPECT_EQ(Rows(), (Amounts{33, 4, 5}));
    Replace(2, EntryMaker(kCash, 1, 55, {2006, 5, 30}).Category(u"식비"));  // keeps its place
    EXPECT_EQ(Rows(), (Amounts{33, 4, 55}));
    EXPECT_TRUE(recent.ScrollUp());
    EXPECT_EQ(Rows(), (Amounts{2, 33, 4}));
    ExpectListFollows();
}

// Modifying a lend removes its collects: one shown leaves its row, one below the window goes
// from the ledger alone.
TEST_F(RecentEntriesTest, ReplacingALendTakesItsCollectsOutOfTheWindow) {
    const DatRecord lend = Lend(100, 2);
    EntryList entries = Ledger(1);
    entries.push_back(lend);
    entries.push_back(CollectOf(lend, 30, 3));
    entries.push_back(EntryMaker(kCash, 1, 7, {2006, 5, 4}).Category(u"식비"));
    entries.push_back(CollectOf(lend, 70, 5));
    entries.push_back(EntryMaker(kCash, 1, 8, {2006, 5, 6}).Category(u"식비"));
    Open(entries);
    StartAt(1);
    ASSERT_EQ(Rows(), (Amounts{100, 30, 7}));
    Replace(0, Lend(90, 2));
    EXPECT_EQ(Rows(), (Amounts{90, 7, 8}));
    EXPECT_EQ(app.entries.size(), 4u);
}

// A lend edited with its counterpart and amount kept keeps its collects: the shown one stays in
// its row, which shows it as it now reads.
TEST_F(RecentEntriesTest, RelinkingALendKeepsItsCollectsInTheirRows) {
    const DatRecord lend = Lend(100, 2);
    EntryList entries = Ledger(1);
    entries.push_back(lend);
    entries.push_back(CollectOf(lend, 30, 3));
    entries.push_back(EntryMaker(kCash, 1, 7, {2006, 5, 4}).Category(u"식비"));
    Open(entries);
    StartAt(1);
    DatRecord edited = lend;
    SetText(edited.memo, u"고친 메모");
    Replace(0, edited, LoanLinks::Relink);
    EXPECT_EQ(Rows(), (Amounts{100, 30, 7}));
    EXPECT_EQ(app.entries.size(), 4u);
    EXPECT_EQ(GetText(recent.rows()[0]->memo), u"고친 메모");
}

TEST_F(RecentEntriesTest, AnEntryReplacedOutsideTheWindowOrRefusedLeavesTheRows) {
    Open(Ledger(5));
    int select = 0;
    // The same entry again: refused.
    EXPECT_EQ(recent.Replace(app, Node(3), *Node(3), LoanLinks::Remove, select), -1);
    EXPECT_EQ(select, -1);
    EXPECT_EQ(Rows(), (Amounts{3, 4, 5}));
    EXPECT_TRUE(recent.TakeChanges().empty());
    const DatRecord other = EntryMaker(kCash, 1, 11, {2006, 5, 1}).Category(u"식비");
    ASSERT_EQ(recent.Replace(app, Node(0), other, LoanLinks::Remove, select), 0);
    EXPECT_EQ(Rows(), (Amounts{3, 4, 5}));
    EXPECT_EQ(app.entries.front().amount, 11);
    ExpectListFollows();
}

TEST_F(RecentEntriesTest, AddedEntriesAppearWhereTheyFallInTheWindow) {
    const struct {
        const char* name;
        int size, start;
        Date date;
        Amounts rows;
    } cases[] = {
        {"the newest: the three newest again", 6, 1, {2006, 5, 30}, {5, 6, 99}},
        {"inside the window: its last row goes", 6, 1, {2006, 5, 3}, {2, 3, 99}},
        {"below the window: nothing", 6, 1, {2006, 5, 5}, {2, 3, 4}},
        {"the first, just before the window", 6, 0, {2006, 4, 1}, {99, 1, 2}},
        {"the first, the window further on", 6, 1, {2006, 4, 1}, {2, 3, 4}},
        {"a short window takes the newest", 2, 0, {2006, 5, 30}, {1, 2, 99}},
        {"an empty ledger", 0, -1, {2006, 5, 30}, {99}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open(Ledger(c.size));
        if (c.start >= 0) StartAt(c.start);
        const AddedEntry added =
            app.AddEntry(EntryMaker(kCash, 1, 99, c.date).Category(u"식비").Memo(u"새"));
        ASSERT_EQ(added, 0);
        recent.ShowAdded(added.node);
        EXPECT_EQ(Rows(), c.rows);
        ExpectListFollows();
        if (c.size == 0) {
            EXPECT_EQ(recent.top(), app.entries.begin());
        }
    }
}

TEST(RecentRowTest, TheColumnsOfARow) {
    const DatRecord transfer = EntryMaker(kAccount, 2, 1234567, {2006, 5, 7})
                                   .Account(u"국민")
                                   .ToAccount(u"신한")
                                   .Category(u"이체");
    const RecentRow row = RecentEntries::RowOf(transfer);
    EXPECT_EQ(row.kindIcon, 2);
    EXPECT_EQ(row.date, u"05.07");
    std::u16string text;
    EXPECT_EQ(row.textIcon, EntryListText(transfer, text));
    EXPECT_EQ(row.text, text);
    EXPECT_EQ(row.amount, u"1,234,567");
    EXPECT_EQ(RecentEntries::RowOf(EntryMaker(kCash, 1, 5, {2006, 12, 25})).date, u"12.25");
}

}  // namespace
}  // namespace kov
