// The cash, card and account pages of the new-entry screen, driven through the screen: what
// each page refuses and says, the records it stores and how Money.Dat follows, the modify flow
// from the row menu, the settlement and instalment texts, the account kinds and 결제, and the
// keys the pages share.
#include <sys/stat.h>

#include <QFile>
#include <QLabel>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "NewEntryFixture.h"
#include "core/DataFile.h"
#include "entry/CCardInputDlg.h"
#include "entry/CCashInputDlg.h"
#include "entry/CPBInputDlg.h"
#include "ui/CPopupMenu.h"
#include "ui/CReportList.h"

using namespace kov;
using namespace kov::ui;
using namespace kov::ui::test;
using kov::test::EntryMaker;

namespace {

// The controls of a page by role; 0 where the page has none.
struct PageControls {
    // List control that picks the kind of entry on the page. The card page has none, so a card
    // form must leave its kind at -1; otherwise Fill would look for control 0.
    int kind;
    int category;
    int place;
    int memo;
    int amount;
    int card;
    int account;
    int toAccount;
    int fee;
    int instalment;
};

// The three tables are initialised by position, so their order must follow the fields of
// PageControls. A field inserted in the middle shifts the ids after it without a compile error,
// because they are all plain ints.
constexpr PageControls kCashControls{CCashInputDlg::kKindList,
                                     CCashInputDlg::kCategoryList,
                                     CCashInputDlg::kPlaceList,
                                     CCashInputDlg::kMemoList,
                                     CCashInputDlg::kAmountField,
                                     0,
                                     0,
                                     0,
                                     0,
                                     0};
// Cards have no kind and no accounts here, but are the one page with a card list and an instalment
// list.
constexpr PageControls kCardControls{0,
                                     CCardInputDlg::kCategoryList,
                                     CCardInputDlg::kPlaceList,
                                     CCardInputDlg::kMemoList,
                                     CCardInputDlg::kAmountField,
                                     CCardInputDlg::kCardList,
                                     0,
                                     0,
                                     0,
                                     CCardInputDlg::kInstalmentList};
// The account page has no place list, and it alone has the two account lists and the fee.
constexpr PageControls kAccountControls{CPBInputDlg::kKindList,
                                        CPBInputDlg::kCategoryList,
                                        0,
                                        CPBInputDlg::kMemoList,
                                        CPBInputDlg::kAmountField,
                                        0,
                                        CPBInputDlg::kAccountList,
                                        CPBInputDlg::kToAccountList,
                                        CPBInputDlg::kFeeField,
                                        0};

// Maps a tab number to its table. The tab number is also the entry's kind: modifications() passes
// node->kind straight in as the tab, so the two numberings must stay equal. Any other number falls
// to the cash page.
const PageControls& ControlsOf(int tab) {
    switch (tab) {
        case 1:
            return kCardControls;
        case 2:
            return kAccountControls;
        default:
            return kCashControls;
    }
}

// What a test puts into a page: a text is typed over its field when not empty, an index is
// picked when not -1; the rest stays as the fresh page has it.
struct Form {
    // The cases fill this struct with designated initialisers, which must follow the declaration
    // order, so moving a field here breaks the tables that name it. The date is typed as text, so
    // that malformed dates such as "2006-05-17" can be entered too.
    QString date{};
    int kind = -1;
    int category = -1;
    int card = -1;
    int account = -1;
    int toAccount = -1;
    QString place{};
    QString memo{};
    // Index in the instalment list, not a number of months. Item 0 stores 1 month and item 3
    // stores 3. Plans outside the list go through the typed text below.
    int instalmentItem = -1;
    QString instalment{};
    QString fee{};
    QString amount{};
};

// Builds a card record both as a ledger entry and as an expected result. Ledger entries are passed
// without a bill date; expected records of the credit card carry kJunePayment, so the comparison
// also proves that the program worked out the billing. A check card is expected with no bill date.
DatRecord CardEntry(const Date& date, std::u16string_view card, std::u16string_view category,
                    std::u16string_view place, std::u16string_view memo, std::int32_t amount,
                    int instalment, const Date& billed = {0, 0, 0}) {
    DatRecord e = EntryMaker(kCard, 0, amount, date)
                      .Card(card)
                      .Category(category)
                      .Place(place)
                      .Memo(memo)
                      .Instalments(instalment);
    // No billing: the bill date bytes stay 0.
    e.setBillYear(billed.year);
    e.setBillMonth(billed.month);
    e.setBillDay(billed.day);
    return e;
}

// The subkinds match the items of the page's kind list: 0 is a deposit, 1 a withdrawal, 2 a
// transfer. Only a transfer names a toAccount; the other kinds pass it empty.
DatRecord AccountEntry(const Date& date, int subKind, std::u16string_view account,
                       std::u16string_view toAccount, std::u16string_view category,
                       std::u16string_view memo, std::int32_t amount, std::int32_t fee) {
    return EntryMaker(kAccount, subKind, amount, date)
        .Account(account)
        .ToAccount(toAccount)
        .Category(category)
        .Memo(memo)
        .Fee(fee);
}

// Every control of a page: its text, selection, visibility and whether it is enabled.
QStringList FormState(const CDialog* page) {
    QStringList state;
    for (const QWidget* control : page->findChildren<QWidget*>()) {
        // Children without a dialog id are left out.
        const int id = CDialog::IdOf(control);
        if (id == 0) continue;
        QString value;
        if (const auto* combo = qobject_cast<const QComboBox*>(control)) {
            // The index is recorded beside the text, because an editable list can show the same
            // text with an item chosen or with none (-1).
            value = QStringLiteral("%1 #%2").arg(combo->currentText()).arg(combo->currentIndex());
        } else if (const auto* amount = qobject_cast<const CAmountEdit*>(control)) {
            // The amount field is asked for before the plain line edit so that its numeric value
            // is recorded too, not just its text.
            value = QStringLiteral("%1 =%2").arg(amount->text()).arg(amount->value());
        } else if (const auto* edit = qobject_cast<const QLineEdit*>(control)) {
            value = edit->text();
        } else if (const auto* label = qobject_cast<const QLabel*>(control)) {
            value = label->text();
        }
        // A control of another type, such as a button, still gets a line with an empty value, so
        // its enabled and visible states are compared. isVisibleTo asks about the control relative
        // to the page, whatever the state of the windows around it.
        state << QStringLiteral("%1: %2 %3%4")
                     .arg(id)
                     .arg(value)
                     .arg(control->isEnabled() ? QStringLiteral("on") : QStringLiteral("off"))
                     .arg(control->isVisibleTo(page) ? QString() : QStringLiteral(" hidden"));
    }
    return state;
}

// Money.Dat as it stands: its bytes and its inode (a whole-file write renames a new file over
// it, an append keeps the file).
struct FileState {
    QByteArray bytes;
    ino_t inode = 0;
};

// Takes a snapshot to compare before and after an action. A file that cannot be opened gives empty
// bytes, and one that stat cannot find gives inode 0.
FileState ReadState(const std::filesystem::path& file) {
    FileState state;
    QFile f(QString::fromStdString(file.string()));
    if (f.open(QIODevice::ReadOnly)) state.bytes = f.readAll();
    struct stat info {};
    if (::stat(file.c_str(), &info) == 0) state.inode = info.st_ino;
    return state;
}

// The messages as the user sees them. They are compared as whole strings with what the screen
// showed, so a change of wording in the program must be repeated here.
const std::u16string kBadDate = u"일자 입력이 잘못되었습니다";
const std::u16string kNoMemo = u"내역을 적어주십시오";
const std::u16string kNoAmount = u"금액을 적어주십시오";
const std::u16string kSameWallet = u"소지금과 동일하여 정산을 취소합니다";
const std::u16string kBadInstalment = u"할부개월이 잘못되었습니다";
const std::u16string kSameAccount = u"입/출금 계좌를 다르게 선택하십시오";
const std::u16string kDuplicate = u"동일한 데이터가 존재합니다";

// A form without a date is expected to be stored under this day, since the page opens with the
// current date in its field.
constexpr Date kToday{2006, 5, 17};
// Earlier than the 5/15 of Pocket(), so an entry on this day must go in before the last one. It
// still lies in the billing period of 5/9 to 6/8 and is therefore billed on the same day as a
// purchase made today.
constexpr Date kEarlier{2006, 5, 10};
constexpr Date kJunePayment{2006, 6, 25};  // 현대 bills 5/9 to 6/8 on 6/25

// How an added entry must reach the file.
enum class Save { Append, Rewrite };

}  // namespace

