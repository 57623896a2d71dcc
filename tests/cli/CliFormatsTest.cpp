// kovarin-cli export --format journal and csv, judged by programs we did not write: hledger and
// ledger read the journal and give the wallet, every account's balance and every category sum
// that kovarin-cli gives, at every day of a small ledger of every kind and every month of a
// generated one; a spreadsheet program reads the CSV to the cells we wrote.
#include <algorithm>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <sstream>

#include "CliFixture.h"
#include "tests/core/LedgerBuilder.h"

namespace kov {
namespace {

namespace fs = std::filesystem;
using test::CliRun;

// Standard output of a shell command (its arguments are ours: paths of the test's folder).
std::string Output(const std::string& command, int* status = nullptr) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    // When popen fails, the result is an empty text and *status keeps the value the caller gave
    // it. Only standard output is caught, so commands that should show their error messages add
    // 2>&1 themselves.
    if (pipe == nullptr) return out;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    // pclose waits for the shell and returns its wait status, which has to be unpacked to get the
    // exit code. A shell ended by a signal has no exit code and gives -1.
    const int result = pclose(pipe);
    if (status) *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    return out;
}

// The lookup's own output is thrown away, so "yes" and its line break can only come from echo,
// which runs after a successful lookup. A failed popen gives an empty text and so counts as not
// installed.
bool Installed(const char* program) {
    return Output(std::string("command -v ") + program + " >/dev/null 2>&1 && echo yes") == "yes\n";
}

// A CSV cell of hledger: "1234 KRW", "-5 KRW" or "0".
std::int64_t Won(const std::string& cell) { return cell.empty() ? 0 : std::stoll(cell); }

// Splits one line only, so a line break inside quotes is beyond it; CsvRecords below handles
// those. A comma inside quotes stays in its cell: "a,b",5 gives the two cells a,b and 5. Quotes
// only switch the state and are never kept, so a doubled quote disappears. An empty line gives one
// empty cell.
std::vector<std::string> CsvCells(const std::string& line) {
    std::vector<std::string> cells;
    std::string cell;
    bool quoted = false;
    for (const char c : line) {
        if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            cells.push_back(cell);
            cell.clear();
        } else if (c != '\r') {
            cell += c;
        }
    }
    // The last cell has no comma after it to push it.
    cells.push_back(cell);
    return cells;
}

// hledger's report as (column heading, account) -> won.
using Report = std::map<std::pair<std::string, std::string>, std::int64_t>;
// The first line holds the headings. Its first cell stands over the account names and is removed,
// so that columns[i - 1] is the heading of cells[i]. Empty input leaves both columns and the
// report empty, which the callers' checks on the number of columns catch.
Report ReadReport(const std::string& csv, std::vector<std::string>& columns) {
    Report report;
    std::istringstream in(csv);
    std::string line;
    std::getline(in, line);
    columns = CsvCells(line);
    columns.erase(columns.begin());
    while (std::getline(in, line)) {
        const std::vector<std::string> cells = CsvCells(line);
        // Both bounds are needed: a row may be shorter than the heading line, and cells past the
        // last heading have no column to belong to.
        for (std::size_t i = 1; i < cells.size() && i <= columns.size(); ++i)
            report[{columns[i - 1], cells[0]}] = Won(cells[i]);
    }
    return report;
}

// Zero-padded, as in 2026-11-01, the form in which dates are handed to hledger, ledger and
// kovarin-cli alike. With a four-digit year the text and its ending null take 11 of the 16 bytes.
std::string Iso(const Date& d) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
    return text;
}

// The checks set two readings of one ledger side by side: the other programs read the exported
// journal, while each Cli call goes back to Money.Dat. The ledger must therefore stay unchanged
// between Export and the last check.
class CliJournalTest : public test::CliFixture {
protected:
    void SetUp() override {
        test::CliFixture::SetUp();
        // A skip raised in SetUp also keeps the test body from running, so the bodies and the
        // helpers below can count on both programs being there.
        if (!Installed("hledger") || !Installed("ledger"))
            GTEST_SKIP() << "hledger or ledger is not installed (scripts/test.sh installs them)";
    }

    // range carries extra options such as --from and --to, and an empty one exports the whole
    // ledger. name keeps several exports of one test apart. The method returns a value, so it
    // can't use ASSERT: after a failed export the test goes on, and the checks on the journal fail
    // as well.
    fs::path Export(const std::vector<std::string>& range, const std::string& name) {
        const fs::path file = home_ / (name + ".journal");
        std::vector<std::string> args = {"export", "--format", "journal", "-o", file.string()};
        args.insert(args.end(), range.begin(), range.end());
        const CliRun run = Cli(args);
        EXPECT_EQ(run.status, 0) << run.err;
        return file;
    }

    // Both programs accept the journal as it is, every account declared.
    void ExpectAccepted(const fs::path& journal) {
        int status = -1;
        const std::string j = " -f '" + journal.string() + "'";
        // The messages are folded into the output so that a failing check shows what the program
        // disliked.
        const std::string checked = Output("hledger" + j + " check 2>&1", &status);
        EXPECT_EQ(status, 0) << checked;
        // A plain check does not ask for declared accounts; that has to be requested by name.
        const std::string accounts = Output("hledger" + j + " check accounts 2>&1", &status);
        EXPECT_EQ(status, 0) << accounts;
        const std::string bal = Output("ledger" + j + " bal 2>&1", &status);
        EXPECT_EQ(status, 0) << bal;
        // Leaving out the first letter finds both "Error" and "error" in what ledger printed, in
        // addition to the exit status.
        EXPECT_EQ(bal.find("rror"), std::string::npos) << bal;
    }

