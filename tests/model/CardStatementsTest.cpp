#include "model/CardStatements.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/BuiltinData.h"
#include "core/CLedgerApp.h"
#include "tests/core/LedgerBuilder.h"

namespace kov {
namespace {

using test::EntryMaker;
using test::MakeCard;

EntryMaker Purchase(std::int32_t amount, Date date, std::u16string_view card = u"국민") {
    return EntryMaker(kCard, card::kPurchase, amount, date).Card(card).Category(u"식비");
}

// A month's statement as the amounts it asks: the shares in billing order, then the total.
struct Month {
    Date payDate;
    std::vector<std::int64_t> shares;
    std::int64_t total;
    friend bool operator==(const Month&, const Month&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Month& m) {
        os << m.payDate.year << "/" << m.payDate.month << "/" << m.payDate.day << " {";
        for (std::int64_t s : m.shares) os << s << " ";
        return os << "} " << m.total;
    }
};

std::vector<Month> MonthsOf(const CardStatement& statement) {
    std::vector<Month> months;
    for (const MonthStatement& m : statement.months) {
        Month month{m.period->payDate, {}, m.total};
        for (const StatementLine& line : m.lines) month.shares.push_back(line.share);
        months.push_back(month);
    }
    return months;
}

// A credit card paid on the 25th for purchases (and cash services) from the 9th to the 8th:
// May pays 9 April to 8 May, June 9 May to 8 June, July 9 June to 8 July. A check card has no
// statement.
class CardStatementsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(ledger.Start(), 0);
        app.cards = {MakeCard(u"국민", 0, 25, 9, 8, 9, 8), MakeCard(u"체크", 1, 0, 0, 0, 0, 0)};
        app.entries = {
            Purchase(100000, {2006, 4, 30}).Instalments(3),         // billed as of 28 April
            Purchase(50000, {2006, 5, 3}),                          // May
            Purchase(30000, {2006, 5, 10}).Category(kCashService),  // June
            Purchase(7000, {2006, 5, 12}).Cancelled(),              // never billed
            Purchase(4000, {2006, 5, 15}, u"체크"),                 // never billed
            Purchase(12000, {2006, 5, 20}).Shift(1),                // July instead of June
        };
    }

    test::TestLedger ledger;
    CLedgerApp& app = *ledger;
};

TEST_F(CardStatementsTest, EachMonthAsksItsInstalmentsAndTheFirstCarriesTheRemainder) {
    const struct {
        const char* name;
        Date from, to;
        std::vector<Month> want;
    } cases[] = {
        {"May to July",
         {2006, 5, 1},
         {2006, 7, 1},
         {{{2006, 5, 25}, {33334, 50000}, 83334},
          {{2006, 6, 25}, {33333, 30000}, 63333},
          {{2006, 7, 25}, {33333, 12000}, 45333}}},
        // May is not in the table: the first instalment finds no month, so no later month
        // carries the remainder.
        {"June to August",
         {2006, 6, 1},
         {2006, 8, 1},
         {{{2006, 6, 25}, {33333, 30000}, 63333},
          {{2006, 7, 25}, {33333, 12000}, 45333},
          {{2006, 8, 25}, {}, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<CardStatement> cards = BillingStatements(app, c.from, c.to);
        ASSERT_EQ(cards.size(), 1u);
        EXPECT_EQ(cards.front().card->name, u"국민");
        EXPECT_EQ(MonthsOf(cards.front()), c.want);
    }
    // Copies were billed: the stored entries keep their bill dates (none).
    for (const DatRecord& e : app.entries) EXPECT_EQ(e.billYear(), 0);
}

TEST_F(CardStatementsTest, DueLeavesOutTheFirstDayAndTakesInTheLast) {
    const struct {
        const char* name;
        Date from, to;
        std::int64_t due;
    } cases[] = {
        {"May's payment day to June's", {2006, 5, 25}, {2006, 6, 25}, 63333},
        {"the day before each", {2006, 5, 24}, {2006, 6, 24}, 83334},
        {"May to July", {2006, 5, 1}, {2006, 7, 31}, 83334 + 63333 + 45333},
        {"a range without a payment day", {2006, 5, 26}, {2006, 6, 24}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CardPaymentsDue(app, c.from, c.to), c.due);
    }
}

TEST_F(CardStatementsTest, WithoutACreditCardThereIsNoStatement) {
    app.cards.pop_front();
    EXPECT_TRUE(BillingStatements(app, {2006, 5, 1}, {2006, 7, 1}).empty());
    EXPECT_EQ(CardPaymentsDue(app, {2006, 5, 1}, {2006, 7, 31}), 0);
}

}  // namespace
}  // namespace kov
