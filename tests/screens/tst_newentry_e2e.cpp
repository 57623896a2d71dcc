// A month of a household's entries of every kind, made on the new-entry screen as the user
// makes them (forms typed into, buttons tapped, the card payment and account strips answered
// when they come up), then the same ledger read by kovarin-cli: its balances, category summary
// and card dues agree with what the screen showed and with the figures worked out by hand.
// And an entry made on the screen is stored as the same bytes as the same entry added with
// kovarin-cli.
#include <QCheckBox>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <functional>
#include <map>
#include <vector>

#include "NewEntryFixture.h"
#include "core/DataFile.h"
#include "entry/CCardInputDlg.h"
#include "entry/CCardPayDlg.h"
#include "entry/CCashInputDlg.h"
#include "entry/CFeeDlg.h"
#include "entry/CLoanInputDlg.h"
#include "entry/CPBInputDlg.h"
#include "model/NewEntryTotals.h"

using namespace kov;
using namespace kov::ui;
using namespace kov::ui::test;

namespace {

constexpr std::size_t kRecordSize = sizeof(DatRecord);
static_assert(kRecordSize == 260);

// What one step of the month does to the figures the screen keeps, worked out by hand.
struct Effect {
    std::int64_t income = 0;   // this month's income
    std::int64_t expense = 0;  // this month's expense
    std::int64_t wallet = 0;
    std::int64_t kb = 0;  // 국민
    std::int64_t sh = 0;  // 신한
    std::int64_t unpaid = 0;
    int entries = 1;  // entries the step adds to the ledger
};

struct Figures {
    std::int64_t income = 0, expense = 0, wallet = 0, kb = 0, sh = 0, unpaid = 0;
    int entries = 0;
    void Add(const Effect& e) {
        income += e.income;
        expense += e.expense;
        wallet += e.wallet;
        kb += e.kb;
        sh += e.sh;
        unpaid += e.unpaid;
        entries += e.entries;
    }
};

// The month's category summary by hand: every node not named here holds nothing.
struct CategoryFigure {
    const char16_t* name;
    bool isExpense;
    std::int64_t sum;
    int count;
};
const CategoryFigure kMayCategories[] = {
    {u"급여", false, 2'500'000, 1},    {u"부업소득", false, 50'000, 1},
    {u"식비", true, 44'000, 2},  // cash 6,000 and the check card's 38,000
    {u"의료비", true, 45'000, 1},      {u"교통비", true, 8'500, 1},
    {u"제품구입비", true, 400'000, 1}, {u"경조비", true, 50'000, 1},
    {u"여가비", true, 24'000, 1},      {u"정산지출", true, 5'500, 1},
    {u"카드수수료", true, 300, 1},    // charged 45,300 for a 45,000 bill
    {u"은행수수료", true, 2'000, 3},  // withdrawal 1,000, transfer 500, repayment 500
};

// The month's end as the hand reckons it (the table of steps sums to the same).
constexpr std::int64_t kMonthIncome = 2'550'000;
constexpr std::int64_t kMonthExpense = 579'300;
constexpr std::int64_t kWallet = 170'000;
constexpr std::int64_t kKb = 2'953'200;
constexpr std::int64_t kSh = 661'500;
constexpr std::int64_t kTotal = kWallet + kKb + kSh;  // both accounts count in the total
// The June bill: the first of three interest-free shares of 400,000 (with the remainder) and
// the 24,000 lump sum; the May bill is paid (its day is before today).
constexpr std::int64_t kUnpaid = 133'334 + 24'000;

QString Q(const char16_t* text) { return QString::fromUtf16(text); }

// The item of combo id whose text is text, picked as the user picks it.
void SelectText(CDialog* dialog, int id, const QString& text) {
    auto* combo = dialog->Control<QComboBox>(id);
    QVERIFY2(combo != nullptr, qPrintable(QStringLiteral("no combo %1").arg(id)));
    const int index = combo->findText(text);
    QVERIFY2(index >= 0, qPrintable(QStringLiteral("combo %1 has no %2").arg(id).arg(text)));
    QVERIFY2(PickCombo(dialog, id, index), qPrintable(text));
}

QStringList ComboItems(CDialog* dialog, int id) {
    QStringList items;
    if (auto* combo = dialog->Control<QComboBox>(id))
        for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    return items;
}

struct CliRun {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// kovarin-cli as a separate process with home as its XDG folders.
CliRun RunCli(const std::filesystem::path& home, const QStringList& args,
              const QByteArray& input = {}) {
    QProcess cli;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), QString::fromStdString(home.string()));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"),
               QString::fromStdString((home / "config").string()));
    env.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString((home / "data").string()));
    cli.setProcessEnvironment(env);
    cli.start(QString::fromUtf8(KOVARIN_CLI_PATH), args);
    if (!cli.waitForStarted()) return {};
    cli.write(input);
    cli.closeWriteChannel();
    if (!cli.waitForFinished(30000)) return {};
    return {cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1,
            cli.readAllStandardOutput(), cli.readAllStandardError()};
}

QJsonObject JsonObject(const QByteArray& text) { return QJsonDocument::fromJson(text).object(); }
std::int64_t Int(const QJsonValue& value) { return value.toInteger(); }

std::vector<std::uint8_t> LastRecord(const std::vector<std::uint8_t>& file) {
    if (file.size() < kRecordSize) return {};
    return {file.end() - std::ptrdiff_t(kRecordSize), file.end()};
}

}  // namespace