    // The wallet and every account at the end of each column of hledger's historical report
    // (days or months from `from` up to `end`, exclusive), against `balances --at`.
    void ExpectBalances(const fs::path& journal, const std::string& interval, const Date& from,
                        const Date& end, const std::vector<Date>& lastDays) {
        std::vector<std::string> columns;
        // With -H each column is a running balance that also counts the postings before -b;
        // without it a column would hold only the change of that day or month. This is what makes
        // it comparable with a balance at a date.
        const Report report = ReadReport(
            Output("hledger -f '" + journal.string() + "' bal " + interval +
                   " -H -O csv --flat 자산:지갑 자산:계좌 -b " + Iso(from) + " -e " + Iso(end)),
            columns);
        // Columns and dates are matched by position alone, so a missing or extra column would
        // shift every later comparison. From November 1 to December 1, exclusive, -D must give 30
        // columns for 30 days.
        ASSERT_EQ(columns.size(), lastDays.size());
        for (std::size_t i = 0; i < lastDays.size(); ++i) {
            SCOPED_TRACE(Iso(lastDays[i]));
            const CliRun run = Cli({"balances", "--at", Iso(lastDays[i]), "--json"});
            ASSERT_EQ(run.status, 0) << run.err;
            const auto ours = nlohmann::json::parse(run.out);
            // Looks up one account in the current column. hledger leaves out accounts that have
            // nothing to show, so a missing one counts as zero.
            const auto at = [&](const std::string& account) {
                const auto it = report.find({columns[i], account});
                return it == report.end() ? 0 : it->second;
            };
            EXPECT_EQ(at("자산:지갑"), ours["wallet"].get<std::int64_t>());
            // The names come from kovarin-cli's answer. An account that appears only in the
            // journal, such as one an entry names but the ledger does not register, is not
            // compared here.
            for (const auto& account : ours["accounts"]) {
                EXPECT_EQ(at("자산:계좌:" + account["name"].get<std::string>()),
                          account["balance"].get<std::int64_t>())
                    << account["name"];
            }
        }
    }

    // Every category's sum over each period, both ways: hledger's 수입 and 지출 accounts are
    // exactly the summary's nodes. interval "" takes each period with its own report; "-M"
    // takes one report of months for periods that are whole consecutive months.
    void ExpectCategories(const fs::path& journal,
                          const std::vector<std::pair<Date, Date>>& periods,
                          const std::string& interval = "") {
        std::vector<std::string> columns;
        Report monthly;
        // One report spans all periods, from the first one's start to the day after the last one's
        // end, because -e is exclusive. This saves a run of hledger for each period, but works
        // only if the periods are whole months without gaps, in order.
        if (!interval.empty()) {
            const Date& last = periods.back().second;
            monthly =
                ReadReport(Output("hledger -f '" + journal.string() + "' bal " + interval +
                                  " -O csv --flat 수입 지출 -b " + Iso(periods.front().first) +
                                  " -e " + Iso(NormalizeDate(last.year, last.month, last.day + 1))),
                           columns);
            // Period i is read from column i below, so the counts have to agree first.
            ASSERT_EQ(columns.size(), periods.size());
        }
        for (std::size_t i = 0; i < periods.size(); ++i) {
            const auto& [from, to] = periods[i];
            SCOPED_TRACE(Iso(from) + ".." + Iso(to));
            std::string column = "";
            Report report = monthly;
            if (interval.empty()) {
                // The end is exclusive here too. For a period ending on November 30 this asks for
                // November 31, which has to come out as December 1.
                const Date after = NormalizeDate(to.year, to.month, to.day + 1);
                report = ReadReport(
                    Output("hledger -f '" + journal.string() + "' bal -O csv --flat 수입 지출 -b " +
                           Iso(from) + " -e " + Iso(after)),
                    columns);
            }
            // A period's own report has a single column; in the shared one the period's index
            // picks the month.
            column = columns[interval.empty() ? 0 : i];
            std::map<std::string, std::int64_t> theirs;
            // Zero sums are dropped here and from our own figures below. Otherwise a category one
            // side lists with 0 and the other leaves out would make the maps differ. The total row
            // is no account and goes too.
            for (const auto& [key, won] : report)
                if (key.first == column && key.second != "total" && won != 0)
                    theirs[key.second] = won;
            const CliRun run = Cli({"categories", "--from", Iso(from), "--to", Iso(to), "--json"});
            ASSERT_EQ(run.status, 0) << run.err;
            std::map<std::string, std::int64_t> ours;
            const auto summary = nlohmann::json::parse(run.out);
            for (const auto& node : summary["nodes"]) {
                const std::int64_t sum = node["sum"].get<std::int64_t>();
                if (sum == 0) continue;
                const bool expense = node["isExpense"].get<bool>();
                // In a double-entry journal income is posted as a negative amount and expense as a
                // positive one. A salary of 3000000 in our summary is therefore expected as
                // -3000000 under 수입:급여, while 4500 for food stays 4500 under 지출:식비.
                ours[(expense ? "지출:" : "수입:") + node["name"].get<std::string>()] =
                    expense ? sum : -sum;
            }
            // The whole maps are compared, so a category that only one side knows fails as well as
            // a wrong sum.
            EXPECT_EQ(theirs, ours) << run.out;
        }
    }

