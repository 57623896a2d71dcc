// The loan lists as registering entries leaves them, against the lists written out plainly from
// the entries: every lend and every borrow, copied in ledger order.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

#include "core/CLedgerApp.h"
#include "core/DataFile.h"
#include "core/EntryKinds.h"
#include "tests/core/LedgerBuilder.h"

namespace kov {
namespace {

using test::Bytes;
using test::BytesOf;

std::vector<Bytes> CopiesOf(const EntryList& list) {
    std::vector<Bytes> copies;
    for (const DatRecord& e : list) copies.push_back(BytesOf(e));
    return copies;
}

std::vector<Bytes> LoansIn(const EntryList& entries, int subKind) {
    std::vector<Bytes> copies;
    for (const DatRecord& e : entries)
        if (e.kind == kLoan && e.subKind == subKind) copies.push_back(BytesOf(e));
    return copies;
}

void ExpectLoanListsOf(const CLedgerApp& app) {
    EXPECT_EQ(CopiesOf(app.lentLoans), LoansIn(app.entries, 0));
    EXPECT_EQ(CopiesOf(app.borrowedLoans), LoansIn(app.entries, 1));
}

// Lends, borrows, their collects and repays (some naming no loan, some refused as duplicates),
// dated anywhere in two months so that many land among older entries, with cash entries
// between; the loans of one day and amount repeat, so a collect may settle any of several.
TEST(LoanListsTest, RegisteredEntriesLeaveTheListsARebuildGives) {
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        test::TestLedger ledger;
        ASSERT_EQ(ledger.Start(), 0);
        CLedgerApp& app = *ledger;
        std::mt19937 rng(seed);
        const auto roll = [&rng](unsigned n) { return int(rng() % n); };
        const std::u16string_view people[] = {u"철수", u"영희", u""};
        for (int i = 0; i < 150; ++i) {
            const Date date{2006, 4 + roll(2), 1 + roll(6)};
            const int what = roll(10);
            test::EntryMaker e(what < 2 ? kCash : kLoan, what < 2 ? 1 : roll(4),
                               1000 * (1 + roll(3)), date);
            e.Counterpart(people[roll(3)]).Memo(u"빌림");
            DatRecord record = e;
            if (IsCollectOrRepay(record)) {
                std::vector<const DatRecord*> loans;
                for (const DatRecord& l : app.entries)
                    if (IsLendOrBorrow(l)) loans.push_back(&l);
                if (!loans.empty() && roll(5) != 0) {
                    const DatRecord& loan = *loans[std::size_t(roll(unsigned(loans.size())))];
                    SetText(record.memo, CLedgerApp::LoanIdentityText(loan));
                    std::memcpy(record.counterpart, loan.counterpart, sizeof loan.counterpart);
                }
                record.settled = roll(2);
            }
            app.RegisterEntry(record);
            ExpectLoanListsOf(app);
        }
        // A list shorter than the like entries after the new one asks for is out of step with
        // the entries (changed behind their back): it is rebuilt.
        app.lentLoans.clear();
        ASSERT_EQ(app.RegisterEntry(test::EntryMaker(kLoan, 0, 777, {2006, 4, 1})), 0);
        ExpectLoanListsOf(app);
    }
}

}  // namespace
}  // namespace kov