class NewEntryEndToEndTest : public QObject, protected NewEntryFixture {
    Q_OBJECT

private:
    // Today 2006-05-28 (a Sunday), noon, on a fresh folder.
    bool StartAtMonthEnd() { return StartApp({2006, 5, 28, 12, 0, 0}) == 0 && ShowFrame(); }

    // The page of tab, tapped, with date typed into its date field; null when there is none.
    static CEntryPage* OpenPage(CNewEntryDlg& screen, int tab, const QString& date) {
        CEntryPage* page = Tap(screen, tab);
        if (page == nullptr) {
            QTest::qFail("no page on that tab", __FILE__, __LINE__);
            return nullptr;
        }
        TypeOver(page, CDialog::IdOf(page->dateField()), date);
        return page;
    }

    // The strip of an account movement of the loan page, answered when it comes up.
    static void AnswerFeeStrip(const QString& account, const QString& fee) {
        CDialog::SetStartHook([account, fee](CDialog* strip) {
            if (strip->dialogId() != 248) return;
            SelectText(strip, CFeeDlg::kAccountList, account);
            if (!fee.isEmpty()) TypeOver(strip, CFeeDlg::kFeeField, fee);
            ClickId(strip, CFeeDlg::kConfirmButton);
        });
    }

    // Cash page: 수입 or 지출.
    void Cash(CNewEntryDlg& screen, const QString& date, const QString& kind,
              const QString& category, const QString& place, const QString& memo,
              const QString& amount) {
        CEntryPage* page = OpenPage(screen, kCashTab, date);
        if (page == nullptr) return;
        SelectText(page, CCashInputDlg::kKindList, kind);
        SelectText(page, CCashInputDlg::kCategoryList, category);
        TypeOver(page, CCashInputDlg::kPlaceList, place);
        TypeOver(page, CCashInputDlg::kMemoList, memo);
        TypeOver(page, CCashInputDlg::kAmountField, amount);
        Register(page);
    }

    // Cash page: 정산, 초기정산 or 일반정산, with the cash counted in the wallet.
    void SettleWallet(CNewEntryDlg& screen, const QString& date, const QString& settlement,
                      const QString& counted) {
        CEntryPage* page = OpenPage(screen, kCashTab, date);
        if (page == nullptr) return;
        SelectText(page, CCashInputDlg::kKindList, QStringLiteral("정산"));
        SelectText(page, CCashInputDlg::kCategoryList, settlement);
        TypeOver(page, CCashInputDlg::kAmountField, counted);
        Register(page);
    }