    // ledger's balance of every account at the end of `to` is hledger's.
    void ExpectLedgerAgrees(const fs::path& journal, const Date& end) {
        // Both programs treat end as exclusive: 2026-11-11 takes in the entries up to November 10.
        // This compares the two programs with each other over all accounts, loans and cards
        // included, and does not ask kovarin-cli.
        const std::string j = " -f '" + journal.string() + "'";
        std::map<std::string, std::int64_t> ledger, hledger;
        // The format prints the account, a tab and the bare number; quantity removes the currency
        // so that stoll can read the rest of the line. The doubled backslashes leave \t and \n for
        // ledger itself to interpret.
        std::istringstream l(
            Output("ledger" + j + " bal --flat --no-total --end " + Iso(end) +
                   " --format '%(account)\\t%(quantity(scrub(display_total)))\\n'"));
        for (std::string line; std::getline(l, line);) {
            // A line without a tab is not a balance line and is passed over.
            const std::size_t tab = line.find('\t');
            if (tab != std::string::npos)
                ledger[line.substr(0, tab)] = std::stoll(line.substr(tab + 1));
        }
        std::vector<std::string> columns;
        for (const auto& [key, won] :
             ReadReport(Output("hledger" + j + " bal -O csv --flat -e " + Iso(end)), columns)) {
            // ledger leaves out zero balances by itself and was told to print no total, so both
            // are removed from hledger's side to match.
            if (key.second != "total" && won != 0) hledger[key.second] = won;
        }
        // Two empty maps would be equal, so a pair of reports without any balance must not pass as
        // agreement.
        EXPECT_FALSE(hledger.empty());
        EXPECT_EQ(ledger, hledger);
    }
};