// Most tests are tables: a _data slot names the rows, and the slot of the same base name runs once
// per row. The usual path is to put entries into app_, open the screen with OnPage, enter a Form
// with Fill, press 등록, and then compare the messages in script_.shown, the entries in memory, the
// totals and the file.
class EntryPagesTest : public QObject, protected NewEntryFixture {
    Q_OBJECT

private:
    // The fixture's Cash takes no place, so it is written into the finished record here.
    static DatRecord CashEntry(const Date& date, int subKind, std::u16string_view category,
                               std::u16string_view place, std::u16string_view memo,
                               std::int32_t amount) {
        DatRecord e = Cash(date, subKind, category, memo, amount);
        SetText(e.place, place);
        return e;
    }

    // A data row per case of table, named after it, carrying its index.
    template <class Case>
    static void AddRows(const std::vector<Case>& table) {
        // Only the index goes through the Qt data table. The test calls the table function again
        // and picks the case by that index, so a table must come out in the same order on each
        // call.
        QTest::addColumn<int>("index");
        for (std::size_t i = 0; i < table.size(); ++i) QTest::newRow(table[i].name) << int(i);
    }

    // A form that must be turned away with exactly one message, leaving the form, the entries, the
    // accounts and the file contents as they were.
    struct Refusal {
        const char* name;
        int tab;
        std::vector<DatRecord> ledger;  // besides the two accounts and cards
        Form form;
        std::u16string message;
    };

    // A form that must be accepted, with the record it becomes and the state afterwards. The start
    // is the same for all rows: Pocket() in the wallet (30,000), 1,000,000 in 국민 and 300,000 in
    // 신한.
    struct Addition {
        const char* name;
        int tab;
        Form form;
        // Typed into the description before the form (the kind switch may drop it).
        QString memoFirst;
        bool byEnter;  // Enter with the focus on 등록 instead of a tap
        DatRecord stored;
        Save save;
        // The balance after the entry, not the change it makes.
        std::int64_t wallet;
        std::int32_t kookmin;  // 국민 afterwards
        std::int32_t shinhan;  // 신한 afterwards
        // How much the unpaid card total grows, unlike the balances above, which are absolute.
        std::int64_t unpaid;
    };