    void Card(CNewEntryDlg& screen, const QString& date, const QString& card,
              const QString& category, const QString& place, const QString& memo,
              const QString& amount, const QString& months) {
        CEntryPage* page = OpenPage(screen, kCardTab, date);
        if (page == nullptr) return;
        SelectText(page, CCardInputDlg::kCardList, card);
        SelectText(page, CCardInputDlg::kCategoryList, category);
        TypeOver(page, CCardInputDlg::kPlaceList, place);
        TypeOver(page, CCardInputDlg::kMemoList, memo);
        TypeOver(page, CCardInputDlg::kAmountField, amount);
        SelectText(page, CCardInputDlg::kInstalmentList, months);
        Register(page);
    }

    // Account page: 입금, 출금 or 이체 (then to names the second account).
    void Account(CNewEntryDlg& screen, const QString& date, const QString& kind,
                 const QString& category, const QString& account, const QString& to,
                 const QString& memo, const QString& fee, const QString& amount) {
        CEntryPage* page = OpenPage(screen, kAccountTab, date);
        if (page == nullptr) return;
        SelectText(page, CPBInputDlg::kKindList, kind);
        SelectText(page, CPBInputDlg::kCategoryList, category);
        SelectText(page, CPBInputDlg::kAccountList, account);
        if (!to.isEmpty()) SelectText(page, CPBInputDlg::kToAccountList, to);
        if (!memo.isEmpty()) TypeOver(page, CPBInputDlg::kMemoList, memo);
        if (!fee.isEmpty()) TypeOver(page, CPBInputDlg::kFeeField, fee);
        TypeOver(page, CPBInputDlg::kAmountField, amount);
        Register(page);
    }

    // 결제 on the account page: the bill item picked, paid on date, charged as typed.
    void PayCard(CNewEntryDlg& screen, const QString& item, const QString& date,
                 const QString& charged, QStringList& offered, QString& fee) {
        CEntryPage* page = Tap(screen, kAccountTab);
        QVERIFY(page != nullptr);
        CDialog::SetStartHook([&](CDialog* pay) {
            if (pay->dialogId() != 424) return;
            offered = ComboItems(pay, CCardPayDlg::kPaymentList);
            SelectText(pay, CCardPayDlg::kPaymentList, item);
            TypeOver(pay, CCardPayDlg::kDateField, date);
            TypeOver(pay, CCardPayDlg::kChargedField, charged);
            TypeKeys(pay, Qt::Key_Right);  // leaving the field works the card fee out
            fee = pay->Control<QLineEdit>(CCardPayDlg::kFeeField)->text();
            ClickId(pay, CCardPayDlg::kRegisterButton);
        });
        QVERIFY(ClickId(page, CPBInputDlg::kPayCardsButton));
        CDialog::SetStartHook(nullptr);
    }

    // Loan page: 대출 or 차입; by account through the strip when account is given.
    void Lend(CNewEntryDlg& screen, const QString& date, const QString& kind, const QString& person,
              const QString& memo, const QString& amount, const QString& account = {}) {
        CEntryPage* page = OpenPage(screen, kLoanTab, date);
        if (page == nullptr) return;
        SelectText(page, CLoanInputDlg::kKindList, kind);
        if (!account.isEmpty()) {
            SelectText(page, CLoanInputDlg::kLendMedium, QStringLiteral("계좌"));
            AnswerFeeStrip(account, {});
            QVERIFY(ClickId(page, CLoanInputDlg::kDetail));
            CDialog::SetStartHook(nullptr);
        }
        TypeOver(page, CLoanInputDlg::kPerson, person);
        TypeOver(page, CLoanInputDlg::kMemo, memo);
        TypeOver(page, CLoanInputDlg::kAmount, amount);
        Register(page);
    }