// Every kind and subKind, with fees, settlements, loans by every medium, a cancelled purchase
// and names that are not registered.
LedgerCollections EveryKind() {
    // The OFX tests below depend on these exact entries: their expected statements are worked out
    // from the amounts, one looks for the memo 월급 and for the first entry of day 7, and 신한 is
    // expected as the second account. A change here has to be carried over there.
    LedgerCollections l;
    l.incomeCategories.names = {u"급여", u"정산수입", u"기타수입"};
    l.expenseCategories.names = {u"식비", u"교통비", u"정산지출", u"기타지출"};
    l.accounts = {test::MakeAccount(u"국민", 0, 1), test::MakeAccount(u"신한", 0, 0)};
    // Both cards name 국민 as their account but behave differently. The 1500 spent with 체크 on
    // November 4 is expected in the statement of 국민 on that same day, while purchases with 삼성
    // appear in the card's own statement and reach the account only through a payment.
    l.cards = {test::MakeCard(u"삼성", 0, 14, 28, 27, 16, 15, u"국민"),
               test::MakeCard(u"체크", 1, 1, 15, 14, 3, 2, u"국민")};
    using test::EntryMaker;
    // All entries fall in November 2026 and stand in day order.
    const auto day = [](int d) { return Date{2026, 11, d}; };
    // Several texts hold characters that mean something in the output formats. In a journal a
    // semicolon starts a comment, a colon separates account levels, two blanks end an account
    // name, and * and ! mark a transaction's status. In a spreadsheet a leading = starts a
    // formula. Line breaks and quotes matter to CSV. If the export passed them through untreated,
    // the other programs would read different accounts, amounts or cells.
    const std::vector<DatRecord> entries = {
        EntryMaker(kAccount, account::kReset, 1000000, day(1))
            .Category(u"계좌정산")
            .Account(u"국민")
            .record(),
        EntryMaker(kCash, cash::kIncome, 50000, day(1))
            .Category(u"정산수입")
            .Place(u"내지갑")
            .Memo(u"초기정산")
            .record(),
        EntryMaker(kCash, cash::kExpense, 4500, day(2))
            .Category(u"식비")
            .Place(u"김밥; 천국")
            .Memo(u"점심  두 줄\n=x")
            .record(),
        EntryMaker(kCash, cash::kIncome, 3000000, day(3)).Category(u"급여").Place(u"회사").record(),
        EntryMaker(kCash, cash::kIncome, 70000, day(3))
            .Category(u"정산수입")
            .Memo(u"일반정산")
            .record(),
        EntryMaker(kCard, 0, 120000, day(4))
            .Category(u"식비")
            .Place(u"마트")
            .Card(u"삼성")
            .Instalments(3)
            .record(),
        EntryMaker(kCard, 0, 60000, day(4))
            .Category(u"식비")
            .Place(u"무이자")
            .Card(u"삼성")
            .Instalments(3 | 0x80)
            .record(),
        EntryMaker(kCard, 0, 1500, day(4))
            .Category(u"교통비")
            .Place(u"버스")
            .Card(u"체크")
            .record(),
        EntryMaker(kCard, 0, 100000, day(5)).Category(u"현금서비스").Card(u"삼성").record(),
        EntryMaker(kCard, 0, 30000, day(5))
            .Category(u"식비")
            .Place(u"병원")
            .Card(u"삼성")
            .Cancelled()
            .record(),
        EntryMaker(kCard, 0, 8000, day(5))
            .Category(u"식비")
            .Place(u"취소 체크")
            .Card(u"체크")
            .Cancelled()
            .record(),
        EntryMaker(kAccount, account::kDeposit, 2000000, day(6))
            .Category(u"급여")
            .Account(u"국민")
            .Memo(u"월급")
            .record(),
        EntryMaker(kAccount, account::kWithdrawal, 300000, day(7))
            .Category(u"현금출금")
            .Account(u"국민")
            .Fee(500)
            .record(),
        EntryMaker(kAccount, account::kDeposit, 200000, day(8))
            .Category(u"현금입금")
            .Account(u"신한")
            .Fee(1000)
            .record(),
        EntryMaker(kAccount, account::kTransfer, 500000, day(9))
            .Category(u"계좌간이체")
            .Account(u"국민")
            .ToAccount(u"신한")
            .Fee(500)
            .record(),
        EntryMaker(kAccount, account::kWithdrawal, 40000, day(10))
            .Category(u"카드결제")
            .Account(u"국민")
            .Memo(u"삼성 결제")
            .record(),
        EntryMaker(kAccount, account::kWithdrawal, -200, day(10))
            .Category(u"카드수수료")
            .Account(u"국민")
            .Memo(u"삼성 수수료")
            .record(),
        EntryMaker(kAccount, account::kWithdrawal, 12000, day(10))
            .Category(u"식비")
            .Account(u"국민")
            .Fee(800)
            .record(),
        EntryMaker(kLoan, loan::kLend, 100000, day(11))
            .Counterpart(u"철수")
            .Memo(u"이사 비용")
            .record(),
        EntryMaker(kLoan, loan::kBorrow, 200000, day(12))
            .Counterpart(u"영희:A  [x]")
            .Medium(loan::kByAccount)
            .Account(u"신한")
            .Fee(300)
            .record(),
        EntryMaker(kLoan, loan::kLend, 50000, day(13))
            .Counterpart(u"민수")
            .Medium(loan::kInKind)
            .Memo(u"노트북")
            .record(),
        EntryMaker(kLoan, loan::kCollect, 40000, day(14))
            .Counterpart(u"철수")
            .Memo(u"11/11 철수 100,000")
            .record(),
        EntryMaker(kLoan, loan::kRepay, 100000, day(15))
            .Counterpart(u"영희:A  [x]")
            .Medium(loan::kByAccount)
            .Account(u"신한")
            .Memo(u"11/12 영희:A  [x] 200,000")
            .record(),
        EntryMaker(kLoan, loan::kBorrow, 30000, day(15))
            .Counterpart(u"동생")
            .Medium(loan::kInKind)
            .record(),
        EntryMaker(kLoan, loan::kRepay, 30000, day(16))
            .Counterpart(u"동생")
            .Medium(loan::kInKind)
            .Memo(u"11/15 동생 30,000")
            .Settled(1)
            .record(),
        EntryMaker(kAccount, account::kWithdrawal, 7000, day(17))
            .Category(u"식비")
            .Account(u"없는계좌")
            .record(),
        EntryMaker(kCard, 0, 9000, day(17))
            .Category(u"식비")
            .Place(u"x")
            .Card(u"없는카드")
            .record(),
        EntryMaker(kAccount, account::kReset, 1500000, day(18))
            .Category(u"계좌정산")
            .Account(u"신한")
            .record(),
        EntryMaker(kAccount, account::kDeposit, 25000, day(19))
            .Category(u"정산수입")
            .Account(u"국민")
            .Memo(u"일반정산")
            .record(),
        EntryMaker(kCash, cash::kExpense, 3000, day(20))
            .Category(u"정산지출")
            .Memo(u"일반정산")
            .record(),
        EntryMaker(kCash, cash::kIncome, 20000, day(21))
            .Category(u"정산수입")
            .Place(u"내지갑")
            .Memo(u"초기정산")
            .record(),
        EntryMaker(kCash, cash::kExpense, 2500, day(22))
            .Category(u"교통비")
            .Place(u"(택시) * ! ;")
            .record(),
    };
    for (const DatRecord& e : entries) l.entries.push_back(e);
    return l;
}

