// Long random sequences of what the new-entry screen does to the ledger: entries added and
// shown, rows deleted and modified through the ledger, the window scrolled and moved. After
// every step the list played from the window's row changes shows the window's rows, the rows
// are a run of the ledger from the top entry (three, or all that follow it), and the running
// totals are those computed afresh from the ledger.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "core/BuiltinData.h"
#include "core/CLedgerApp.h"
#include "model/NewEntryTotals.h"
#include "model/RecentEntries.h"
#include "tests/core/LedgerBuilder.h"

namespace kov {
namespace {

using test::EntryMaker;
using test::MakeAccount;
using test::MakeCard;

constexpr int kSequences = 4;
constexpr int kSteps = 300;
constexpr Date kToday{2006, 5, 17};  // the test clock's day

class RandomEdits {
public:
    explicit RandomEdits(std::uint64_t seed) : rng_(seed) {}

    void Run() {
        ASSERT_EQ(ledger_.Start(), 0);
        app().accounts = {MakeAccount(u"월급", 500000), MakeAccount(u"적금", 0, 0)};
        app().cards = {MakeCard(u"체크", 1, 25, 9, 8, 9, 8, u"월급"),
                       MakeCard(u"생활", 0, 25, 9, 8, 9, 8, u"월급")};
        totals_.Open(app(), kToday);
        recent_.ShowNewest();
        for (int step = 0; step < kSteps; ++step) {
            const int op = Pick(100);
            if (op < 40) {
                Add();
            } else if (op < 60) {
                Delete();
            } else if (op < 80) {
                Replace();
            } else if (op < 88) {
                op_ = "scroll up";
                recent_.ScrollUp();
            } else if (op < 96) {
                op_ = "scroll down";
                recent_.ScrollDown();
            } else {
                op_ = "start day";
                recent_.StartAt(RandomDate());
            }
            Check();
            if (::testing::Test::HasFailure()) {
                ADD_FAILURE() << "at step " << step << ": " << op_;
                return;
            }
        }
    }

private:
    CLedgerApp& app() { return *ledger_; }
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    Date RandomDate() { return Date{2006, 4 + Pick(2), 1 + Pick(28)}; }

    DatRecord RandomEntry() {
        const Date date = RandomDate();
        const std::int32_t amount = 1000 * (1 + Pick(50));
        switch (Pick(6)) {
            case 0:
                return EntryMaker(kCash, Pick(2), amount, date).Category(u"식비").Memo(u"점심");
            case 1:
                return EntryMaker(kCard, 0, amount, date)
                    .Category(u"식비")
                    .Card(Pick(2) == 0 ? u"체크" : u"생활")
                    .Instalments(1 + Pick(3));
            case 2:
                return EntryMaker(kAccount, Pick(2), amount, date)
                    .Account(u"월급")
                    .Category(u"기타")
                    .Fee(Pick(2) * 500);
            case 3: {  // the wallet set to an amount: a replay tells the wallet
                return EntryMaker(kCash, 0, amount, date)
                    .Place(kMyWallet)
                    .Memo(kInitialSettle)
                    .Category(u"정산수입");
            }
            case 4:
                return EntryMaker(kLoan, Pick(2), amount, date).Counterpart(u"철수").Memo(u"용돈");
            default: {
                // A collect or repay of a stored loan, on or after it.
                std::vector<EntryNode> loans;
                for (EntryNode it = app().entries.begin(); it != app().entries.end(); ++it) {
                    if (it->kind == kLoan && it->subKind < 2) loans.push_back(it);
                }
                if (loans.empty()) return EntryMaker(kCash, 1, amount, date).Category(u"식비");
                const DatRecord& loan = *loans[std::size_t(Pick(int(loans.size())))];
                Date day = EntryDate(loan);
                day.day = std::min(28, day.day + Pick(5));
                return EntryMaker(kLoan, loan.subKind + 2, amount, day)
                    .Counterpart(u"철수")
                    .Memo(CLedgerApp::LoanIdentityText(loan))
                    .Settled(Pick(2));
            }
        }
    }

    // As an entry page registers a new entry.
    void Add() {
        const DatRecord entry = RandomEntry();
        op_ = "add kind " + std::to_string(entry.kind);
        const AddedEntry added = app().RegisterEntry(entry);
        if (added != 0) return;
        totals_.ApplyToTotals(app(), entry, false);
        recent_.ShowAdded(added.node);
    }