    // Loan page: 회수 or 상환 of the open loan named loan; amount empty with completed: the
    // amount 대차 완료 puts in (shown in filled).
    void Settle(CNewEntryDlg& screen, const QString& date, const QString& kind, const QString& loan,
                bool completed, const QString& amount, const QString& account, const QString& fee,
                QString& filled) {
        CEntryPage* page = OpenPage(screen, kLoanTab, date);
        if (page == nullptr) return;
        SelectText(page, CLoanInputDlg::kKindList, kind);
        SelectText(page, CLoanInputDlg::kOpenLoans, loan);
        if (!account.isEmpty()) {
            SelectText(page, CLoanInputDlg::kSettleMedium, QStringLiteral("계좌"));
            AnswerFeeStrip(account, fee);
            QVERIFY(ClickId(page, CLoanInputDlg::kDetail));
            CDialog::SetStartHook(nullptr);
        }
        if (completed) {
            QVERIFY(ClickId(page, CLoanInputDlg::kCompleted));
            QVERIFY(page->Control<QCheckBox>(CLoanInputDlg::kCompleted)->isChecked());
        }
        filled = page->Control<QLineEdit>(CLoanInputDlg::kAmount)->text();
        if (!amount.isEmpty()) TypeOver(page, CLoanInputDlg::kAmount, amount);
        Register(page);
    }

    // What the screen shows, read before it closes.
    struct Shown {
        SummaryText line1, line2;
        std::int64_t income = 0, expense = 0, wallet = 0, total = 0, unpaid = 0, dueThisMonth = 0;
        OpenLoans lent, borrowed;
    };
    Shown Read(const CNewEntryDlg& screen) const {
        const NewEntryTotals& t = screen.totals();
        return {screen.summaryLine(1),
                screen.summaryLine(2),
                t.monthIncome(),
                t.monthExpense(),
                t.walletBalance(),
                t.totalBalance(),
                t.cardUnpaid(),
                t.cardDueThisMonth(),
                NewEntryTotals::LentLoans(*app_),
                NewEntryTotals::BorrowedLoans(*app_)};
    }

    // A folder for kovarin-cli's XDG folders whose settings file is the one the app used.
    std::filesystem::path CliHome() const {
        const std::filesystem::path home = dir_->path() / "home";
        std::filesystem::create_directories(home / "config" / "Kovarin");
        std::error_code ec;
        std::filesystem::create_symlink(RegistryFile(),
                                        home / "config" / "Kovarin" / "registry.reg", ec);
        return home;
    }

private slots:
    void cleanup() {
        CDialog::SetStartHook(nullptr);
        Close();
    }