TEST_F(CliJournalTest, EveryKindGivesOurBalancesAndCategorySums) {
    WriteLedger(EveryKind());
    // Kept to show at the end that neither the exports nor the many queries wrote to the ledger.
    const std::vector<std::uint8_t> ledger = test::ReadBytes(DataFile());
    const fs::path journal = Export({}, "all");
    ExpectAccepted(journal);
    std::vector<Date> days;
    for (int d = 1; d <= 30; ++d) days.push_back({2026, 11, d});
    ExpectBalances(journal, "-D", {2026, 11, 1}, {2026, 12, 1}, days);
    // The whole month, a stretch inside it, and a single day whose start and end are the same.
    ExpectCategories(journal, {{{2026, 11, 1}, {2026, 11, 30}},
                               {{2026, 11, 4}, {2026, 11, 10}},
                               {{2026, 11, 17}, {2026, 11, 17}}});
    // The first date cuts the month after November 10; the second takes in everything.
    ExpectLedgerAgrees(journal, {2026, 11, 11});
    ExpectLedgerAgrees(journal, {2026, 12, 1});

    // A period: the opening brings every balance to its start, so the figures inside it are
    // the whole ledger's.
    const fs::path period = Export({"--from", "2026-11-08", "--to", "2026-11-19"}, "period");
    ExpectAccepted(period);
    std::vector<Date> inside;
    for (int d = 8; d <= 19; ++d) inside.push_back({2026, 11, d});
    // balances --at works from the whole ledger while this journal holds twelve days, so the
    // figures agree only if the opening carries what happened before November 8.
    ExpectBalances(period, "-D", {2026, 11, 8}, {2026, 11, 20}, inside);
    // An opening booked to income or expense accounts within the period would show up here as a
    // wrong category sum.
    ExpectCategories(period, {{{2026, 11, 8}, {2026, 11, 19}}});
    // The ledger is only read.
    EXPECT_EQ(test::ReadBytes(DataFile()), ledger);
}

// 20,000 entries of every kind over almost three years, from a fixed seed.
LedgerCollections Generated() {
    LedgerCollections l;
    l.incomeCategories.names = {u"급여", u"수당", u"정산수입", u"기타수입"};
    l.expenseCategories.names = {u"식비", u"교통비", u"의료비", u"정산지출", u"기타지출"};
    l.accounts = {test::MakeAccount(u"국민", 0, 1), test::MakeAccount(u"우리", 0, 1),
                  test::MakeAccount(u"저축", 0, 0)};
    l.cards = {test::MakeCard(u"삼성", 0, 14, 28, 27, 16, 15, u"국민"),
               test::MakeCard(u"현대", 0, 30, 1, 30, 1, 30, u"우리"),
               test::MakeCard(u"체크", 1, 1, 15, 14, 3, 2, u"우리")};
    // The standard fixes the sequence of mt19937, so the ledger is the same with every standard
    // library. The remainder in pick keeps it so; the results of the library's distributions are
    // left to each implementation. Adding, removing or moving a pick changes everything generated
    // after it.
    std::mt19937 random(20261219);
    // Gives 0 to n - 1; n must be above zero.
    const auto pick = [&](int n) { return int(random() % unsigned(n)); };
    const std::u16string accounts[] = {u"국민", u"우리", u"저축"};
    const std::u16string cards[] = {u"삼성", u"현대", u"체크"};
    const std::u16string expenses[] = {u"식비", u"교통비", u"의료비", u"기타지출"};
    const std::u16string people[] = {u"철수", u"영희", u"민수"};
    using test::EntryMaker;
    for (int i = 0; i < 20000; ++i) {
        // Twenty entries share a day, so 20000 entries cover 1000 days: entry 0 falls on
        // 2024-01-01 and the last on 2026-09-26. The day number grows far past the end of January
        // and NormalizeDate carries it into later months and years.
        const Date date = NormalizeDate(2024, 1, 1 + i / 20);
        // Multiples of 100 from 100 to 300000, so the divisions by 10 further down leave no
        // remainder.
        const int amount = 100 * (1 + pick(3000));
        // One of 2000 successive Hangul syllables, each a single UTF-16 unit. It is drawn for
        // every entry, even though only the default case uses the memo.
        const std::u16string memo = u"메모 " + std::u16string(1, char16_t(u'가' + pick(2000)));
        // Only a starting value: every case below assigns a complete entry.
        EntryMaker e(kCash, cash::kExpense, amount, date);
        // The cases 0 to 8 get one sixteenth of the entries each, and the default case the other
        // seven sixteenths, so cash expenses dominate.
        switch (pick(16)) {
            case 0:
                e = EntryMaker(kCash, cash::kIncome, amount * 10, date).Category(u"급여");
                break;
            case 1:
                // About a quarter of the purchases get 1 to 12 instalments, and about one in
                // twenty is cancelled.
                e = EntryMaker(kCard, 0, amount, date)
                        .Category(expenses[pick(4)])
                        .Card(cards[pick(3)])
                        .Instalments(pick(4) == 0 ? 1 + pick(12) : 0)
                        .Cancelled(pick(20) == 0 ? 1 : 0);
                break;
            case 2:
                // Drawn from the first two cards only, which leaves out the check card.
                e = EntryMaker(kCard, 0, amount, date).Category(u"현금서비스").Card(cards[pick(2)]);
                break;
            case 3:
                e = EntryMaker(kAccount, account::kDeposit, amount * 5, date)
                        .Category(pick(2) ? u"수당" : u"현금입금")
                        .Account(accounts[pick(3)])
                        .Fee(pick(3) * 500);
                break;
            case 4:
                e = EntryMaker(kAccount, account::kWithdrawal, amount, date)
                        .Category(pick(2) ? expenses[pick(4)] : std::u16string(u"현금출금"))
                        .Account(accounts[pick(3)])
                        .Fee(pick(3) * 500);
                break;
            case 5: {
                // One number picks both the card and the account, so that each card is paid from
                // the account it is registered with: 삼성 from 국민 and 현대 from 우리. The order of the
                // two arrays has to keep these pairs.
                const int card = pick(2);
                e = EntryMaker(kAccount, account::kWithdrawal, amount * 3, date)
                        .Category(u"카드결제")
                        .Account(accounts[card])
                        .Memo(cards[card] + u" 결제");
                break;
            }
            case 6:
                // Both accounts are drawn from the same three, so some transfers lead from an
                // account to itself.
                e = EntryMaker(kAccount, account::kTransfer, amount, date)
                        .Category(u"계좌간이체")
                        .Account(accounts[pick(3)])
                        .ToAccount(accounts[pick(3)])
                        .Fee(pick(2) * 300);
                break;
            case 7:
                // Roughly 1250 entries reach this case, and about 30 of them become resets. A
                // reset replaces the account's balance, so frequent ones would wipe out earlier
                // differences before a month's end could show them. Half of the remaining card
                // fees are negative and put money back.
                if (pick(40) == 0) {
                    e = EntryMaker(kAccount, account::kReset, amount * 100, date)
                            .Category(u"계좌정산")
                            .Account(accounts[pick(3)]);
                } else if (pick(40) == 0) {
                    e = EntryMaker(kCash, cash::kIncome, amount * 10, date)
                            .Category(u"정산수입")
                            .Place(u"내지갑")
                            .Memo(u"초기정산");
                } else {
                    e = EntryMaker(kAccount, account::kWithdrawal, pick(2) ? amount : -amount / 10,
                                   date)
                            .Category(u"카드수수료")
                            .Account(accounts[0])
                            .Memo(u"삼성 수수료");
                }
                break;
            case 8: {
                const int sub = pick(4);
                // Held in a variable because the account and the fee depend on it, and another
                // pick would give another number. Only a loan through an account gets an account
                // and possibly a fee.
                const int medium = pick(3);
                e = EntryMaker(kLoan, sub, amount, date)
                        .Counterpart(people[pick(3)])
                        .Medium(medium)
                        .Account(medium == loan::kByAccount ? accounts[pick(3)] : std::u16string())
                        .Fee(medium == loan::kByAccount ? pick(2) * 200 : 0);
                break;
            }
            default:
                e = EntryMaker(kCash, cash::kExpense, amount / 10 + 100, date)
                        .Category(expenses[pick(4)])
                        .Place(u"가게")
                        .Memo(memo);
                break;
        }
        l.entries.push_back(e.record());
    }
    return l;
}