    // 삭제 on a row of the list.
    void Delete() {
        if (recent_.rows().empty()) return;
        const int row = Pick(int(recent_.rows().size()));
        op_ = "delete row " + std::to_string(row) + " kind " +
              std::to_string(recent_.rows()[std::size_t(row)]->kind);
        int select = -1;
        const EntryChange change = recent_.Delete(app(), row, select);
        ASSERT_EQ(change, 0);
        totals_.FollowChange(app(), change);
        EXPECT_LT(select, int(recent_.rows().size()));
    }

    // A modification of a row, or of an entry the window has scrolled away from since.
    void Replace() {
        if (app().entries.empty()) return;
        EntryNode old;
        if (!recent_.rows().empty() && Pick(4) != 0) {
            old = recent_.rows()[std::size_t(Pick(int(recent_.rows().size())))];
        } else {
            old = std::next(app().entries.begin(), Pick(int(app().entries.size())));
        }
        // The pages lock the date field while modifying: the ledger stays in date order.
        DatRecord entry = RandomEntry();
        entry.year = old->year;
        entry.month = old->month;
        entry.day = old->day;
        // A loan's collects follow an edit that keeps it, or go; a relink the edit does not
        // allow changes nothing.
        const LoanLinks links = Pick(2) != 0 ? LoanLinks::Relink : LoanLinks::Remove;
        op_ = "replace kind " + std::to_string(old->kind) + " by " + std::to_string(entry.kind) +
              (links == LoanLinks::Relink ? ", relinking" : ", removing");
        int select = -1;
        const EntryChange change = recent_.Replace(app(), old, entry, links, select);
        totals_.FollowChange(app(), change);
    }

    void Check() {
        // The list as the screen draws it from the changes.
        for (const RecentEntries::RowChange& c : recent_.TakeChanges()) {
            if (c.inserted) {
                ASSERT_LE(c.row, int(list_.size()));
                list_.insert(list_.begin() + c.row, c.shown);
            } else {
                ASSERT_LT(c.row, int(list_.size()));
                list_.erase(list_.begin() + c.row);
            }
        }
        const std::vector<EntryNode>& rows = recent_.rows();
        ASSERT_EQ(list_.size(), rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const RecentRow expected = RecentEntries::RowOf(*rows[i]);
            EXPECT_EQ(list_[i].date, expected.date);
            EXPECT_EQ(list_[i].text, expected.text);
            EXPECT_EQ(list_[i].amount, expected.amount);
        }
        // A run of the ledger from the top entry: three, or all there are after it.
        std::size_t after = 0;
        for (EntryNode it = recent_.top(); it != app().entries.end() && after < 3; ++it) {
            ASSERT_LT(after, rows.size() + 1);
            if (after < rows.size()) {
                EXPECT_EQ(rows[after], it) << "row " << after;
            }
            ++after;
        }
        EXPECT_EQ(rows.size(), after);
        EXPECT_EQ(rows.empty(), app().entries.empty());

        // The totals of a fresh opening (the card amounts aside: they come from the billing).
        Contribution month, running;
        for (const DatRecord& e : app().entries) {
            if (e.year == kToday.year && e.month == kToday.month) {
                Contribution c;
                CLedgerApp::EntryContribution(e, c);
                month.income += c.income;
                month.expense += c.expense;
            }
            CLedgerApp::EntryContribution(e, running);
        }
        EXPECT_EQ(totals_.monthIncome(), month.income);
        EXPECT_EQ(totals_.monthExpense(), month.expense);
        EXPECT_EQ(totals_.walletBalance(), running.wallet);
        EXPECT_EQ(totals_.totalBalance(), CLedgerApp::TotalBalance(running.wallet, app().accounts));
    }

    std::mt19937_64 rng_;
    test::TestLedger ledger_;
    NewEntryTotals totals_;
    RecentEntries recent_{ledger_->entries};
    std::vector<RecentRow> list_;
    std::string op_;
};

TEST(EditPathRandomTest, TheWindowAndTheTotalsFollowTheLedger) {
    const std::uint64_t seed = test::SeedFrom("KOVARIN_LEDGER_SEED");
    std::printf("EditPathRandomTest seed %llu (KOVARIN_LEDGER_SEED repeats it)\n",
                static_cast<unsigned long long>(seed));
    for (int sequence = 0; sequence < kSequences; ++sequence) {
        SCOPED_TRACE("seed " + std::to_string(seed) + ", sequence " + std::to_string(sequence));
        RandomEdits(seed + static_cast<std::uint64_t>(sequence)).Run();
        if (::testing::Test::HasFailure()) return;
    }
}

}  // namespace
}  // namespace kov