    void monthOnTheScreenAgreesWithTheCli() {
        QVERIFY(StartAtMonthEnd());
        AddAccountsAndCards();  // 국민 1,000,000 and 신한 300,000; 현대 credit, 우리 check on 신한
        const std::int64_t kbStart = Balance(u"국민");
        const std::int64_t shStart = Balance(u"신한");

        QStringList payItems;
        QString payFee;
        QString collectFilled;
        QString repayFilled;
        using S = CNewEntryDlg;
        struct Step {
            const char* what;
            std::function<void(S&)> enter;
            Effect effect;
        };
        // In the order the user enters them; the effects as the hand works them out.
        const std::vector<Step> steps = {
            {"초기정산: 150,000 in the wallet at the start",
             [&](S& s) { SettleWallet(s, "2006/05/01", "초기정산", "150000"); },
             {.wallet = 150'000}},
            {"salary paid into 국민",
             [&](S& s) {
                 Account(s, "2006/05/02", "입금", "급여", "국민", {}, "5월 급여", {}, "2500000");
             },
             {.income = 2'500'000, .kb = 2'500'000}},
            {"cash lunch",
             [&](S& s) { Cash(s, "2006/05/03", "지출", "식비", "김밥천국", "점심", "6000"); },
             {.expense = 6'000, .wallet = -6'000}},
            {"credit card, lump sum, billed on 05/25",
             [&](S& s) {
                 Card(s, "2006/05/03", "현대", "의료비", "서울치과", "치과 진료", "45000", "1");
             },
             {.expense = 45'000}},
            {"100,000 lent in cash",
             [&](S& s) { Lend(s, "2006/05/05", "대출", "김철수", "생활비", "100000"); },
             {.wallet = -100'000}},
            {"150,000 borrowed into 신한",
             [&](S& s) { Lend(s, "2006/05/08", "차입", "이영희", "이사 비용", "150000", "신한"); },
             {.sh = 150'000}},
            {"cash taxi",
             [&](S& s) { Cash(s, "2006/05/09", "지출", "교통비", "택시", "야근 귀가", "8500"); },
             {.expense = 8'500, .wallet = -8'500}},
            {"200,000 withdrawn from 국민, fee 1,000",
             [&](S& s) {
                 Account(s, "2006/05/10", "출금", "현금출금", "국민", {}, {}, "1000", "200000");
             },
             {.expense = 1'000, .wallet = 200'000, .kb = -201'000}},
            {"credit card, three interest-free instalments, the first on 06/25",
             [&](S& s) {
                 Card(s, "2006/05/12", "현대", "제품구입비", "전자랜드", "세탁기", "400000", "무3");
             },
             {.expense = 400'000, .unpaid = 133'334}},
            {"cash wedding gift",
             [&](S& s) { Cash(s, "2006/05/13", "지출", "경조비", "예식장", "친구 결혼", "50000"); },
             {.expense = 50'000, .wallet = -50'000}},
            {"cash income",
             [&](S& s) {
                 Cash(s, "2006/05/14", "수입", "부업소득", "중고장터", "자전거 판매", "50000");
             },
             {.income = 50'000, .wallet = 50'000}},
            {"check card: 신한 pays at once",
             [&](S& s) { Card(s, "2006/05/15", "우리", "식비", "마트", "장보기", "38000", "1"); },
             {.expense = 38'000, .sh = -38'000}},
            {"cash paid into 신한",
             [&](S& s) {
                 Account(s, "2006/05/16", "입금", "현금입금", "신한", {}, {}, {}, "100000");
             },
             {.wallet = -100'000, .sh = 100'000}},
            {"transfer 국민 to 신한, fee 500",
             [&](S& s) {
                 Account(s, "2006/05/18", "이체", "계좌간이체", "국민", "신한", {}, "500",
                         "300000");
             },
             {.expense = 500, .kb = -300'500, .sh = 300'000}},
            {"credit card, lump sum, billed on 06/25",
             [&](S& s) { Card(s, "2006/05/20", "현대", "여가비", "극장", "영화", "24000", "1"); },
             {.expense = 24'000, .unpaid = 24'000}},
            {"40,000 of the loan collected in cash, not completed",
             [&](S& s) {
                 Settle(s, "2006/05/22", "회수", "5/5 김철수 100,000", false, "40000", {}, {},
                        collectFilled);
             },
             {.wallet = 40'000}},
            {"the 45,000 May bill paid through 결제, 45,300 charged (card fee 300)",
             [&](S& s) {
                 PayCard(s, "05/25  현대  45,000원", "2006/05/25", "45300", payItems, payFee);
             },
             {.expense = 300, .kb = -45'300, .entries = 2}},
            {"the borrowed 150,000 repaid in full from 신한, fee 500 (대차 완료)",
             [&](S& s) {
                 Settle(s, "2006/05/26", "상환", "5/8 이영희 150,000", true, {}, "신한", "500",
                        repayFilled);
             },
             {.expense = 500, .sh = -150'500}},
            {"일반정산: 170,000 counted in the wallet, 175,500 by the book",
             [&](S& s) { SettleWallet(s, "2006/05/27", "일반정산", "170000"); },
             {.expense = 5'500, .wallet = -5'500}},
        };

        Figures expected{.kb = kbStart, .sh = shStart};
        Shown shown;
        CNewEntryDlg screen(*app_);
        RunScreen(screen, [&] {
            for (const Step& step : steps) {
                step.enter(screen);
                if (QTest::currentTestFailed()) return;
                QVERIFY2(script_.shown.empty(),
                         qPrintable(QString(step.what) + ": " + LastShown()));
                expected.Add(step.effect);
                // The running totals follow every entry as it is made.
                const NewEntryTotals& t = screen.totals();
                QVERIFY2(int(app_->entries.size()) == expected.entries, step.what);
                QVERIFY2(t.monthIncome() == expected.income, step.what);
                QVERIFY2(t.monthExpense() == expected.expense, step.what);
                QVERIFY2(t.walletBalance() == expected.wallet, step.what);
                QVERIFY2(Balance(u"국민") == expected.kb, step.what);
                QVERIFY2(Balance(u"신한") == expected.sh, step.what);
                QVERIFY2(t.totalBalance() == expected.wallet + expected.kb + expected.sh,
                         step.what);
                QVERIFY2(t.cardUnpaid() == expected.unpaid, step.what);
            }
            shown = Read(screen);
        });
        if (QTest::currentTestFailed()) return;

        // The table and the hand agree on the month's end.
        QCOMPARE(expected.income, kMonthIncome);
        QCOMPARE(expected.expense, kMonthExpense);
        QCOMPARE(expected.wallet, kWallet);
        QCOMPARE(expected.kb, kKb);
        QCOMPARE(expected.sh, kSh);
        QCOMPARE(expected.unpaid, kUnpaid);

        // What the forms and dialogs showed on the way.
        QCOMPARE(payItems, (QStringList{QStringLiteral("05/25  현대  45,000원"),
                                        QStringLiteral("06/25  현대  157,334원")}));
        QCOMPARE(payFee, QStringLiteral("300"));
        QCOMPARE(repayFilled, QStringLiteral("150,000"));  // the loan's full amount
        QCOMPARE(collectFilled, QString());                // nothing put in when not completed

        // The summary lines (defaults: this month's expense, the total balance) and the lines
        // under them.
        QCOMPARE(shown.line1.label, std::u16string(u"이번달 총지출"));
        QCOMPARE(shown.line1.amount, std::u16string(u"579,300 원"));
        QCOMPARE(shown.line2.label, std::u16string(u"현재 총잔액"));
        QCOMPARE(shown.line2.amount, std::u16string(u"3,784,700 원"));
        QCOMPARE(shown.income, kMonthIncome);
        QCOMPARE(shown.wallet, kWallet);
        QCOMPARE(shown.total, kTotal);
        QCOMPARE(shown.unpaid, kUnpaid);
        QCOMPARE(shown.dueThisMonth, std::int64_t(0));  // nothing left to pay in May
        QCOMPARE(shown.lent.count, 1);                  // collected in part: still open
        QCOMPARE(shown.lent.sum, std::int64_t(100'000));
        QCOMPARE(shown.borrowed.count, 0);  // repaid in full

        // Opened again, the screen works out from the ledger what it kept running.
        CNewEntryDlg again(*app_);
        Shown reopened;
        RunScreen(again, [&] { reopened = Read(again); });
        QCOMPARE(reopened.line1.amount, shown.line1.amount);
        QCOMPARE(reopened.line2.amount, shown.line2.amount);
        QCOMPARE(reopened.income, shown.income);
        QCOMPARE(reopened.expense, shown.expense);
        QCOMPARE(reopened.wallet, shown.wallet);
        QCOMPARE(reopened.total, shown.total);
        QCOMPARE(reopened.unpaid, shown.unpaid);
        QCOMPARE(reopened.lent.count, shown.lent.count);
        QCOMPARE(reopened.borrowed.count, shown.borrowed.count);

        // The program ends (the folder is free again); the command line reads what it left.
        app_->ShutDown();
        const std::filesystem::path home = CliHome();
        const QString data = QString::fromStdString(DataFolder().string());

        const CliRun balances = RunCli(home, {"--data", data, "balances", "--json"});
        QVERIFY2(balances.status == 0, balances.err.constData());
        const QJsonObject b = JsonObject(balances.out);
        QCOMPARE(Int(b["wallet"]), shown.wallet);
        QCOMPARE(Int(b["wallet"]), kWallet);
        std::map<QString, std::int64_t> accounts;
        for (const QJsonValue& a : b["accounts"].toArray())
            accounts[a["name"].toString()] = Int(a["balance"]);
        QCOMPARE(accounts, (std::map<QString, std::int64_t>{{"국민", kKb}, {"신한", kSh}}));
        QCOMPARE(Int(b["totalBalance"]), shown.total);
        QCOMPARE(Int(b["totalBalance"]), kTotal);
        QCOMPARE(Int(b["totalAssets"]), kTotal);

        const CliRun categories = RunCli(home, {"--data", data, "categories", "--from",
                                                "2006-05-01", "--to", "2006-05-31", "--json"});
        QVERIFY2(categories.status == 0, categories.err.constData());
        std::int64_t incomeSum = 0, expenseSum = 0;
        std::map<QString, std::pair<std::int64_t, int>> nodes;
        for (const QJsonValue& n : JsonObject(categories.out)["nodes"].toArray()) {
            const std::int64_t sum = Int(n["sum"]);
            (n["isExpense"].toBool() ? expenseSum : incomeSum) += sum;
            const QString key = (n["isExpense"].toBool() ? "-" : "+") + n["name"].toString();
            nodes[key] = {sum, n["count"].toInt()};
        }
        QVERIFY(!nodes.empty());
        for (const CategoryFigure& c : kMayCategories) {
            const QString key = (c.isExpense ? "-" : "+") + Q(c.name);
            QVERIFY2(nodes.count(key) == 1, qPrintable(key));
            QCOMPARE(nodes[key], std::make_pair(c.sum, c.count));
            nodes.erase(key);
        }
        for (const auto& [name, node] : nodes)
            QVERIFY2(node == std::make_pair(std::int64_t(0), 0), qPrintable(name));
        // Every income and expense of the month is in one category or the other fee node.
        QCOMPARE(incomeSum, shown.income);
        QCOMPARE(expenseSum, shown.expense);

        // The unpaid amount of the screen: the payments due after today up to the end of the
        // billing window (this month and the next).
        const CliRun due = RunCli(
            home, {"--data", data, "due", "--from", "2006-05-28", "--to", "2006-06-30", "--json"});
        QVERIFY2(due.status == 0, due.err.constData());
        QCOMPARE(Int(JsonObject(due.out)["due"]), shown.unpaid);

        // The stored ledger: every entry, the lend still open, the borrow completed.
        const CliRun list = RunCli(home, {"--data", data, "list", "--json"});
        QVERIFY2(list.status == 0, list.err.constData());
        int count = 0;
        std::map<QString, int> loanSettled;
        for (const QByteArray& line : list.out.split('\n')) {
            if (line.isEmpty()) continue;
            ++count;
            const QJsonObject e = JsonObject(line);
            if (e["kind"].toInt() == kLoan && e["subKind"].toInt() < 2)
                loanSettled[e["counterpart"].toString()] = e["settled"].toInt();
        }
        QCOMPARE(count, expected.entries);
        QCOMPARE(loanSettled, (std::map<QString, int>{{"김철수", 0}, {"이영희", 1}}));
    }

    void screenAndCliStoreTheSameRecord() {
        QVERIFY(StartAtMonthEnd());
        CNewEntryDlg screen(*app_);
        RunScreen(screen, [&] {
            Cash(screen, "2006/05/28", "지출", "식비", "분식집", "점심 김밥", "4500");
            QVERIFY2(script_.shown.empty(), qPrintable(LastShown()));
        });
        if (QTest::currentTestFailed()) return;
        QCOMPARE(app_->entries.size(), std::size_t(1));
        app_->ShutDown();
        const std::vector<std::uint8_t> fromScreen = kov::test::ReadBytes(app_->DataFilePath());

        // The same entry added on the command line to a fresh ledger (its default categories
        // are the screen's).
        kov::test::TempDir fresh;
        const CliRun added = RunCli(
            fresh.path(),
            {"--data", QString::fromStdString(fresh.path().string()), "--create", "add", "--json"},
            R"({"year":2006,"month":5,"day":28,"kind":0,"subKind":1,"category":"식비",)"
            R"("place":"분식집","memo":"점심 김밥","amount":4500})"
            "\n");
        QVERIFY2(added.status == 0, added.err.constData());
        QCOMPARE(JsonObject(added.out)["result"].toString(), QStringLiteral("added"));
        const std::vector<std::uint8_t> fromCli =
            kov::test::ReadBytes(fresh.path() / kDataFileName);

        QCOMPARE(LastRecord(fromScreen), LastRecord(fromCli));
        QCOMPARE(fromScreen, fromCli);
    }
};

QTEST_MAIN(NewEntryEndToEndTest)
#include "tst_newentry_e2e.moc"