TEST_F(CliJournalTest, AGeneratedLedgerGivesOurFiguresEveryMonth) {
    WriteLedger(Generated());
    const fs::path journal = Export({}, "generated");
    ExpectAccepted(journal);
    std::vector<Date> monthEnds;
    std::vector<std::pair<Date, Date>> months;
    // January 2024 to October 2026. The entries end in September, so the last month tests balances
    // that merely carry over and a month without category sums.
    for (int m = 0; m < 34; ++m) {
        // Month numbers run past 12: with m = 12 this is month 13 of 2024, meaning January 2025.
        // Day 0 of the following month gives the last day of this one, leap years included.
        const Date first = NormalizeDate(2024, 1 + m, 1);
        const Date last = NormalizeDate(2024, 2 + m, 0);
        monthEnds.push_back(last);
        months.push_back({first, last});
    }
    ExpectBalances(journal, "-M", {2024, 1, 1}, NormalizeDate(2024, 35, 1), monthEnds);
    // Asking for months in one report is possible because these periods are whole months that
    // follow each other.
    ExpectCategories(journal, months, "-M");
    ExpectLedgerAgrees(journal, {2025, 6, 1});
    // Later than the last entry, so the whole ledger is compared.
    ExpectLedgerAgrees(journal, {2027, 1, 1});
}

// RFC 4180 records: fields quoted with doubled quotes, line breaks inside quotes kept.
std::vector<std::vector<std::string>> CsvRecords(std::string_view text) {
    // A byte order mark left in place would become part of the first heading.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    // Starts with one open record, so that records.back() is valid from the first character on.
    std::vector<std::vector<std::string>> records(1);
    std::string field;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // This has to be tested before the closing quote. In "a""b" the second quote is
            // followed by another, so one quote is kept, the index skips its twin and the field
            // goes on, giving a"b.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            records.back().push_back(field);
            field.clear();
        } else if (c == '\n' || c == '\r') {
            // CR and LF together are one line break; without the skip each such line would be
            // followed by an extra record.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            records.back().push_back(field);
            field.clear();
            records.emplace_back();
        } else {
            field += c;
        }
    }
    // Text that ends without a line break still has its last field pending. The second condition
    // keeps an empty last field: "a," gives two cells.
    if (!field.empty() || !records.back().empty()) records.back().push_back(field);
    // A final line break has already opened a record that nothing followed.
    if (records.back().empty()) records.pop_back();
    return records;
}

using CliCsvTest = test::CliFixture;