    // An entry already in the ledger whose amount is changed through the row menu. The shown texts
    // are what the form must display before anything is typed.
    struct Modification {
        const char* name;
        int command;
        std::vector<DatRecord> ledger;
        // Index into both ledger and the rows of the screen, so the ledger of a case has to be
        // listed in the order in which the screen shows it.
        int row;
        QString dateShown;
        QString memoShown;
        QString amountShown;
        QString newAmount;
        DatRecord stored;
        std::int64_t wallet;
        std::int32_t kookmin;
        // Both unpaid figures are absolute totals, read before the menu is used and after the
        // entry is registered.
        std::int64_t unpaidBefore;
        std::int64_t unpaidAfter;
    };

    // 30,000 in the wallet from an income two days ago; its place and description are in the
    // histories from then on.
    static DatRecord Pocket() {
        // This is the last entry when additions() starts, so an entry of 5/17 goes behind it and
        // one of 5/10 before it.
        return CashEntry({2006, 5, 15}, 0, u"급여", u"회사앞", u"보너스 4월", 30'000);
    }

    // Several rows carry two faults at once and expect the message of the first, which fixes the
    // order of the checks: date, description, amount, then instalment text. On the account page
    // the date also comes before the check for equal accounts. The account row with just a fee
    // expects the amount message, because the page's first category needs no description.
    static std::vector<Refusal> Refusals() {
        // Values at the edge matter here. A settlement of 30000 meets a wallet of exactly 30,000,
        // so there is no difference to record. Three months at 49999 is refused, while
        // instalmentsAccepted() takes 24 months at 50000. The duplicate rows put the same record
        // into the ledger first and then type it again.
        std::vector<Refusal> table{
            {"cash: a bad date before the empty description",
             kCashTab,
             {},
             {.date = "2006-05-17"},
             kBadDate},
            {"cash: the empty description before the zero amount", kCashTab, {}, {}, kNoMemo},
            {"cash: zero amount", kCashTab, {}, {.memo = "점심"}, kNoAmount},
            {"cash: 일반정산 equal to the wallet",
             kCashTab,
             {Pocket()},
             {.kind = 2, .amount = "30000"},
             kSameWallet},
            {"cash: duplicate",
             kCashTab,
             {CashEntry(kToday, 1, u"식비", u"식당", u"점심", 7'000)},
             {.place = "식당", .memo = "점심", .amount = "7000"},
             kDuplicate},
            {"card: a bad date before a bad instalment text",
             kCardTab,
             {},
             {.date = "abc", .instalment = "무1"},
             kBadDate},
            {"card: the empty description before the zero amount", kCardTab, {}, {}, kNoMemo},
            {"card: zero amount before a bad instalment text",
             kCardTab,
             {},
             {.memo = "저녁", .instalment = "abc"},
             kNoAmount},
            {"card: 3 months under 50,000",
             kCardTab,
             {},
             {.memo = "저녁", .instalmentItem = 3, .amount = "49999"},
             kBadInstalment},
            {"card: duplicate",
             kCardTab,
             {CardEntry(kToday, u"현대", u"식비", u"식당", u"저녁", 30'000, 1)},
             {.place = "식당", .memo = "저녁", .amount = "30000"},
             kDuplicate},
            {"account: a bad date before a transfer to the same account",
             kAccountTab,
             {},
             {.date = "2006/13/01", .kind = 2, .amount = "1000"},
             kBadDate},
            {"account: transfer to the same account",
             kAccountTab,
             {},
             {.kind = 2, .amount = "1000"},
             kSameAccount},
            {"account: another category, no description, before the zero amount",
             kAccountTab,
             {},
             {.category = 1},
             kNoMemo},
            {"account: a fee with a zero amount", kAccountTab, {}, {.fee = "500"}, kNoAmount},
            {"account: duplicate",
             kAccountTab,
             {AccountEntry(kToday, 1, u"신한", u"", u"현금출금", u"", 100'000, 0)},
             {.account = 1, .amount = "100000"},
             kDuplicate},
        };
        // Typed instalment texts that name no instalment plan, with an amount that would do.
        static const char* const kBadTexts[] = {"무1", "무", "25", "0", "abc", "130"};
        // Refusal::name is a bare pointer that outlives this call inside the returned table, so
        // the strings must be static. The vector is complete before c_str() is taken, because a
        // later reallocation could move the characters.
        static const std::vector<std::string> kNames = [] {
            std::vector<std::string> names;
            for (const char* text : kBadTexts) names.push_back(std::string("card: typed ") + text);
            return names;
        }();
        // The description is present and 60000 is above the limit, so the instalment text alone
        // can cause the refusal. "25" is one past the accepted 24. "130" is refused although 130
        // is the value stored for 무2: the stored form is not an input form.
        for (std::size_t i = 0; i < std::size(kBadTexts); ++i) {
            table.push_back(
                {kNames[i].c_str(),
                 kCardTab,
                 {},
                 {.memo = "TV", .instalment = QString::fromUtf8(kBadTexts[i]), .amount = "60000"},
                 kBadInstalment});
        }
        return table;
    }

    // The rows expect an append when the entry is the newest and no account balance changes, as
    // with cash or the credit card today. An earlier date, or a changed account balance, calls for
    // a rewrite.
    static std::vector<Addition> Additions() {
        // Some sums: the settlement to 25,000 stores the difference, 30,000 - 25,000 = 5,000, as
        // an expense. The 90,000 purchase over 3 months adds one share of 30,000 to the unpaid
        // total. The check card takes 4,500 from 신한, leaving 295,500. The transfer costs 국민 the
        // amount and the fee, 1,000,000 - 100,000 - 500 = 899,500, while 신한 gains only the
        // 100,000.
        return {
            // 회사 and 보너스 begin entries of the histories; what is typed is what is stored.
            {"cash income today: appended",
             kCashTab,
             {.kind = 0, .place = "회사", .memo = "보너스", .amount = "50000"},
             {},
             false,
             CashEntry(kToday, 0, u"급여", u"회사", u"보너스", 50'000),
             Save::Append,
             80'000,
             1'000'000,
             300'000,
             0},
            {"cash expense before the last entry: rewritten",
             kCashTab,
             {.date = "2006/05/10", .place = "식당", .memo = "점심", .amount = "7000"},
             {},
             true,
             CashEntry(kEarlier, 1, u"식비", u"식당", u"점심", 7'000),
             Save::Rewrite,
             23'000,
             1'000'000,
             300'000,
             0},
            {"cash 일반정산 to 25,000: a 5,000 expense from the wallet",
             kCashTab,
             {.kind = 2, .amount = "25000"},
             {},
             false,
             CashEntry(kToday, 1, u"정산지출", u"내지갑", u"일반정산", 5'000),
             Save::Append,
             25'000,
             1'000'000,
             300'000,
             0},
            {"card lump sum on the credit card: appended and billed",
             kCardTab,
             {.place = "식당", .memo = "저녁", .amount = "30000"},
             {},
             false,
             CardEntry(kToday, u"현대", u"식비", u"식당", u"저녁", 30'000, 1, kJunePayment),
             Save::Append,
             30'000,
             1'000'000,
             300'000,
             30'000},
            // Only June is in the billing window (this month and the next).
            {"card instalments before the last entry: rewritten and billed",
             kCardTab,
             {.date = "2006/05/10",
              .category = 1,
              .memo = "TV",
              .instalmentItem = 3,
              .amount = "90000"},
             {},
             true,
             CardEntry(kEarlier, u"현대", u"제품구입비", u"", u"TV", 90'000, 3, kJunePayment),
             Save::Rewrite,
             30'000,
             1'000'000,
             300'000,
             30'000},
            {"check card: its account pays, rewritten",
             kCardTab,
             {.card = 1, .memo = "커피", .amount = "4500"},
             {},
             false,
             CardEntry(kToday, u"우리", u"식비", u"", u"커피", 4'500, 1),
             Save::Rewrite,
             30'000,
             1'000'000,
             295'500,
             0},
            {"account deposit",
             kAccountTab,
             {.kind = 0, .category = 1, .memo = "5월분", .amount = "2000000"},
             {},
             false,
             AccountEntry(kToday, 0, u"국민", u"", u"급여", u"5월분", 2'000'000, 0),
             Save::Rewrite,
             30'000,
             3'000'000,
             300'000,
             0},
            {"account withdrawal, first category, no description",
             kAccountTab,
             {.account = 1, .amount = "100000"},
             {},
             false,
             AccountEntry(kToday, 1, u"신한", u"", u"현금출금", u"", 100'000, 0),
             Save::Rewrite,
             130'000,  // 현금출금: the cash goes into the wallet
             1'000'000,
             200'000,
             0},
            {"account transfer with a fee: no description",
             kAccountTab,
             {.kind = 2, .toAccount = 1, .fee = "500", .amount = "100000"},
             "메모",
             true,
             AccountEntry(kToday, 2, u"국민", u"신한", u"계좌간이체", u"", 100'000, 500),
             Save::Rewrite,
             30'000,
             899'500,
             400'000,
             0},
        };
    }

    // One row per page. Each changes just the amount, so the expected record equals the old one
    // apart from that, and for the card the bill date.
    static std::vector<Modification> Modifications() {
        // The balances must come out as if the old entry had never existed: 100,000 - 9,000 =
        // 91,000 in the wallet for the expense, and 1,000,000 - 70,000 = 930,000 in 국민 for the
        // withdrawal. A missed reversal would show as 84,000 or 880,000.
        return {
            {"cash expense",
             CNewEntryDlg::kModify,
             {CashEntry({2006, 5, 1}, 0, u"급여", u"", u"월급", 100'000),
              CashEntry({2006, 5, 15}, 1, u"식비", u"식당", u"점심", 7'000)},
             1,
             "2006/05/15",
             "점심",
             "7,000",
             "9000",
             CashEntry({2006, 5, 15}, 1, u"식비", u"식당", u"점심", 9'000),
             91'000,
             1'000'000,
             0,
             0},
            {"card purchase",
             CNewEntryDlg::kCardModify,
             {CardEntry({2006, 5, 15}, u"현대", u"식비", u"식당", u"저녁", 30'000, 1)},
             0,
             "2006/05/15",
             "저녁",
             "30,000",
             "45000",
             CardEntry({2006, 5, 15}, u"현대", u"식비", u"식당", u"저녁", 45'000, 1, kJunePayment),
             0,
             1'000'000,
             30'000,
             45'000},
            {"account withdrawal",
             CNewEntryDlg::kModify,
             {AccountEntry({2006, 5, 15}, 1, u"국민", u"", u"현금출금", u"ATM", 50'000, 0)},
             0,
             "2006/05/15",
             "ATM",
             "50,000",
             "70000",
             AccountEntry({2006, 5, 15}, 1, u"국민", u"", u"현금출금", u"ATM", 70'000, 0),
             70'000,  // 현금출금 is cash in the wallet
             930'000,
             0,
             0},
        };
    }

    // Opens the screen and runs body on the page of tab (tapped unless it is the cash page).
    void OnPage(int tab, const std::function<void(CNewEntryDlg&, CEntryPage*)>& body) {
        // The screen lives only inside this call, so whatever a test checks after OnPage is the
        // state once the screen has closed.
        CNewEntryDlg screen(*app_);
        const int result = RunScreen(screen, [&] {
            // The screen opens on the cash page, which therefore needs no tap.
            CEntryPage* page = tab == kCashTab ? Page(screen, tab) : Tap(screen, tab);
            QVERIFY(page != nullptr);
            // A failed check in body returns from body alone. The caller goes on after OnPage and
            // may report further failures that follow from the first.
            body(screen, page);
        });
        QVERIFY(result != kLeftRunning);
    }

    // Enters the form in an order that matters. The kind goes first because switching it resets
    // the category and can lock or clear the texts, which would undo anything entered before it.
    static void Fill(CEntryPage* page, int tab, const Form& form) {
        const PageControls& c = ControlsOf(tab);
        // The date field is reached through the page itself, as all three pages have one and
        // PageControls does not list it.
        if (!form.date.isEmpty()) TypeOver(page, CDialog::IdOf(page->dateField()), form.date);
        if (form.kind >= 0) Select(page, c.kind, form.kind);
        if (form.category >= 0) Select(page, c.category, form.category);
        if (form.card >= 0) Select(page, c.card, form.card);
        if (form.account >= 0) Select(page, c.account, form.account);
        if (form.toAccount >= 0) Select(page, c.toAccount, form.toAccount);
        if (!form.place.isEmpty()) TypeOver(page, c.place, form.place);
        if (!form.memo.isEmpty()) TypeOver(page, c.memo, form.memo);
        if (form.instalmentItem >= 0) Select(page, c.instalment, form.instalmentItem);
        // Typed after the item is picked, so the text would win if a case gave both.
        if (!form.instalment.isEmpty()) TypeOver(page, c.instalment, form.instalment);
        if (!form.fee.isEmpty()) TypeOver(page, c.fee, form.fee);
        if (!form.amount.isEmpty()) TypeOver(page, c.amount, form.amount);
    }

    // The Enter key goes to whichever widget has the focus, so the focus is confirmed first. If
    // that check fails no key is sent, and the caller finds no new entry.
    static void PressEnterOnRegister(CEntryPage* page) {
        QWidget* button = page->Item(page->registerButtonId());
        button->setFocus(Qt::OtherFocusReason);
        QCOMPARE(QApplication::focusWidget(), button);
        TypeKeys(page, Qt::Key_Return);
    }

    // Stores entries directly in the program, without the screen. AddEntry must return 0; the
    // first failure ends the loop, so the rest of the ledger is not added.
    void AddEntries(const std::vector<DatRecord>& ledger) {
        for (const DatRecord& e : ledger) QCOMPARE(app_->AddEntry(e), 0);
    }

private slots:
    // Runs before each row of each test, so that rows do not see one another's entries, balances
    // or file.
    void init() {
        QVERIFY(Start());
        AddAccountsAndCards();
    }
    void cleanup() {
        // The chooser is static and would otherwise stay in place for the next test. This runs
        // after a failed row as well.
        CPopupMenu::SetChooser({});
        Close();
    }

    void refusals_data() { AddRows(Refusals()); }
    void refusals() {
        QFETCH(int, index);
        const Refusal c = Refusals()[std::size_t(index)];
        AddEntries(c.ledger);
        // Taken after the ledger is in, so it already contains the entry that a duplicate case
        // repeats.
        const FileState before = ReadState(app_->DataFilePath());
        const std::size_t entries = app_->entries.size();
        const std::list<PbkRecord> accounts = app_->accounts;
        OnPage(c.tab, [&](CNewEntryDlg& screen, CEntryPage* page) {
            Fill(page, c.tab, c.form);
            // Read after filling and before pressing 등록: the refusal must keep what was typed
            // instead of clearing the page.
            const QStringList form = FormState(page);
            Register(page);
            // Comparing the whole list proves that one message appeared and no second one followed
            // it.
            QCOMPARE(script_.shown, std::vector<QString>{QString::fromStdU16String(c.message)});
            QCOMPARE(FormState(page), form);
            QCOMPARE(screen.rowEntries().size(), entries);
        });
        QCOMPARE(app_->entries.size(), entries);
        QVERIFY(SameRecords(app_->accounts, accounts));
        // Read after the screen has closed, so this also covers anything written on closing. The
        // contents are compared, not the inode.
        QCOMPARE(ReadState(app_->DataFilePath()).bytes, before.bytes);
    }

    void additions_data() { AddRows(Additions()); }
    void additions() {
        QFETCH(int, index);
        const Addition c = Additions()[std::size_t(index)];
        AddEntries({Pocket()});
        const FileState before = ReadState(app_->DataFilePath());
        const std::size_t entries = app_->entries.size();
        // Remembers the nodes themselves rather than copies of the records, so the new entry can
        // be found wherever it was placed. This relies on an insertion leaving the existing
        // iterators valid.
        std::vector<EntryNode> nodesBefore;
        for (auto it = app_->entries.begin(); it != app_->entries.end(); ++it)
            nodesBefore.push_back(it);
        FileState saved;
        OnPage(c.tab, [&](CNewEntryDlg& screen, CEntryPage* page) {
            // The starting point for the change in the unpaid total checked below.
            const std::int64_t unpaid = screen.totals().cardUnpaid();
            // For the transfer row: choosing the transfer kind in Fill must drop this text, and
            // the stored record is expected with an empty description.
            if (!c.memoFirst.isEmpty()) TypeOver(page, ControlsOf(c.tab).memo, c.memoFirst);
            Fill(page, c.tab, c.form);
            if (c.byEnter) {
                PressEnterOnRegister(page);
            } else {
                Register(page);
            }
            QVERIFY2(script_.shown.empty(), qPrintable(LastShown()));
            QCOMPARE(app_->entries.size(), entries + 1);

            // The node AddEntry stored the entry in: the one that was not there before.
            auto added = app_->entries.begin();
            // Compares iterators, not records, so an entry with equal contents would not be
            // mistaken for the new one.
            while (added != app_->entries.end() &&
                   std::find(nodesBefore.begin(), nodesBefore.end(), added) != nodesBefore.end())
                ++added;
            QVERIFY(added != app_->entries.end());
            const DatRecord& stored = *added;
            QCOMPARE(Describe(stored), Describe(c.stored));
            // Stricter than the description above: the records must agree in all their bytes.
            QVERIFY(SameBytes(stored, c.stored));
            const bool newest = std::next(added) == app_->entries.end();
            // The comparison is >= because an entry on the same day as the last one also belongs
            // behind it. For 5/10 against 5/15 it is false, so the new node must not be the last.
            QCOMPARE(newest, EntryDate(c.stored) >= EntryDate(Pocket()));

            QCOMPARE(screen.totals().walletBalance(), c.wallet);
            // The screen keeps a wallet figure besides the totals, and both have to follow the
            // entry.
            QCOMPARE(screen.walletBalance(), c.wallet);
            QCOMPARE(screen.totals().cardUnpaid() - unpaid, c.unpaid);
            QCOMPARE(Balance(u"국민"), c.kookmin);
            QCOMPARE(Balance(u"신한"), c.shinhan);

            // Saved by AddEntry at once, as it placed the entry.
            saved = ReadState(app_->DataFilePath());
            if (c.save == Save::Append) {
                // An append keeps the inode, grows the file by the size of one record and leaves
                // the earlier bytes untouched at the front.
                QCOMPARE(saved.inode, before.inode);
                QCOMPARE(saved.bytes.size(), before.bytes.size() + qsizetype(sizeof(DatRecord)));
                QVERIFY(saved.bytes.startsWith(before.bytes));
            } else {
                QVERIFY(saved.inode != before.inode);
            }
            // The inode and size say how the file was written; this says whether its contents
            // match the program's data. An empty text means no difference.
            const QString differs = FileDiffersFromMemory();
            QVERIFY2(differs.isEmpty(), qPrintable(differs));

            // The page is fresh again, its date field focused.
            const PageControls& controls = ControlsOf(c.tab);
            QCOMPARE(page->Control<CAmountEdit>(controls.amount)->value(), 0);
            QCOMPARE(page->Control<QComboBox>(controls.memo)->currentText(), QString());
            QVERIFY(page->dateField()->isEnabled());
            QCOMPARE(QApplication::focusWidget(), page->dateField());
        });
        // Adding alone leaves nothing for the closing to write.
        const FileState closed = ReadState(app_->DataFilePath());
        // saved was read while the screen was still open, so a write on closing would show here as
        // a new inode or other bytes.
        QCOMPARE(closed.inode, saved.inode);
        QCOMPARE(closed.bytes, saved.bytes);
    }

    void modifications_data() { AddRows(Modifications()); }
    void modifications() {
        QFETCH(int, index);
        const Modification c = Modifications()[std::size_t(index)];
        AddEntries(c.ledger);
        const std::size_t entries = app_->entries.size();
        FileState untouched;
        // OnPage is not used because the menu command itself must bring up the right page.
        CNewEntryDlg screen(*app_);
        const int result = RunScreen(screen, [&] {
            QCOMPARE(screen.totals().cardUnpaid(), c.unpaidBefore);
            QVERIFY(ChooseFromRowMenu(screen, c.row, c.command));
            QVERIFY(screen.modifyMode);
            const EntryNode node = screen.rowEntries()[std::size_t(c.row)];
            // Read before registering, while the node still belongs to the old entry.
            const int tab = node->kind;
            CEntryPage* page = Page(screen, tab);
            QVERIFY(page != nullptr);
            QCOMPARE(screen.tabs()->currentTab(), tab);
            QVERIFY(screen.modifyIndicator()->isVisible());

            // The form shows the entry; its date cannot change.
            const PageControls& controls = ControlsOf(tab);
            QVERIFY(!page->dateField()->isEnabled());
            QCOMPARE(page->dateField()->text(), c.dateShown);
            QCOMPARE(page->Control<QComboBox>(controls.memo)->currentText(), c.memoShown);
            QCOMPARE(page->Control<CAmountEdit>(controls.amount)->text(), c.amountShown);

            // Taken just before the change, so the new inode found below can only come from
            // registering it.
            untouched = ReadState(app_->DataFilePath());
            TypeOver(page, controls.amount, c.newAmount);
            Register(page);
            QVERIFY2(script_.shown.empty(), qPrintable(LastShown()));

            QVERIFY(!screen.modifyMode);
            QVERIFY(!screen.modifyIndicator()->isVisible());
            QCOMPARE(app_->entries.size(), entries);
            // The row is looked up again instead of reusing the earlier node, since the entry is
            // replaced.
            const EntryNode replaced = screen.rowEntries()[std::size_t(c.row)];
            QCOMPARE(Describe(*replaced), Describe(c.stored));
            QVERIFY(SameBytes(*replaced, c.stored));
            // Column 3 of the list shows the amount, so this proves that the visible row was
            // refreshed along with the record.
            QCOMPARE(screen.list()->ItemText(c.row, 3),
                     QString::fromStdU16String(FormatAmount(c.stored.amount)));
            // The old entry is out of the ledger.
            const std::int32_t oldAmount = c.ledger[std::size_t(c.row)].amount;
            // Finds the old entry by its amount alone, so no other entry in a case's ledger may
            // have that amount, and the new amount must differ from it.
            for (const DatRecord& e : app_->entries) QVERIFY(e.amount != oldAmount);

            // The old entry's effects are gone, the new one's in.
            QCOMPARE(screen.totals().walletBalance(), c.wallet);
            QCOMPARE(Balance(u"국민"), c.kookmin);
            QCOMPARE(screen.totals().cardUnpaid(), c.unpaidAfter);
            QVERIFY(page->dateField()->isEnabled());

            // Written whole at once, while the screen is still open: a kill now keeps it.
            const FileState now = ReadState(app_->DataFilePath());
            // Even a change to the last entry is written as a whole new file: an append could not
            // remove the old record.
            QVERIFY(now.inode != untouched.inode);
            const QString differs = FileDiffersFromMemory();
            QVERIFY2(differs.isEmpty(), qPrintable(differs));
        });
        QVERIFY(result != kLeftRunning);
    }

    // Settlement fixes the texts and locks them; going back to income must unlock them. The
    // category returns to the first income one, but the place keeps the text that settlement put
    // there.
    void settlementThenIncome() {
        OnPage(kCashTab, [&](CNewEntryDlg&, CEntryPage* page) {
            auto* place = page->Control<QComboBox>(CCashInputDlg::kPlaceList);
            auto* memo = page->Control<QComboBox>(CCashInputDlg::kMemoList);
            Select(page, CCashInputDlg::kKindList, 2);
            QVERIFY(!memo->isEnabled());
            QVERIFY(!place->isEnabled());
            QCOMPARE(place->currentText(), QStringLiteral("내지갑"));
            QCOMPARE(page->Control<QComboBox>(CCashInputDlg::kCategoryList)->currentText(),
                     QStringLiteral("일반정산"));
            Select(page, CCashInputDlg::kKindList, 0);
            QVERIFY(memo->isEnabled());
            QVERIFY(place->isEnabled());
            QCOMPARE(place->currentText(), QStringLiteral("내지갑"));
            QCOMPARE(page->Control<QComboBox>(CCashInputDlg::kCategoryList)->currentText(),
                     QStringLiteral("급여"));
        });
    }

    // An item of -1 or an empty text leaves that way of entry unused, as in Form. The first row
    // stores 2 | 0x80 = 130, the high bit marking an interest-free plan. The second shows that the
    // 50,000 minimum does not apply to a single month, and the third sits exactly on that minimum
    // with the longest accepted plan.
    void instalmentsAccepted_data() {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<int>("stored");
        QTest::newRow("typed 무2, 60,000") << -1 << "무2"
                                           << "60000" << 130;
        QTest::newRow("1 month, 1 won") << 0 << ""
                                        << "1" << 1;
        QTest::newRow("typed 24, 50,000") << -1 << "24"
                                          << "50000" << 24;
    }
    void instalmentsAccepted() {
        QFETCH(int, item);
        QFETCH(QString, typed);
        QFETCH(QString, amount);
        QFETCH(int, stored);
        OnPage(kCardTab, [&](CNewEntryDlg&, CEntryPage* page) {
            Fill(page, kCardTab,
                 {.memo = "TV", .instalmentItem = item, .instalment = typed, .amount = amount});
            Register(page);
        });
        QVERIFY2(script_.shown.empty(), qPrintable(LastShown()));
        // Exactly one card entry must exist before the search, so the iterator found below can be
        // dereferenced.
        QCOMPARE(Count(*app_, kCard), 1);
        const auto card = std::find_if(app_->entries.begin(), app_->entries.end(),
                                       [](const DatRecord& e) { return e.kind == kCard; });
        // Widened to int so that a failure prints a number and not a character.
        QCOMPARE(int(card->instalment), stored);
        QCOMPARE(card->amount, amount.toInt());
    }

    // The reverse direction, from the stored value to the text. 5 | 0x80 is 133 and shows as 무5.
    // Plans without an item in the list appear as text with index -1, while 3 months must select
    // item 3.
    void loadedInstalments_data() {
        QTest::addColumn<int>("instalment");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("item");
        QTest::newRow("18 months") << 18 << "18" << -1;
        QTest::newRow("5 interest-free") << (5 | 0x80) << "무5" << -1;
        QTest::newRow("3 months: the item") << 3 << "3" << 3;
    }
    void loadedInstalments() {
        QFETCH(int, instalment);
        QFETCH(QString, text);
        QFETCH(int, item);
        AddEntries({CardEntry({2006, 5, 15}, u"현대", u"식비", u"", u"TV", 900'000, instalment)});
        // Starts on the cash page, so the menu command also has to switch to the card page.
        OnPage(kCashTab, [&](CNewEntryDlg& screen, CEntryPage*) {
            QVERIFY(ChooseFromRowMenu(screen, 0, CNewEntryDlg::kCardModify));
            QVERIFY(screen.modifyMode);
            CEntryPage* page = Page(screen, kCardTab);
            QVERIFY(page != nullptr);
            auto* months = page->Control<QComboBox>(CCardInputDlg::kInstalmentList);
            QCOMPARE(months->currentText(), text);
            QCOMPARE(months->currentIndex(), item);
        });
    }

    // A transfer hides the description and also clears it: back on withdrawal the field must be
    // visible and empty, not showing the text typed before. The target account list appears and
    // disappears the opposite way.
    void transferHasNoDescription() {
        OnPage(kAccountTab, [&](CNewEntryDlg&, CEntryPage* page) {
            auto* memo = page->Control<QComboBox>(CPBInputDlg::kMemoList);
            TypeOver(page, CPBInputDlg::kMemoList, QStringLiteral("메모"));
            Select(page, CPBInputDlg::kKindList, 2);
            QVERIFY(!memo->isVisible());
            QVERIFY(page->Item(CPBInputDlg::kToAccountList)->isVisible());
            QCOMPARE(page->Control<QComboBox>(CPBInputDlg::kCategoryList)->currentText(),
                     QStringLiteral("계좌간이체"));
            Select(page, CPBInputDlg::kKindList, 1);
            QVERIFY(memo->isVisible());
            QVERIFY(!page->Item(CPBInputDlg::kToAccountList)->isVisible());
            QCOMPARE(memo->currentText(), QString());
            QCOMPARE(page->Control<QLabel>(CPBInputDlg::kAccountLabel)->text(),
                     QStringLiteral("출금"));
        });
    }

    // The button must do nothing in just one combination: a password is required and has not been
    // given. With no password required, the unlocked flag makes no difference.
    void payButton_data() {
        QTest::addColumn<int>("askPassword");
        QTest::addColumn<int>("unlocked");
        QTest::addColumn<bool>("opens");
        QTest::newRow("password asked, not given: nothing") << 1 << 0 << false;
        QTest::newRow("password asked and given") << 1 << 1 << true;
        QTest::newRow("no password") << 0 << 0 << true;
    }
    void payButton() {
        QFETCH(int, askPassword);
        QFETCH(int, unlocked);
        QFETCH(bool, opens);
        app_->settings.askPassword = static_cast<std::uint8_t>(askPassword);
        app_->unlocked = unlocked;
        std::vector<int> opened;
        // The entry screen's own start is passed over. Any other dialog is noted and cancelled at
        // once, so none stays open waiting for input and blocks the test.
        CDialog::SetStartHook([&](CDialog* dialog) {
            if (dialog->dialogId() == CNewEntryDlg::kDialogId) return;
            opened.push_back(dialog->dialogId());
            dialog->EndDialog(CDialog::IDCANCEL);
        });
        OnPage(kAccountTab, [&](CNewEntryDlg&, CEntryPage* page) {
            QVERIFY(ClickId(page, CPBInputDlg::kPayCardsButton));
            // Checked in both outcomes: the focus rests on the button whether or not a dialog came
            // up.
            QCOMPARE(QApplication::focusWidget(), page->Item(CPBInputDlg::kPayCardsButton));
        });
        QCOMPARE(opened, opens ? std::vector<int>{424} : std::vector<int>{});
        // The refusal to open is silent; no message explains it.
        QVERIFY(script_.shown.empty());
    }

    // Month and year ends, where stepping a day must carry over. 2006 is not a leap year, so 2/28
    // and 3/1 are neighbours in both directions.
    void dateKeys_data() {
        QTest::addColumn<int>("day");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Up on 5/31") << 31 << 5 << int(Qt::Key_Up) << "2006/06/01";
        QTest::newRow("Up on 2/28") << 28 << 2 << int(Qt::Key_Up) << "2006/03/01";
        QTest::newRow("Up on 12/31") << 31 << 12 << int(Qt::Key_Up) << "2007/01/01";
        QTest::newRow("Down on 5/17") << 17 << 5 << int(Qt::Key_Down) << "2006/05/16";
        QTest::newRow("Down on 3/1") << 1 << 3 << int(Qt::Key_Down) << "2006/02/28";
    }
    void dateKeys() {
        QFETCH(int, day);
        QFETCH(int, month);
        QFETCH(int, key);
        QFETCH(QString, shown);
        // Set before the screen opens, because a fresh page takes its date from the clock.
        clock_->Set({2006, month, day, 12, 0, 0});
        // Each page gets a screen of its own, so the date always starts from the clock and not
        // from the step made on the page before.
        for (const int tab : {kCashTab, kCardTab, kAccountTab}) {
            OnPage(tab, [&](CNewEntryDlg& screen, CEntryPage* page) {
                QCOMPARE(QApplication::focusWidget(), page->dateField());
                TypeKeys(page, Qt::Key(key));
                QCOMPARE(page->dateField()->text(), shown);
                // Escape never closes the screen.
                TypeKeys(page, Qt::Key_Escape);
                QVERIFY(screen.running());
                // Escape must not move the focus either, so the user can go on typing the date.
                QCOMPARE(QApplication::focusWidget(), page->dateField());
            });
        }
    }
};

// Supplies a main that creates the application and runs the private slots. The .moc include below
// is needed because the Q_OBJECT class is declared in this source file, not in a header.
QTEST_MAIN(EntryPagesTest)
#include "tst_entrypages.moc"