TEST_F(CliCsvTest, ReadsBackInASpreadsheetProgramToTheSameCells) {
    if (!Installed("ssconvert")) GTEST_SKIP() << "ssconvert (gnumeric) is not installed";
    LedgerCollections l = EveryKind();
    // Adds blanks at both ends, a comma, quotes and a line break within one entry. It goes last so
    // that the final checks find it with back().
    l.entries.push_back(test::EntryMaker(kCash, cash::kExpense, 1200, {2026, 11, 30})
                            .Category(u"식비")
                            .Place(u" 앞뒤 공백 ")
                            .Memo(u"쉼표, \"따옴표\"\n줄바꿈")
                            .record());
    WriteLedger(l);
    const fs::path csv = home_ / "entries.csv";
    const CliRun run = Cli({"export", "--format", "csv", "-o", csv.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const fs::path read = home_ / "read.csv";
    int status = -1;
    const std::string said =
        Output("ssconvert '" + csv.string() + "' '" + read.string() + "' 2>&1", &status);
    ASSERT_EQ(status, 0) << said;
    // Both files go through the same parser, so only their cells are compared and not their style
    // of quoting.
    const auto ours = CsvRecords(test::ReadText(csv));
    const auto theirs = CsvRecords(test::ReadText(read));
    // One row for the headings and one for each entry, cancelled ones included.
    ASSERT_EQ(ours.size(), l.entries.size() + 1);
    ASSERT_EQ(theirs.size(), ours.size());
    for (std::size_t row = 0; row < ours.size(); ++row) {
        SCOPED_TRACE(row);
        ASSERT_EQ(theirs[row].size(), ours[row].size());
        for (std::size_t column = 0; column < ours[row].size(); ++column) {
            std::string expected = ours[row][column];
            // The two date columns are read as dates, which it writes with slashes.
            if (row > 0 && (ours[0][column] == "date" || ours[0][column] == "billDate"))
                std::replace(expected.begin(), expected.end(), '-', '/');
            EXPECT_EQ(theirs[row][column], expected) << ours[0][column];
        }
    }
    // The loop only shows that both files agree. These two lines check the exported text against
    // the entry itself, which would also reveal a blank or quote lost in the export.
    EXPECT_EQ(ours.back()[5], "쉼표, \"따옴표\"\n줄바꿈");
    EXPECT_EQ(ours.back()[4], " 앞뒤 공백 ");
}

struct OfxRead {
    int status = -1;
    std::int64_t balance = 0;
    std::string currency;
    std::vector<std::vector<std::string>> transactions;  // date, amount, fitid, name, memo
};

// What libofx makes of the file (its leaks are its own: not checked here).
OfxRead ReadOfx(const fs::path& file) {
    OfxRead read;
#ifdef KOVARIN_OFX_READ
    // The macro has to be a string literal, because it is joined to its neighbours at compile
    // time. Error output is discarded, so only the program's result lines are parsed; its exit
    // status goes into read.status.
    std::istringstream lines(Output(
        "ASAN_OPTIONS=detect_leaks=0 '" KOVARIN_OFX_READ "' '" + file.string() + "' 2>/dev/null",
        &read.status));
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> cells;
        std::istringstream fields(line);
        for (std::string cell; std::getline(fields, cell, '\t');) cells.push_back(cell);
        // A line starting with B gives the closing balance and the currency, and one starting with
        // T gives a transaction. Anything else is ignored.
        if (cells.size() >= 3 && cells[0] == "B") {
            read.balance = std::stoll(cells[1]);
            read.currency = cells[2];
        } else if (cells.size() >= 4 && cells[0] == "T") {
            cells.erase(cells.begin());
            // getline yields no cell after a final tab, so an empty memo is simply missing.
            // Filling up to five lets the tests index every field.
            cells.resize(5);
            read.transactions.push_back(cells);
        }
    }
#else
    (void)file;
#endif
    return read;
}

using CliOfxTest = test::CliFixture;

TEST_F(CliOfxTest, StatementsReadBackWithTheirAmountsDatesAndClosingBalance) {
#ifndef KOVARIN_OFX_READ
    GTEST_SKIP() << "libofx is not installed (scripts/test.sh installs libofx-dev)";
#endif
    WriteLedger(EveryKind());
    struct Case {
        const char* name;
        std::vector<std::string> options;
        // Compared as a list, so the order within a day counts too.
        std::vector<std::pair<std::string, std::int64_t>> transactions;  // date, amount
        std::int64_t balance;
    };
    // A fee goes into the same amount as its entry: withdrawing 300000 with a fee of 500 gives
    // -300500, and depositing 200000 with a fee of 1000 gives 199000. A withdrawal of -200 comes
    // out as 200. For a period the closing balance includes what came before it: 199000 + 500000 +
    // 199700 - 100000 = 798700. The reset to 1500000 is stated as the difference, 701300.
    // Cancelled purchases do not appear.
    const Case cases[] = {
        {"an account",
         {"--account", "국민"},
         {{"2026-11-01", 1000000},
          {"2026-11-04", -1500},
          {"2026-11-06", 2000000},
          {"2026-11-07", -300500},
          {"2026-11-09", -500500},
          {"2026-11-10", -40000},
          {"2026-11-10", 200},
          {"2026-11-10", -12800},
          {"2026-11-19", 25000}},
         2169900},
        {"an account in a period",
         {"--account", "신한", "--from", "2026-11-09", "--to", "2026-11-17"},
         {{"2026-11-09", 500000}, {"2026-11-12", 199700}, {"2026-11-15", -100000}},
         798700},
        {"a reset sets the balance",
         {"--account", "신한", "--to", "2026-11-18"},
         {{"2026-11-08", 199000},
          {"2026-11-09", 500000},
          {"2026-11-12", 199700},
          {"2026-11-15", -100000},
          {"2026-11-18", 701300}},
         1500000},
        {"a credit card: purchases and cash service raise its debt, the payment lowers it",
         {"--card", "삼성"},
         {{"2026-11-04", -120000},
          {"2026-11-04", -60000},
          {"2026-11-05", -100000},
          {"2026-11-10", 40000}},
         -240000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes to the same path, so from the second one on the file is already there
        // when the export runs with --force.
        const fs::path file = home_ / "statement.ofx";
        std::vector<std::string> args = {"export",  "--format", "ofx",
                                         "--force", "-o",       file.string()};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const CliRun run = Cli(args);
        ASSERT_EQ(run.status, 0) << run.err;
        const OfxRead read = ReadOfx(file);
        ASSERT_EQ(read.status, 0);
        EXPECT_EQ(read.currency, "KRW");
        EXPECT_EQ(read.balance, c.balance);
        std::vector<std::pair<std::string, std::int64_t>> seen;
        // stoll stops at a decimal point, so an amount written with decimals is compared by its
        // whole won.
        for (const auto& t : read.transactions) seen.push_back({t[0], std::stoll(t[1])});
        EXPECT_EQ(seen, c.transactions);
    }
    // The closing balance is the one kovarin-cli gives for that day.
    const CliRun balances = Cli({"balances", "--at", "2026-11-17", "--json"});
    ASSERT_EQ(balances.status, 0) << balances.err;
    // Index 1 is 신한, and the date is the last day of the second case.
    EXPECT_EQ(nlohmann::json::parse(balances.out)["accounts"][1]["balance"], 798700);

    // Refused: nothing to state, or a check card (its purchases are its account's).
    for (const std::vector<std::string>& refused :
         {std::vector<std::string>{"--account", "없는계좌"},
          {"--card", "체크"},
          {"--card", "없는카드"}}) {
        std::vector<std::string> args = {"export", "--format", "ofx", "-o", "-"};
        args.insert(args.end(), refused.begin(), refused.end());
        const CliRun run = Cli(args);
        EXPECT_EQ(run.status, 1) << refused[1];
        // The statement was to go to standard output, so an empty one shows that the refusal came
        // before anything was written.
        EXPECT_TRUE(run.out.empty());
    }
}

TEST_F(CliOfxTest, AnEntrysIdStaysAcrossExports) {
#ifndef KOVARIN_OFX_READ
    GTEST_SKIP() << "libofx is not installed (scripts/test.sh installs libofx-dev)";
#endif
    LedgerCollections l = EveryKind();
    WriteLedger(l);
    const fs::path file = home_ / "statement.ofx";
    ASSERT_EQ(Cli({"export", "--format", "ofx", "--account", "국민", "-o", file.string()}).status,
              0);
    const OfxRead before = ReadOfx(file);
    std::set<std::string> ids;
    // Field 2 is the transaction's id.
    for (const auto& t : before.transactions) ids.insert(t[2]);
    EXPECT_EQ(ids.size(), before.transactions.size()) << "one id per entry";

    // An earlier entry of the account and an identical twin of a later one: the ids of the
    // entries that were there stay theirs.
    auto it = l.entries.begin();
    // Goes right behind the first entry, on the same day, and moves all later entries by one. An
    // id made from an entry's position would change here.
    l.entries.insert(std::next(it),
                     test::EntryMaker(kAccount, account::kDeposit, 5000, {2026, 11, 1})
                         .Category(u"급여")
                         .Account(u"국민")
                         .record());
    // Taken as a copy, since the insertion below may move the entries and leave a reference
    // dangling.
    const DatRecord twin =
        *std::find_if(l.entries.begin(), l.entries.end(),
                      [](const DatRecord& e) { return FieldText(e.memo) == u"월급"; });
    // The twin lands behind the original and before the first entry of day 7, which keeps the day
    // order. All its fields equal the original's, so the content alone cannot tell the two apart.
    l.entries.insert(std::find_if(l.entries.begin(), l.entries.end(),
                                  [](const DatRecord& e) { return e.day == 7; }),
                     twin);
    WriteLedger(l);
    ASSERT_EQ(
        Cli({"export", "--format", "ofx", "--force", "--account", "국민", "-o", file.string()})
            .status,
        0);
    const OfxRead after = ReadOfx(file);
    ASSERT_EQ(after.transactions.size(), before.transactions.size() + 2);
    std::set<std::string> idsAfter;
    for (const auto& t : after.transactions) idsAfter.insert(t[2]);
    // The twin has to get an id of its own, although it matches the original in every field.
    EXPECT_EQ(idsAfter.size(), after.transactions.size());
    // Every old id must still be there; the two new entries may only add to them.
    for (const std::string& id : ids) EXPECT_TRUE(idsAfter.contains(id)) << id;
}

}  // namespace
}  // namespace kov
