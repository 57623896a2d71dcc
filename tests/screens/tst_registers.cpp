// The personal-information sheet and its three registers: cards with the company table's
// proposed periods and the type rule, accounts with their settlement, the colour-coded
// category grid, and the one rewrite of the data file when the sheet closes after a change.
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <sys/inotify.h>
#include <unistd.h>

#include "ScreenFixture.h"
#include "UiTestSupport.h"
#include "core/CLedgerApp.h"
#include "core/DataFile.h"
#include "fields/CAmountEdit.h"
#include "fields/CDateEdit.h"
#include "platform/Text.h"
#include "registers/CCardRegPage.h"
#include "registers/CGroupRegPage.h"
#include "registers/CPBRegPage.h"
#include "shell/CMySheet.h"
#include "support/TestSupport.h"
#include "ui/CDeviceFrame.h"
#include "ui/CMessageBox.h"
#include "ui/CReportList.h"

using namespace kov;
using namespace kov::ui::test;
using kov::ui::CDialog;
using kov::ui::CReportList;

// QFETCH and addColumn carry values in QVariant, which has to know the type kov::Date. The macro
// must stand outside any namespace and before the first use as a column.
Q_DECLARE_METATYPE(kov::Date)

namespace {

// Positions of the pages in the sheet, as sheetHoldsThreePages checks them. RunSheet passes them
// to SetActivePage and Page, so a new order of pages has to be followed here.
constexpr int kAccountPage = 0;
constexpr int kCardPage = 1;
constexpr int kGroupPage = 2;

// fromStdU16String takes a std::u16string, so the view is copied into one first.
QString Q(std::u16string_view text) { return QString::fromStdU16String(std::u16string(text)); }
// Takes the fixed-size text arrays of the records. GetText finds where the text in the array ends,
// so the unused rest does not get into the comparison.
template <std::size_t N>
QString Q(const char16_t (&field)[N]) {
    return Q(GetText(field));
}

QString ComboText(CDialog* page, int id) { return page->Control<QComboBox>(id)->currentText(); }
QString EditText(CDialog* page, int id) { return page->Control<QLineEdit>(id)->text(); }
CReportList* List(CDialog* page, int id) { return page->Control<CReportList>(id); }

// Focuses a field and types into it as the user would.
void TypeInto(CDialog* page, int id, const QString& text) {
    // The field's old text is not removed, so the new text joins it. A test that wants to replace
    // a name or a date clears the field first, as cardTypeRule and accountSettlementDate do.
    QWidget* field = page->Item(id);
    field->setFocus(Qt::OtherFocusReason);
    TypeKeys(field, text);
}

// Fails without clicking when the list has no item at that place. The click goes to the viewport
// because visualItemRect gives its rectangle in viewport coordinates, not in those of the whole
// list with its header.
bool TapCell(CReportList* list, int row, int column) {
    QTableWidgetItem* cell = list->item(row, column);
    return cell && ClickAt(list->viewport(), list->visualItemRect(cell).center());
}

// The day combos' texts as record days ("말" is 30).
int DayOf(const QString& text) { return text == QStringLiteral("말") ? 30 : text.toInt(); }

// Keeps the order of the names, so a comparison also tells where a new entry was put, not just
// that it is there.
QStringList Names(const std::vector<std::u16string>& names) {
    QStringList list;
    for (const auto& name : names) list << Q(name);
    return list;
}
// Does the same for a list of records that have a name field, which serves cards and accounts
// alike.
template <class Record>
QStringList Names(const std::list<Record>& records) {
    QStringList list;
    for (const Record& record : records) list << Q(record.name);
    return list;
}

// Begins with MakePbkRecord, so the fields not named here have the values that function gives a
// new record. The record goes straight into memory; nothing is written to the data file by it.
PbkRecord Account(const char16_t* name, std::int32_t balance, int inTotal = 0) {
    PbkRecord account = MakePbkRecord();
    SetText(account.name, name);
    account.balance = balance;
    account.inTotal = inTotal;
    return account;
}

// The periods are fixed at 15 to 14 and 3 to 2, which the page proposes for KB with payment day 1.
// Another payDay does not move them: Card(name, 0, 3) pays on day 3 and keeps these periods, so a
// test can see that showing a card proposes nothing.
CrdRecord Card(const char16_t* name, int cardType = 0, int payDay = 1) {
    CrdRecord card = MakeCrdRecord();
    SetText(card.name, name);
    card.cardType = cardType;
    card.payDay = std::uint8_t(payDay);
    SetText(card.company, u"KB");
    SetText(card.grade, u"등급없음");
    card.useFrom = 15;
    card.useTo = 14;
    card.cashFrom = 3;
    card.cashTo = 2;
    return card;
}

// Counts what reaches one file of a folder: whole rewrites (a finished file renamed onto it)
// and writes in place (appends).
class FileWrites {
public:
    // The folder is watched and not the file itself. A rewrite renames a new file over the old
    // one, and a watch on the old file would stay with the replaced one and miss later changes.
    // The name is kept to pick out this file's events.
    explicit FileWrites(const std::filesystem::path& file) : name_(file.filename().string()) {
        // Without IN_NONBLOCK, the last read in Collect would wait for an event that may not come
        // instead of ending the loop.
        fd_ = inotify_init1(IN_NONBLOCK);
        if (fd_ >= 0)
            inotify_add_watch(fd_, file.parent_path().c_str(), IN_MOVED_TO | IN_CLOSE_WRITE);
    }
    // Closing the descriptor also ends the watch that belongs to it.
    ~FileWrites() {
        if (fd_ >= 0) close(fd_);
    }
    // Says whether inotify could be started. Tests check it first, because without a descriptor
    // both counters would stay 0 and look like a file left alone.
    bool ok() const { return fd_ >= 0; }
    // Reads the events so far.
    void Collect() {
        // The bytes are read in place as inotify_event records, so the buffer needs that type's
        // alignment. It has room for many events at a time.
        alignas(inotify_event) char buffer[8192];
        // Reads until the queue is empty, when read returns -1 on the non-blocking descriptor, or
        // 0.
        for (ssize_t length; (length = read(fd_, buffer, sizeof buffer)) > 0;) {
            for (char* at = buffer; at < buffer + length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                // len is 0 for an event without a name, and name must not be read then. Other
                // files in the folder, such as a temporary file before its rename, have other
                // names and are not counted.
                if (event->len > 0 && name_ == event->name) {
                    if (event->mask & IN_MOVED_TO) ++rewrites;
                    if (event->mask & IN_CLOSE_WRITE) ++inPlace;
                }
                // Events differ in length: a fixed head is followed by len bytes of name with
                // padding. Stepping by the head's size alone would land in the middle of a name.
                at += sizeof(inotify_event) + event->len;
            }
        }
    }
    // The counters are not reset by Collect, so several calls add up to the total since the object
    // was made.
    int rewrites = 0;
    int inPlace = 0;

private:
    std::string name_;
    int fd_ = -1;
};

}  // namespace

// Each test fills app_ with accounts, cards or categories, opens the sheet on one page, works the
// page's fields and buttons, and then looks at the page, the messages, the records in memory and
// the writes to the data file. RunPage adds the typed page and the write count to RunSheet, which
// runs the sheet through RunModal. The data must be in place before the sheet is opened, since the
// pages show what they find then.
class RegistersTest : public QObject, protected ScreenFixture {
    Q_OBJECT

private:
    // Runs the sheet on one page; script gets the page once the sheet is up. The sheet is
    // closed with ok afterwards, as the user closes it.
    void RunSheet(int page, const std::function<void(CDialog*)>& script) {
        // The active page is set before the modal run, so the script finds its page already on
        // top.
        CMySheet sheet(kov::TheApp());
        sheet.SetActivePage(page);
        const int result = RunModal(&sheet, [&] {
            script(sheet.Page(page));
            // A failed check returns from script alone, and the sheet is still closed here. A
            // sheet that already closed itself keeps its own code, and the comparison with IDOK
            // below then shows any other way out.
            if (sheet.running()) sheet.EndDialog(CDialog::IDOK);
        });
        QCOMPARE(result, int(CDialog::IDOK));
    }
    // The same, with the page as its own class, and whether the page rewrote Money.Dat while
    // its script ran: each change is written when it is made, not when the sheet closes.
    template <class Page>
    bool RunPage(int index, const std::function<void(Page*)>& script) {
        // The watch starts before the sheet opens and is read while the sheet is still up. A write
        // made on closing would come too late to count, so the returned value is about the page's
        // own action.
        FileWrites writes(app_->DataFilePath());
        bool written = false;
        RunSheet(index, [&](CDialog* page) {
            // The cast gives null if another page stands at this index. The check then leaves the
            // lambda, and RunSheet still closes the sheet.
            auto* typed = dynamic_cast<Page*>(page);
            QVERIFY(typed);
            QVERIFY(writes.ok());
            script(typed);
            writes.Collect();
            written = writes.rewrites > 0;
        });
        return written;
    }
    // Holds the messages and questions together, in the order they appeared since the test began,
    // so a test with several steps compares the whole sequence.
    QStringList Shown() const { return QStringList(script_.shown.begin(), script_.shown.end()); }
    // Returns a reference into app_->accounts, which is good as long as that account is not
    // removed.
    const PbkRecord& AccountNamed(std::u16string_view name) const {
        for (const PbkRecord& account : app_->accounts)
            if (GetText(account.name) == name) return account;
        // A name that is not found gives a zeroed record that lives as long as the program. The
        // test then fails on a comparison, for example balance 0 against 2000, instead of
        // following a dangling reference.
        static const PbkRecord none{};
        return none;
    }

private slots:
    // The date set here, 1 March 2006, is the one the settlement field proposes, so the expected
    // texts and entry dates below depend on it.
    void init() {
        QVERIFY(ShowFrame());
        QCOMPARE(StartApp({2006, 3, 1, 9}), 0);
    }
    void cleanup() { Close(); }

    // ---- Cards ----

    void cardFreshPageShowsFirstCompany() {
        // Accounts are set before the page opens because its account combo is filled from them.
        app_->accounts = {Account(u"국민", 0), Account(u"신한", 0)};
        RunPage<CCardRegPage>(kCardPage, [&](CCardRegPage* page) {
            QCOMPARE(page->header(), QStringLiteral("카드 정보"));
            QCOMPARE(ComboText(page, CCardRegPage::kCompany), QStringLiteral("KB"));
            QCOMPARE(page->Control<QComboBox>(CCardRegPage::kCompany)->count(), 10);
            QCOMPARE(ComboText(page, CCardRegPage::kGrade), QStringLiteral("등급없음"));
            QCOMPARE(ComboText(page, CCardRegPage::kPayDay), QStringLiteral("1"));
            QCOMPARE(ComboText(page, CCardRegPage::kUseFrom), QStringLiteral("15"));
            QCOMPARE(ComboText(page, CCardRegPage::kUseTo), QStringLiteral("14"));
            QCOMPARE(ComboText(page, CCardRegPage::kCashFrom), QStringLiteral("3"));
            QCOMPARE(ComboText(page, CCardRegPage::kCashTo), QStringLiteral("2"));
            QCOMPARE(ComboText(page, CCardRegPage::kCardType), QStringLiteral("신용"));
            QCOMPARE(ComboText(page, CCardRegPage::kAccountList), QStringLiteral("국민"));
            QCOMPARE(page->Control<QComboBox>(CCardRegPage::kAccountList)->count(), 2);
            auto* days = page->Control<QComboBox>(CCardRegPage::kCashTo);
            // The day combo has 30 places: index 28 is "29", and index 29 is "말" for the end of
            // the month. There is no place reading "30", although the record stores 30 for it.
            QCOMPARE(days->count(), 30);
            QCOMPARE(days->itemText(28), QStringLiteral("29"));
            QCOMPARE(days->itemText(29), QStringLiteral("말"));
            // On a fresh page no card is shown that could be changed, and this button is disabled.
            QVERIFY(!page->Item(CCardRegPage::kModifyButton)->isEnabled());
            QCOMPARE(List(page, CCardRegPage::kCardList)->horizontalHeaderItem(0)->text(),
                     QStringLiteral("카드"));
        });
        QVERIFY(Shown().isEmpty());
    }

    // Payment day and company propose the periods; a pair the table lacks keeps them and says
    // so. 등록 stores what the combos show either way.
    void cardProposesPeriods_data() {
        // The combo index is one less than the day, so 15 picks day 16. With -1 the combo is not
        // touched and keeps its first entry.
        QTest::addColumn<int>("payDayIndex");   // -1: left at "1"
        QTest::addColumn<int>("companyIndex");  // -1: left at "KB"
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("periods");  // 일시불 from, to, 현금서비스 from, to
        const QStringList invalid{QStringLiteral("결제일이 올바르지 않습니다")};
        QTest::newRow("KB day 16")
            << 15 << -1 << QStringList() << QStringList{"말", "29", "18", "17"};
        QTest::newRow("KB day 25")
            << 24 << -1 << QStringList() << QStringList{"9", "8", "27", "26"};
        // The day is picked while the company is still KB and the company after it, so the table
        // is asked twice. Both pairs are known here, and the periods of the second one stand at
        // the end.
        QTest::newRow("롯데 day 25")
            << 24 << 7 << QStringList() << QStringList{"1", "말", "27", "26"};
        // Changing the company alone is enough for a new proposal; day 1 is not touched.
        QTest::newRow("BC day 1") << -1 << 4 << QStringList() << QStringList{"14", "13", "4", "3"};
        // KB knows day 2 and proposes 16 to 15 and 4 to 3. The company picked next has no such
        // day, so one message appears and KB's periods stay in the combos.
        QTest::newRow("삼성 day 2") << 1 << 2 << invalid << QStringList{"16", "15", "4", "3"};
        QTest::newRow("KB day 28") << 27 << -1 << invalid << QStringList{"15", "14", "3", "2"};
        // Neither KB nor the second company has a period for the month end, so both picks complain
        // and the periods of the fresh page, 15 to 14 and 3 to 2, are still there.
        QTest::newRow("기타 month end")
            << 29 << 9 << (invalid + invalid) << QStringList{"15", "14", "3", "2"};
    }
    void cardProposesPeriods() {
        QFETCH(int, payDayIndex);
        QFETCH(int, companyIndex);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, periods);
        app_->accounts = {Account(u"국민", 0)};
        const bool modified = RunPage<CCardRegPage>(kCardPage, [&](CCardRegPage* page) {
            // The order of the two picks matters to the expected rows: the day is looked up with
            // KB first, then the new company with the day already chosen.
            if (payDayIndex >= 0) QVERIFY(PickCombo(page, CCardRegPage::kPayDay, payDayIndex));
            if (companyIndex >= 0) QVERIFY(PickCombo(page, CCardRegPage::kCompany, companyIndex));
            QCOMPARE(Shown(), messages);
            const QStringList shown{
                ComboText(page, CCardRegPage::kUseFrom), ComboText(page, CCardRegPage::kUseTo),
                ComboText(page, CCardRegPage::kCashFrom), ComboText(page, CCardRegPage::kCashTo)};
            QCOMPARE(shown, periods);
            TypeInto(page, CCardRegPage::kCardName, QStringLiteral("새카드"));
            QVERIFY(ClickId(page, CCardRegPage::kRegisterButton));
        });
        QVERIFY(modified);
        // Registering adds no message of its own, even after a pair the table lacks; the refused
        // pair is stored as the combos show it.
        QCOMPARE(Shown(), messages);
        QCOMPARE(app_->cards.size(), size_t(1));
        const CrdRecord& card = app_->cards.back();
        QCOMPARE(Q(card.name), QStringLiteral("새카드"));
        QCOMPARE(int(card.payDay), payDayIndex < 0 ? 1 : payDayIndex + 1);
        // CardCompanies is in the order of the combo, so the index serves for both. An untouched
        // combo counts as index 0, the first company.
        QCOMPARE(Q(card.company), Q(CardCompanies()[std::size_t(qMax(companyIndex, 0))].name));
        QCOMPARE(Q(card.grade), QStringLiteral("등급없음"));
        QCOMPARE(Q(card.account), QStringLiteral("국민"));
        QCOMPARE(card.cardType, 0);
        // The record holds numbers where the combos hold texts, so the expected "말" is turned into
        // 30 before comparing.
        QCOMPARE(int(card.useFrom), DayOf(periods[0]));
        QCOMPARE(int(card.useTo), DayOf(periods[1]));
        QCOMPARE(int(card.cashFrom), DayOf(periods[2]));
        QCOMPARE(int(card.cashTo), DayOf(periods[3]));
    }

    // 체크 disables the payment day, company, grade and periods, which still go into the record
    // as shown; 신용 enables them again; a shown card applies the rule too.
    void cardTypeRule() {
        app_->accounts = {Account(u"국민", 0), Account(u"신한", 0)};
        app_->cards = {Card(u"신용카드", 0, 3), Card(u"체크카드", 1, 7)};
        // The first list names the controls that follow the card type, the second those that must
        // stay usable for both types. Leaving the type combo out of the first is essential: once
        // disabled, it could not be set back.
        const std::vector<int> ruled{CCardRegPage::kPayDay, CCardRegPage::kCompany,
                                     CCardRegPage::kGrade,  CCardRegPage::kUseFrom,
                                     CCardRegPage::kUseTo,  CCardRegPage::kCashFrom,
                                     CCardRegPage::kCashTo};
        const std::vector<int> free{CCardRegPage::kCardName, CCardRegPage::kAccountList,
                                    CCardRegPage::kCardList, CCardRegPage::kCardType};
        // Checks both lists, so that a rule which disables too much fails as well as one which
        // disables too little.
        auto expectEnabled = [&](CDialog* page, bool enabled) {
            for (int id : ruled) QCOMPARE(page->Item(id)->isEnabled(), enabled);
            for (int id : free) QVERIFY(page->Item(id)->isEnabled());
        };
        RunPage<CCardRegPage>(kCardPage, [&](CCardRegPage* page) {
            expectEnabled(page, true);
            // Row 1 holds the card of type 1. Showing it must disable the controls just as picking
            // the type by hand does, and showing row 0 must enable them again.
            QVERIFY(TapCell(List(page, CCardRegPage::kCardList), 1, 0));
            QCOMPARE(EditText(page, CCardRegPage::kCardName), QStringLiteral("체크카드"));
            QCOMPARE(ComboText(page, CCardRegPage::kCardType), QStringLiteral("체크"));
            expectEnabled(page, false);
            QVERIFY(TapCell(List(page, CCardRegPage::kCardList), 0, 0));
            expectEnabled(page, true);

            QVERIFY(PickCombo(page, CCardRegPage::kPayDay, 4));  // KB at day 5: 19 ~ 18, 7 ~ 6
            QVERIFY(PickCombo(page, CCardRegPage::kAccountList, 1));
            // The type is changed after the day was picked. The combos are then disabled but still
            // show KB's periods for day 5, and those are what the new card must receive.
            QVERIFY(PickCombo(page, CCardRegPage::kCardType, 1));
            expectEnabled(page, false);
            QLineEdit* name = page->Control<QLineEdit>(CCardRegPage::kCardName);
            // The field still holds the name of the card tapped last; without clearing, the typed
            // name would be added to it.
            name->clear();
            TypeInto(page, CCardRegPage::kCardName, QStringLiteral("새체크"));
            QVERIFY(ClickId(page, CCardRegPage::kRegisterButton));
            QVERIFY(PickCombo(page, CCardRegPage::kCardType, 0));
            expectEnabled(page, true);
        });
        QVERIFY(Shown().isEmpty());
        // The new card is the last in the list. Its periods 19 to 18 and 7 to 6 are the proposal
        // for day 5, not the 15 to 14 of the card shown before, so they were read from the
        // disabled combos.
        const CrdRecord& card = app_->cards.back();
        QCOMPARE(Q(card.name), QStringLiteral("새체크"));
        QCOMPARE(card.cardType, 1);
        QCOMPARE(int(card.payDay), 5);
        QCOMPARE(Q(card.company), QStringLiteral("KB"));
        QCOMPARE(Q(card.grade), QStringLiteral("등급없음"));
        QCOMPARE(Q(card.account), QStringLiteral("신한"));
        QCOMPARE(int(card.useFrom), 19);
        QCOMPARE(int(card.useTo), 18);
        QCOMPARE(int(card.cashFrom), 7);
        QCOMPARE(int(card.cashTo), 6);
    }

    // A row shows its card; the last of equal names counts, and consecutive ones are one row.
    void cardRowShowsTheCard() {
        app_->accounts = {Account(u"국민", 0), Account(u"신한", 0)};
        CrdRecord first = Card(u"삼성카드", 0, 3);
        // The second card is a copy with the same name but other values in the rest, so the page's
        // choice between the two can be read from the combos.
        CrdRecord second = first;
        SetText(second.company, u"삼성");
        SetText(second.account, u"신한");
        second.payDay = 10;
        second.useFrom = 24;
        second.useTo = 23;
        second.cashFrom = 12;
        second.cashTo = 30;
        CrdRecord unknownCompany = Card(u"외국카드", 0, 12);
        // Neither this company nor this account is in the combos, so the lookup of both must come
        // to nothing.
        SetText(unknownCompany.company, u"해외");
        SetText(unknownCompany.account, u"없음");
        app_->cards = {first, second, unknownCompany};
        RunPage<CCardRegPage>(kCardPage, [&](CCardRegPage* page) {
            CReportList* list = List(page, CCardRegPage::kCardList);
            // Three cards give two rows, because the two neighbours with the same name share one.
            QCOMPARE(list->ItemCount(), 2);
            QCOMPARE(list->ItemText(0, 0), QStringLiteral(" 삼성카드"));
            QCOMPARE(list->ItemText(1, 0), QStringLiteral(" 외국카드"));
            QVERIFY(TapCell(list, 0, 0));
            QCOMPARE(EditText(page, CCardRegPage::kCardName), QStringLiteral("삼성카드"));
            // Day 10 comes from the second card; the first has day 3.
            QCOMPARE(ComboText(page, CCardRegPage::kPayDay), QStringLiteral("10"));
            QCOMPARE(ComboText(page, CCardRegPage::kCompany), QStringLiteral("삼성"));
            QCOMPARE(ComboText(page, CCardRegPage::kAccountList), QStringLiteral("신한"));
            QCOMPARE(ComboText(page, CCardRegPage::kUseFrom), QStringLiteral("24"));
            QCOMPARE(ComboText(page, CCardRegPage::kUseTo), QStringLiteral("23"));
            QCOMPARE(ComboText(page, CCardRegPage::kCashFrom), QStringLiteral("12"));
            QCOMPARE(ComboText(page, CCardRegPage::kCashTo), QStringLiteral("말"));
            // Company and account that match nothing leave those combos as they were.
            QVERIFY(TapCell(list, 1, 0));
            QCOMPARE(ComboText(page, CCardRegPage::kCompany), QStringLiteral("삼성"));
            QCOMPARE(ComboText(page, CCardRegPage::kAccountList), QStringLiteral("신한"));
            // Day and periods do follow the new card while company and account stay behind, so one
            // value without a match does not stop the rest from being shown.
            QCOMPARE(ComboText(page, CCardRegPage::kPayDay), QStringLiteral("12"));
            QCOMPARE(ComboText(page, CCardRegPage::kUseFrom), QStringLiteral("15"));
        });
        QVERIFY(Shown().isEmpty());  // showing a card proposes nothing
    }

    // Up to five rows the column is 102 wide; from six on it is 90. The case with five cards
    // stands on that edge: 102 on opening and 90 once one more is registered.
    void cardListWidth_data() {
        QTest::addColumn<int>("cards");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("widthAfterOneMore");
        QTest::newRow("none") << 0 << 102 << 102;
        QTest::newRow("four") << 4 << 102 << 102;
        QTest::newRow("five") << 5 << 102 << 90;
        QTest::newRow("nine") << 9 << 90 << 90;
    }
    void cardListWidth() {
        QFETCH(int, cards);
        QFETCH(int, width);
        QFETCH(int, widthAfterOneMore);
        for (int i = 0; i < cards; ++i) {
            const std::u16string name = u"카드" + platform::FromUtf8(std::to_string(i));
            app_->cards.push_back(Card(name.c_str()));
        }
        RunPage<CCardRegPage>(kCardPage, [&](CCardRegPage* page) {
            CReportList* list = List(page, CCardRegPage::kCardList);
            QCOMPARE(list->ItemCount(), cards);
            QCOMPARE(list->ColumnWidth(0), width);
            for (int row = 0; row < cards; ++row) {
                // The pictures repeat after eight rows, so row 8 has the same one as row 0.
                // Comparing images and not icons is needed because two icons can be different
                // objects with the same picture.
                QVERIFY(!list->item(row, 0)->icon().isNull());
                // Icons go round the eight pictures.
                if (row >= 8)
                    QCOMPARE(list->item(row, 0)->icon().pixmap(16).toImage(),
                             list->item(row - 8, 0)->icon().pixmap(16).toImage());
            }
            TypeInto(page, CCardRegPage::kCardName, QStringLiteral("하나 더"));
            QVERIFY(ClickId(page, CCardRegPage::kRegisterButton));
            QCOMPARE(list->ItemCount(), cards + 1);
            // The width is worked out again when a card is added, not just when the page opens.
            QCOMPARE(list->ColumnWidth(0), widthAfterOneMore);
        });
    }

    void cardRegister_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("cards");
        QTest::addColumn<bool>("modified");
        const QStringList before{"삼성카드", "현대카드"};
        QTest::newRow("new") << "우리카드" << QStringList() << (before + QStringList{"우리카드"})
                             << true;
        QTest::newRow("empty name")
            << "" << QStringList{"카드명을 입력해주십시오"} << before << false;
        QTest::newRow("existing name")
            << "현대카드" << QStringList{"동일한 카드가 존재합니다"} << before << false;
        // Eight characters are typed and the field takes seven, so the card is stored under the
        // shortened name and not refused.
        QTest::newRow("long name cut by the field")
            << "가나다라마바사아" << QStringList() << (before + QStringList{"가나다라마바사"})
            << true;
    }
    void cardRegister() {
        QFETCH(QString, name);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, cards);
        QFETCH(bool, modified);
        app_->cards = {Card(u"삼성카드"), Card(u"현대카드")};
        const bool marked = RunPage<CCardRegPage>(kCardPage, [&](CCardRegPage* page) {
            // Typing an empty name types nothing, so the case with no name leaves the field as the
            // fresh page has it.
            TypeInto(page, CCardRegPage::kCardName, name);
            QVERIFY(ClickId(page, CCardRegPage::kRegisterButton));
            // The list must agree with the expected names after a refusal too, when it still has
            // two rows.
            QCOMPARE(List(page, CCardRegPage::kCardList)->ItemCount(), int(cards.size()));
            QCOMPARE(EditText(page, CCardRegPage::kCardName),
                     name.left(7));  // the form keeps its contents
        });
        QCOMPARE(Shown(), messages);
        QCOMPARE(Names(app_->cards), cards);
        // A refused registration must not write the file, so the write count separates the refused
        // cases from the accepted ones.
        QCOMPARE(marked, modified);
    }

    void cardDelete_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("cards");
        QTest::addColumn<bool>("modified");
        const QStringList both{"삼성카드", "현대카드"};
        QTest::newRow("yes") << "삼성카드" << true
                             << QStringList{"카드(삼성카드)를 삭제하시겠습니까?"}
                             << QStringList{"현대카드"} << true;
        QTest::newRow("no") << "삼성카드" << false
                            << QStringList{"카드(삼성카드)를 삭제하시겠습니까?"} << both << false;
        // Nothing to remove: nothing to write.
        QTest::newRow("unknown name")
            << "없는카드" << true << QStringList{"카드(없는카드)를 삭제하시겠습니까?"} << both
            << false;
        // The missing name is noticed before the question is asked, so the prepared answer is not
        // used and the one message is the request for a name.
        QTest::newRow("empty name")
            << "" << true << QStringList{"카드명을 입력해주십시오"} << both << false;
    }
    void cardDelete() {
        QFETCH(QString, name);
        QFETCH(bool, yes);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, cards);
        QFETCH(bool, modified);
        app_->cards = {Card(u"삼성카드"), Card(u"현대카드")};
        // The answer is laid down before the button is pressed, because the question appears and
        // is answered inside the click.
        script_.answers = {yes};
        const bool marked = RunPage<CCardRegPage>(kCardPage, [&](CCardRegPage* page) {
            TypeInto(page, CCardRegPage::kCardName, name);
            QVERIFY(ClickId(page, CCardRegPage::kDeleteButton));
            // After a No or an unknown name the list still has both cards.
            QCOMPARE(List(page, CCardRegPage::kCardList)->ItemCount(), int(cards.size()));
        });
        QCOMPARE(Shown(), messages);
        QCOMPARE(Names(app_->cards), cards);
        QCOMPARE(marked, modified);
    }

    // ---- Accounts ----

    void accountNewStartsAtZero() {
        const bool modified = RunPage<CPBRegPage>(kAccountPage, [&](CPBRegPage* page) {
            QCOMPARE(page->header(), QStringLiteral("계좌 정보"));
            // The focus starts on the register button and not in the name field, so typing needs
            // the field to be focused first.
            QVERIFY(page->Item(CPBRegPage::kRegisterButton)->hasFocus());
            TypeInto(page, CPBRegPage::kNameField, QStringLiteral("국민"));
            QVERIFY(ClickId(page, CPBRegPage::kInTotalCheck));
            // The amount belongs to the settlement and not to registration: 5000 is typed, yet the
            // new account starts at 0 and no entry is booked.
            TypeInto(page, CPBRegPage::kSettleAmount, QStringLiteral("5000"));
            QVERIFY(ClickId(page, CPBRegPage::kRegisterButton));
            CReportList* list = List(page, CPBRegPage::kAccountList);
            QCOMPARE(list->ItemCount(), 1);
            QCOMPARE(list->ItemText(0, 0), QStringLiteral(" 국민"));
            QCOMPARE(list->ItemText(0, 1), QStringLiteral("0"));
            QCOMPARE(list->ItemText(0, 2), QStringLiteral("잔액합산"));
            QVERIFY(!list->item(0, 0)->icon().isNull());
            // The form starts again.
            QCOMPARE(EditText(page, CPBRegPage::kNameField), QString());
            QVERIFY(!page->Control<QCheckBox>(CPBRegPage::kInTotalCheck)->isChecked());
            QCOMPARE(EditText(page, CPBRegPage::kSettleAmount), QString());
            // Text and value are checked apart: an amount field that looks empty could still hold
            // the old 5000 and hand it to the next settlement.
            QCOMPARE(page->Control<CAmountEdit>(CPBRegPage::kSettleAmount)->value(), 0);
            QCOMPARE(ComboText(page, CPBRegPage::kSettleKind), QStringLiteral("초기잔고"));
            QCOMPARE(EditText(page, CPBRegPage::kSettleDate), QStringLiteral("2006/03/01"));
        });
        QVERIFY(modified);
        QCOMPARE(app_->accounts.size(), size_t(1));
        QCOMPARE(app_->accounts.front().balance, 0);
        QCOMPARE(app_->accounts.front().inTotal, 1);
        QVERIFY(app_->entries.empty());
    }

    // 등록 of an existing name only changes its 잔액합산, in place.
    void accountReRegisterKeepsBalanceAndPlace() {
        // The account to change stands in the middle, so a version that removed and added it again
        // would show in the order of names.
        app_->accounts = {Account(u"국민", 1000, 1), Account(u"신한", 2000, 0),
                          Account(u"우리", 3000, 1)};
        RunPage<CPBRegPage>(kAccountPage, [&](CPBRegPage* page) {
            CReportList* list = List(page, CPBRegPage::kAccountList);
            QVERIFY(TapCell(list, 1, 0));
            QCOMPARE(EditText(page, CPBRegPage::kNameField), QStringLiteral("신한"));
            QVERIFY(!page->Control<QCheckBox>(CPBRegPage::kInTotalCheck)->isChecked());
            // A tap in another column than the name also picks the row's account.
            QVERIFY(TapCell(list, 2, 1));
            QCOMPARE(EditText(page, CPBRegPage::kNameField), QStringLiteral("우리"));
            QVERIFY(page->Control<QCheckBox>(CPBRegPage::kInTotalCheck)->isChecked());
            // Row 2 left the box ticked. Going back to row 1 must clear it, so that the single
            // click below ticks it.
            QVERIFY(TapCell(list, 1, 0));
            QVERIFY(ClickId(page, CPBRegPage::kInTotalCheck));
            QVERIFY(ClickId(page, CPBRegPage::kRegisterButton));
            QCOMPARE(list->ItemText(1, 0), QStringLiteral(" 신한"));
            QCOMPARE(list->ItemText(1, 1), QStringLiteral("2,000"));
            QCOMPARE(list->ItemText(1, 2), QStringLiteral("잔액합산"));
        });
        QCOMPARE(Names(app_->accounts), (QStringList{"국민", "신한", "우리"}));
        // Registering an existing name must not reset its balance to 0, as it does for a new
        // account.
        QCOMPARE(AccountNamed(u"신한").balance, 2000);
        QCOMPARE(AccountNamed(u"신한").inTotal, 1);
    }

    // The balance column gives up 12 as soon as a fifth row is there, one row earlier than the
    // card list does. The other two columns keep 75 and 65.
    void accountListWidths_data() {
        QTest::addColumn<int>("accounts");
        QTest::addColumn<int>("width");
        QTest::newRow("four") << 4 << 98;
        QTest::newRow("five") << 5 << 86;
    }
    void accountListWidths() {
        QFETCH(int, accounts);
        QFETCH(int, width);
        for (int i = 0; i < accounts; ++i) {
            const std::u16string name = u"계좌" + platform::FromUtf8(std::to_string(i));
            // Every row gets another balance, from 0 in row 0 to 4,938,268 in row 4, so the last
            // row's text shows that rows and accounts match.
            app_->accounts.push_back(Account(name.c_str(), 1234567 * i));
        }
        RunPage<CPBRegPage>(kAccountPage, [&](CPBRegPage* page) {
            CReportList* list = List(page, CPBRegPage::kAccountList);
            QCOMPARE(list->ItemCount(), accounts);
            QCOMPARE(list->ColumnWidth(0), 75);
            QCOMPARE(list->ColumnWidth(1), width);
            QCOMPARE(list->ColumnWidth(2), 65);
            QVERIFY(list->horizontalHeader()->isVisible());
            QCOMPARE(list->horizontalHeaderItem(0)->text(), QStringLiteral("계좌"));
            QCOMPARE(list->horizontalHeaderItem(1)->text(), QStringLiteral("잔고"));
            QCOMPARE(list->horizontalHeaderItem(2)->text(), QString());
            QCOMPARE(list->ItemText(accounts - 1, 1), Q(FormatAmount(1234567 * (accounts - 1))));
        });
    }

    // 초기잔고 asks first; Yes sets the balance and books a balance reset.
    void accountInitialBalance_data() {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("question");
        QTest::newRow("yes") << true << "25000" << 25000
                             << "계좌(국민)를 25,000원으로 초기화하겠습니까?";
        // An empty amount field counts as 0, and the question names that amount before anything is
        // changed.
        QTest::newRow("yes to 0") << true << "" << 0 << "계좌(국민)를 0원으로 초기화하겠습니까?";
        QTest::newRow("no") << false << "25000" << 25000
                            << "계좌(국민)를 25,000원으로 초기화하겠습니까?";
        // A balance is no one entry's amount: it takes more than eight digits.
        QTest::newRow("a balance of ten digits")
            << true << "2100000000" << 2100000000
            << "계좌(국민)를 2,100,000,000원으로 초기화하겠습니까?";
    }
    void accountInitialBalance() {
        QFETCH(bool, yes);
        QFETCH(QString, typed);
        // The largest target, 2,100,000,000, still fits the 32-bit balance, which ends at
        // 2,147,483,647.
        QFETCH(int, target);
        QFETCH(QString, question);
        app_->accounts = {Account(u"국민", 10000)};
        script_.answers = {yes};
        const bool modified = RunPage<CPBRegPage>(kAccountPage, [&](CPBRegPage* page) {
            // Tapping the row fills in the account's name, which the settlement below works on.
            QVERIFY(TapCell(List(page, CPBRegPage::kAccountList), 0, 0));
            TypeInto(page, CPBRegPage::kSettleAmount, typed);
            QVERIFY(ClickId(page, CPBRegPage::kSettleButton));
            QCOMPARE(List(page, CPBRegPage::kAccountList)->ItemText(0, 1),
                     Q(FormatAmount(yes ? target : 10000)));
            // Yes starts the form afresh, while No leaves the name in place so the user can go on
            // with it.
            QCOMPARE(EditText(page, CPBRegPage::kNameField),
                     yes ? QString() : QStringLiteral("국민"));
        });
        QCOMPARE(Shown(), QStringList{question});
        QCOMPARE(modified, yes);
        QCOMPARE(app_->accounts.front().balance, yes ? target : 10000);
        QCOMPARE(app_->entries.size(), size_t(yes ? 1 : 0));
        // After a No there is no entry, and back() on an empty list must not be reached.
        if (!yes) return;
        const DatRecord& entry = app_->entries.back();
        QCOMPARE(EntryDate(entry), (Date{2006, 3, 1}));
        QCOMPARE(int(entry.kind), int(kAccount));
        QCOMPARE(int(entry.subKind), 3);
        QCOMPARE(Q(entry.category), QStringLiteral("계좌정산"));
        QCOMPARE(Q(entry.memo), QStringLiteral("정:국민"));
        QCOMPARE(Q(entry.account), QStringLiteral("국민"));
        // The entry carries the new balance itself: from 10,000 to 25,000 it holds 25,000, not the
        // difference of 15,000. A general settlement books the difference.
        QCOMPARE(entry.amount, target);
        QCOMPARE(entry.fee, 0);
    }

    // 일반정산 books the difference without asking; to the same balance it books nothing and
    // leaves the form as it was.
    void accountGeneralSettlement_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("target");
        QTest::addColumn<bool>("recorded");
        QTest::addColumn<int>("subKind");
        QTest::addColumn<QString>("category");
        QTest::addColumn<int>("amount");
        // From 10,000 down to 7,000 books an outlay of 3,000. The direction is told by subKind and
        // category, and the amount stays positive.
        QTest::newRow("down") << "7000" << 7000 << true << 1 << "정산지출" << 3000;
        // From 10,000 up to 12,500 books an income of 2,500.
        QTest::newRow("up") << "12500" << 12500 << true << 0 << "정산수입" << 2500;
        QTest::newRow("same balance") << "10000" << 10000 << false << 0 << "" << 0;
    }
    void accountGeneralSettlement() {
        QFETCH(QString, typed);
        QFETCH(int, target);
        QFETCH(bool, recorded);
        QFETCH(int, subKind);
        QFETCH(QString, category);
        QFETCH(int, amount);
        // The settled account is the second one, so a page that worked on the first account would
        // be caught by its balance of 500 changing.
        app_->accounts = {Account(u"신한", 500), Account(u"국민", 10000)};
        const bool modified = RunPage<CPBRegPage>(kAccountPage, [&](CPBRegPage* page) {
            QVERIFY(TapCell(List(page, CPBRegPage::kAccountList), 1, 0));
            // The second kind has to be picked after the row, as the combo starts on the first
            // kind, which would ask a question.
            QVERIFY(PickCombo(page, CPBRegPage::kSettleKind, 1));
            TypeInto(page, CPBRegPage::kSettleAmount, typed);
            QVERIFY(ClickId(page, CPBRegPage::kSettleButton));
            QCOMPARE(List(page, CPBRegPage::kAccountList)->ItemText(1, 1), Q(FormatAmount(target)));
            QCOMPARE(EditText(page, CPBRegPage::kNameField),
                     recorded ? QString() : QStringLiteral("국민"));
            QCOMPARE(ComboText(page, CPBRegPage::kSettleKind),
                     recorded ? QStringLiteral("초기잔고") : QStringLiteral("일반정산"));
            // The form is cleared once an entry is booked. With nothing to book the amount stays,
            // shown with its separators: the typed "10000" reads "10,000".
            QCOMPARE(EditText(page, CPBRegPage::kSettleAmount),
                     recorded ? QString() : Q(FormatAmount(target)));
        });
        QVERIFY(Shown().isEmpty());
        QCOMPARE(modified, recorded);
        QCOMPARE(AccountNamed(u"국민").balance, target);
        QCOMPARE(AccountNamed(u"신한").balance, 500);
        QCOMPARE(app_->entries.size(), size_t(recorded ? 1 : 0));
        if (!recorded) return;
        const DatRecord& entry = app_->entries.back();
        QCOMPARE(EntryDate(entry), (Date{2006, 3, 1}));
        QCOMPARE(int(entry.kind), int(kAccount));
        QCOMPARE(int(entry.subKind), subKind);
        QCOMPARE(Q(entry.category), category);
        QCOMPARE(Q(entry.memo), QStringLiteral("정:국민"));
        QCOMPARE(Q(entry.account), QStringLiteral("국민"));
        QCOMPARE(entry.amount, amount);
        // Saved at once: the file holds the entry before the sheet closes.
        LedgerCounts counts;
        // Counts the entries in the file itself, so an entry that was booked in memory alone would
        // not pass.
        QCOMPARE(CountLedgerFile(app_->DataFilePath(), counts), 0);
        QCOMPARE(counts.entries, 1);
    }

    // The entry is dated as the field reads, also when the date was typed.
    void accountSettlementDate_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<Date>("date");
        // Month and day without leading zeros are accepted as typed, and the entry carries 5
        // February and not the clock's day.
        QTest::newRow("typed") << "2006/2/5" << true << Date{2006, 2, 5};
        // There is no month 13. The settlement is refused with a message, and neither an entry nor
        // a new balance may result.
        QTest::newRow("not a date") << "2006/13/01" << false << Date{};
    }
    void accountSettlementDate() {
        QFETCH(QString, typed);
        QFETCH(bool, valid);
        QFETCH(Date, date);
        app_->accounts = {Account(u"국민", 10000)};
        RunPage<CPBRegPage>(kAccountPage, [&](CPBRegPage* page) {
            QVERIFY(TapCell(List(page, CPBRegPage::kAccountList), 0, 0));
            QVERIFY(PickCombo(page, CPBRegPage::kSettleKind, 1));
            // The field opens with the clock's date, so it is emptied before the new date is
            // typed.
            page->Control<QLineEdit>(CPBRegPage::kSettleDate)->clear();
            TypeInto(page, CPBRegPage::kSettleDate, typed);
            TypeInto(page, CPBRegPage::kSettleAmount, QStringLiteral("9000"));
            QVERIFY(ClickId(page, CPBRegPage::kSettleButton));
        });
        QCOMPARE(Shown(), valid ? QStringList() : QStringList{"일자 입력이 잘못되었습니다"});
        QCOMPARE(app_->entries.size(), size_t(valid ? 1 : 0));
        if (valid) QCOMPARE(EntryDate(app_->entries.back()), date);
        // The amount differs from the balance, so a settlement that went through would show: 9000
        // with a valid date, 10000 with a refused one.
        QCOMPARE(AccountNamed(u"국민").balance, valid ? 9000 : 10000);
    }

    void accountDelete_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("accounts");
        QTest::addColumn<bool>("modified");
        const QStringList both{"국민", "신한"};
        QTest::newRow("yes") << "국민" << true << QStringList{"계좌(국민)를 삭제하시겠습니까?"}
                             << QStringList{"신한"} << true;
        QTest::newRow("no") << "국민" << false << QStringList{"계좌(국민)를 삭제하시겠습니까?"}
                            << both << false;
        // The question comes before the search, so an unknown name is first confirmed and then
        // reported. The card page asks the same way but says nothing when the card is not found.
        QTest::newRow("unknown name")
            << "우리" << true
            << QStringList{"계좌(우리)를 삭제하시겠습니까?", "계좌(우리)가 존재하지 않습니다"}
            << both << false;
    }
    void accountDelete() {
        QFETCH(QString, name);
        QFETCH(bool, yes);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, accounts);
        QFETCH(bool, modified);
        app_->accounts = {Account(u"국민", 100), Account(u"신한", 200)};
        script_.answers = {yes};
        const bool marked = RunPage<CPBRegPage>(kAccountPage, [&](CPBRegPage* page) {
            TypeInto(page, CPBRegPage::kNameField, name);
            QVERIFY(ClickId(page, CPBRegPage::kDeleteButton));
            QCOMPARE(List(page, CPBRegPage::kAccountList)->ItemCount(), int(accounts.size()));
            // A Yes clears the name even when no such account was found; a No keeps it.
            QCOMPARE(EditText(page, CPBRegPage::kNameField), yes ? QString() : name);
        });
        QCOMPARE(Shown(), messages);
        QCOMPARE(Names(app_->accounts), accounts);
        QCOMPARE(marked, modified);
    }

    void accountDateKeys() {
        RunPage<CPBRegPage>(kAccountPage, [&](CPBRegPage* page) {
            auto* date = page->Control<CDateEdit>(CPBRegPage::kSettleDate);
            QCOMPARE(date->text(), QStringLiteral("2006/03/01"));
            date->setFocus(Qt::OtherFocusReason);
            // Up goes one day forward and Down one day back, so the two Downs that follow run from
            // 2 March across the month's start to 28 February, the last day of that month in 2006.
            TypeKeys(page, Qt::Key_Up);
            QCOMPARE(date->text(), QStringLiteral("2006/03/02"));
            TypeKeys(page, Qt::Key_Down);
            TypeKeys(page, Qt::Key_Down);
            QCOMPARE(date->text(), QStringLiteral("2006/02/28"));
            // The date the field hands out must follow its text, because the settlement takes the
            // date of its entry from here.
            QCOMPARE(date->date(), (Date{2006, 2, 28}));
            QVERIFY(date->hasFocus());
            // Right goes on to the next control, Left back.
            TypeKeys(page, Qt::Key_Right);
            QVERIFY(page->Item(CPBRegPage::kSettleKind)->hasFocus());
            TypeKeys(page, Qt::Key_Left);
            QVERIFY(date->hasFocus());
        });
    }

    // The settlement panel and the page's own label drawing.
    void accountPanel() {
        RunPage<CPBRegPage>(kAccountPage, [&](CPBRegPage* page) {
            // The page is grabbed as an image because the panel and some labels are painted by the
            // page and have no widget that could be asked.
            const QImage image = page->grab().toImage();
            const QColor panel(255, 235, 177);
            // The samples fix the panel's edges: inside from y 126 down to 239 and out to the
            // right border, outside at x 99 and at y 241.
            QCOMPARE(image.pixelColor(103, 126), panel);
            QCOMPARE(image.pixelColor(103, 239), panel);
            QCOMPARE(image.pixelColor(page->width() - 1, 200), panel);
            QCOMPARE(image.pixelColor(99, 200), QColor(Qt::white));
            QCOMPARE(image.pixelColor(103, 241), QColor(Qt::white));
            // The lines above and below run across the whole page, also left of the panel, which
            // the samples at x 0 and 50 show.
            for (int x : {0, 50, 103, 239}) {
                QCOMPARE(image.pixelColor(x, 124), QColor(Qt::black));
                QCOMPARE(image.pixelColor(x, 240), QColor(Qt::black));
            }
            QCOMPARE(image.pixelColor(0, 22), QColor(Qt::black));  // the common page look
            // The hidden label "일자" is drawn in its place on the panel.
            bool ink = false;
            // One dark pixel in the label's place is enough, since the shape of the letters
            // depends on the font. The panel's colour has value 255, far above the limit of 100,
            // and cannot be taken for ink.
            for (int y = 149; y < 163; ++y)
                for (int x = 106; x < 134; ++x) ink = ink || image.pixelColor(x, y).value() < 100;
            QVERIFY(ink);
        });
    }

    // ---- Categories ----

    void categoryDefaultGrid() {
        RunPage<CGroupRegPage>(kGroupPage, [&](CGroupRegPage* page) {
            QCOMPARE(page->header(), QStringLiteral("분류 정보"));
            CReportList* grid = List(page, CGroupRegPage::kCategoryGrid);
            QVERIFY(!grid->horizontalHeader()->isVisible());
            // Column 0 has no width and holds no text; the categories stand in columns 1 to 3.
            QCOMPARE(grid->ColumnWidth(0), 0);
            QCOMPARE(grid->ColumnWidth(1), 79);
            QCOMPARE(grid->ColumnWidth(2), 80);
            QCOMPARE(grid->ColumnWidth(3), 79);
            QCOMPARE(grid->ItemCount(), 10);
            QCOMPARE(grid->rowHeight(0), 15);
            QCOMPARE(ComboText(page, CGroupRegPage::kGroupList), QStringLiteral("수입"));
            // The numbering runs through the income categories first and goes on with the expense
            // ones.
            const QStringList names =
                Names(app_->incomeCategories.names) + Names(app_->expenseCategories.names);
            QCOMPARE(names.size(), 23);
            for (int n = 0; n < 30; ++n) {
                // Numbers fill a column of ten from top to bottom before the next begins: number
                // 13 is at row 3, column 2.
                const int row = n % 10, column = n / 10 + 1;
                QCOMPARE(grid->ItemText(row, column), n < 23 ? names[n] : QString());
                // Numbers 0 to 5 are the six income categories, 6 to 22 the seventeen expense
                // ones, and 23 to 29 are empty white cells.
                const QColor expected = n < 6    ? QColor(180, 180, 255)
                                        : n < 23 ? QColor(255, 180, 180)
                                                 : QColor(Qt::white);
                QCOMPARE(grid->CellBackground(row, column), expected);
                QCOMPARE(grid->CellTextColor(row, column), QColor(Qt::black));
            }
            for (int row = 0; row < 10; ++row) QCOMPARE(grid->ItemText(row, 0), QString());
        });
    }

    void categoryGridRows_data() {
        QTest::addColumn<int>("income");
        QTest::addColumn<int>("expense");
        QTest::addColumn<int>("rows");
        // With no categories of its own each list still has its two built-ins, which makes four
        // numbers and four rows.
        QTest::newRow("built-ins only") << 0 << 0 << 4;
        QTest::newRow("ten") << 4 << 2 << 10;
        // 20, 20 and the four built-ins make 44 categories, but the grid stays at ten rows.
        QTest::newRow("beyond thirty") << 20 << 20 << 10;
    }
    // A row exists only when a category needs it; numbers 30 and above have no cell.
    void categoryGridRows() {
        QFETCH(int, income);
        QFETCH(int, expense);
        QFETCH(int, rows);
        auto fill = [](std::vector<std::u16string>& names, int count, const char* prefix) {
            names.clear();
            for (int i = 0; i < count; ++i)
                names.push_back(platform::FromUtf8(prefix + std::to_string(i)));
        };
        fill(app_->incomeCategories.names, income, "in");
        fill(app_->expenseCategories.names, expense, "ex");
        // Adds the built-in categories to both lists after they were replaced, which is where the
        // 4 in the total comes from.
        app_->RebuildCategoryLists();
        const int total = income + expense + 4;
        RunPage<CGroupRegPage>(kGroupPage, [&](CGroupRegPage* page) {
            CReportList* grid = List(page, CGroupRegPage::kCategoryGrid);
            QCOMPARE(grid->ItemCount(), rows);
            QCOMPARE(grid->columnCount(), 4);
            // The last category with a cell is number 29 at most: 44 categories give row 9, column
            // 3, and ten give number 9 at row 9, column 1.
            const int last = qMin(total, 30) - 1;
            QVERIFY(!grid->ItemText(last % 10, last / 10 + 1).isEmpty());
            TypeInto(page, CGroupRegPage::kNameField, QStringLiteral("새분류"));
            QVERIFY(ClickId(page, CGroupRegPage::kRegisterButton));
        });
        // The limit looks at both lists together. With 44 categories the new name is refused; with
        // 4 or 10 it is taken without a message.
        QCOMPARE(Shown(),
                 total >= 30 ? QStringList{"분류는 30개 이하로 제한됩니다"} : QStringList());
    }

    void categoryRegister_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("tail");  // the end of the list the kind selects
        // The two built-in categories stay at the end of their list, and a new one is put in
        // before them.
        QTest::newRow("expense before the built-ins")
            << 1 << "주유비" << QStringList()
            << QStringList{"보험료", "주유비", "정산지출", "기타지출"};
        // The check for equal names looks at the chosen list alone, so a name used for an expense
        // can be used again for an income.
        QTest::newRow("income may repeat an expense name")
            << 0 << "식비" << QStringList()
            << QStringList{"사업소득", "식비", "정산수입", "기타수입"};
        QTest::newRow("same list") << 1 << "식비" << QStringList{"동일한 분류가 존재합니다"}
                                   << QStringList{"교육비", "보험료", "정산지출", "기타지출"};
        QTest::newRow("a built-in") << 0 << "기타수입" << QStringList{"동일한 분류가 존재합니다"}
                                    << QStringList{"부업소득", "사업소득", "정산수입", "기타수입"};
    }
    void categoryRegister() {
        QFETCH(int, kind);
        QFETCH(QString, name);
        QFETCH(QStringList, messages);
        QFETCH(QStringList, tail);
        // The rows without a message are the accepted ones, so no column of its own is needed for
        // this.
        const bool added = messages.isEmpty();
        const bool modified = RunPage<CGroupRegPage>(kGroupPage, [&](CGroupRegPage* page) {
            QVERIFY(PickCombo(page, CGroupRegPage::kGroupList, kind));
            TypeInto(page, CGroupRegPage::kNameField, name);
            QVERIFY(ClickId(page, CGroupRegPage::kRegisterButton));
            QCOMPARE(EditText(page, CGroupRegPage::kNameField), added ? QString() : name);
            CReportList* grid = List(page, CGroupRegPage::kCategoryGrid);
            // The income list has six names, two of them built in, so a new one becomes number 4,
            // at row 4, column 1. For an expense it is 6 + 17 - 2 = 21, at row 1, column 3.
            const int n = kind == 0 ? 4 : 21;  // the new category's number: before the built-ins
            if (added) QCOMPARE(grid->ItemText(n % 10, n / 10 + 1), name);
            // Cell (3, 3) is number 23, empty with the default set. One more category, in
            // whichever list, moves the last expense into it and gives it the expense colour.
            QCOMPARE(grid->CellBackground(3, 3), added ? QColor(255, 180, 180) : QColor(Qt::white));
        });
        QCOMPARE(Shown(), messages);
        QCOMPARE(modified, added);
        const QStringList list =
            Names(kind == 0 ? app_->incomeCategories.names : app_->expenseCategories.names);
        QCOMPARE(list.mid(list.size() - 4), tail);
        QCOMPARE(int(app_->incomeCategories.names.size() + app_->expenseCategories.names.size()),
                 added ? 24 : 23);
    }

    // Seven more fit beside the default set; the thirty-first is refused.
    void categoryLimit() {
        RunPage<CGroupRegPage>(kGroupPage, [&](CGroupRegPage* page) {
            QVERIFY(PickCombo(page, CGroupRegPage::kGroupList, 1));
            // The default set has 23 categories, so names 0 to 6 bring it to 30 and the eighth is
            // turned down with the one message expected below.
            for (int i = 0; i < 8; ++i) {
                TypeInto(page, CGroupRegPage::kNameField, QStringLiteral("추가%1").arg(i));
                QVERIFY(ClickId(page, CGroupRegPage::kRegisterButton));
            }
            // Cell (9, 3) is number 29, the last one. The built-in expense still stands there,
            // behind the seven new names.
            QCOMPARE(List(page, CGroupRegPage::kCategoryGrid)->ItemText(9, 3),
                     QStringLiteral("기타지출"));
        });
        QCOMPARE(Shown(), QStringList{"분류는 30개 이하로 제한됩니다"});
        // 17 expenses by default and seven new ones make 24.
        QCOMPARE(int(app_->expenseCategories.names.size()), 24);
    }

    void categoryDelete_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");  // instead of a tap when not empty
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QStringList>("incomeTail");
        QTest::addColumn<int>("total");
        QTest::addColumn<bool>("modified");
        // 정산수입 is number 4: row 4, column 1. 보험료 is number 20: row 0, column 3.
        QTest::newRow("a built-in comes back last")
            << 4 << 1 << "" << true << QStringList{"사업소득", "기타수입", "정산수입"} << 23
            << true;
        // An expense is removed for good, so the total falls to 22 while the end of the income
        // list stays as it was.
        QTest::newRow("an expense")
            << 0 << 3 << "" << true << QStringList{"사업소득", "정산수입", "기타수입"} << 22
            << true;
        QTest::newRow("no") << 4 << 1 << "" << false
                            << QStringList{"사업소득", "정산수입", "기타수입"} << 23 << false;
        // The row and column of -1 are not used, because a name is typed instead. The user is
        // asked, but as nothing is removed nothing is written.
        QTest::newRow("a name the list lacks")
            << -1 << -1 << "없는분류" << true << QStringList{"사업소득", "정산수입", "기타수입"}
            << 23 << false;
    }
    void categoryDelete() {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(bool, yes);
        QFETCH(QStringList, incomeTail);
        QFETCH(int, total);
        QFETCH(bool, modified);
        script_.answers = {yes};
        QString name = typed;
        const bool marked = RunPage<CGroupRegPage>(kGroupPage, [&](CGroupRegPage* page) {
            if (typed.isEmpty()) {
                QVERIFY(TapCell(List(page, CGroupRegPage::kCategoryGrid), row, column));
                // The tapped cell's name is read before the deletion, which clears the field,
                // because the expected question has to contain it.
                name = EditText(page, CGroupRegPage::kNameField);
            } else {
                TypeInto(page, CGroupRegPage::kNameField, typed);
            }
            QVERIFY(ClickId(page, CGroupRegPage::kDeleteButton));
            // A Yes empties the field, for a name that was not found as well; a No leaves it.
            QCOMPARE(EditText(page, CGroupRegPage::kNameField), yes ? QString() : name);
        });
        QCOMPARE(Shown(), QStringList{QStringLiteral("분류(%1)를 삭제하겠습니까?").arg(name)});
        const QStringList income = Names(app_->incomeCategories.names);
        QCOMPARE(income.mid(income.size() - 3), incomeTail);
        QCOMPARE(int(app_->incomeCategories.names.size() + app_->expenseCategories.names.size()),
                 total);
        QCOMPARE(marked, modified);
    }

    void categoryRestoreDefaults_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void categoryRestoreDefaults() {
        QFETCH(bool, yes);
        // One category in each list and the built-ins added by the rebuild give 3 + 3 = 6 names,
        // and so six rows. Restoring brings back 23 names and the full ten rows.
        app_->incomeCategories.names = {u"복권"};
        app_->expenseCategories.names = {u"간식"};
        app_->RebuildCategoryLists();
        script_.answers = {yes};
        const bool modified = RunPage<CGroupRegPage>(kGroupPage, [&](CGroupRegPage* page) {
            QVERIFY(ClickId(page, CGroupRegPage::kRestoreButton));
            QCOMPARE(List(page, CGroupRegPage::kCategoryGrid)->ItemCount(), yes ? 10 : 6);
        });
        QCOMPARE(Shown(), QStringList{"분류를 초기값으로 복원하겠습니까?"});
        QCOMPARE(modified, yes);
        QCOMPARE(int(app_->expenseCategories.names.size()), yes ? 17 : 3);
        // The first income name tells the two sets apart, since the built-ins are in both.
        QCOMPARE(Q(app_->incomeCategories.names.front()), yes ? QString("급여") : QString("복권"));
    }

    // A tap on a numbered cell picks its kind and name; outside the numbers nothing happens,
    // not even a change of the grid's selection.
    void categoryTaps() {
        RunPage<CGroupRegPage>(kGroupPage, [&](CGroupRegPage* page) {
            CReportList* grid = List(page, CGroupRegPage::kCategoryGrid);
            // Row 2 in column 3 is 2 + 2 * 10 = 22, the last default category. It is an expense,
            // so the tap also has to change the combo from its first entry.
            QVERIFY(TapCell(grid, 2, 3));  // number 22
            QCOMPARE(ComboText(page, CGroupRegPage::kGroupList), QStringLiteral("지출"));
            QCOMPARE(EditText(page, CGroupRegPage::kNameField), QStringLiteral("기타지출"));
            QVERIFY(TapCell(grid, 1, 1));  // number 1
            QCOMPARE(ComboText(page, CGroupRegPage::kGroupList), QStringLiteral("수입"));
            QCOMPARE(EditText(page, CGroupRegPage::kNameField), QStringLiteral("수당"));
            QCOMPARE(grid->currentRow(), 1);
            QCOMPARE(grid->currentColumn(), 1);
            QVERIFY(grid->item(1, 1)->isSelected());

            // The cell has an item but no category. The tap must leave the combo, the name and the
            // selected cell of the tap before, so that the marked cell and the form still belong
            // together.
            QVERIFY(TapCell(grid, 3, 3));  // number 23: an empty white cell
            QCOMPARE(ComboText(page, CGroupRegPage::kGroupList), QStringLiteral("수입"));
            QCOMPARE(EditText(page, CGroupRegPage::kNameField), QStringLiteral("수당"));
            QVERIFY(grid->item(1, 1)->isSelected());
            QVERIFY(!grid->item(3, 3)->isSelected());
            QCOMPARE(grid->currentRow(), 1);
            QCOMPARE(grid->currentColumn(), 1);
        });
        QVERIFY(Shown().isEmpty());
    }

    // Enter presses the button that has the focus, elsewhere it moves on.
    void categoryEnter() {
        const bool modified = RunPage<CGroupRegPage>(kGroupPage, [&](CGroupRegPage* page) {
            TypeInto(page, CGroupRegPage::kNameField, QStringLiteral("간식비"));
            // In the name field Enter moves on to the next control and registers nothing, which is
            // why the typed name is still there.
            TypeKeys(page, Qt::Key_Return);
            QVERIFY(page->Item(CGroupRegPage::kRestoreButton)->hasFocus());
            QCOMPARE(EditText(page, CGroupRegPage::kNameField), QStringLiteral("간식비"));
            // The Right key goes from control to control; two steps lead from the restore button
            // to the register button.
            TypeKeys(page, Qt::Key_Right);
            TypeKeys(page, Qt::Key_Right);
            QVERIFY(page->Item(CGroupRegPage::kRegisterButton)->hasFocus());
            TypeKeys(page, Qt::Key_Return);
            QCOMPARE(EditText(page, CGroupRegPage::kNameField), QString());
            // If Escape closed the sheet, RunSheet would find a result other than IDOK or a sheet
            // already closed before its own close.
            TypeKeys(page, Qt::Key_Escape);  // swallowed: the sheet stays
        });
        QVERIFY(modified);
        // The combo was not touched, so the name went to the income list, where number 4 is the
        // place before the two built-ins.
        QCOMPARE(Q(app_->incomeCategories.names[4]), QStringLiteral("간식비"));
    }

    // ---- The sheet ----

    void sheetHoldsThreePages() {
        CMySheet sheet(kov::TheApp());
        QCOMPARE(sheet.Caption(), QStringLiteral("개인 정보"));
        QCOMPARE(sheet.PageCount(), 3);
        const QStringList tabs{"계좌", "카드", "분류"};
        const QStringList headers{"계좌 정보", "카드 정보", "분류 정보"};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(sheet.Page(i)->tabTitle(), tabs[i]);
            QCOMPARE(sheet.Page(i)->header(), headers[i]);
        }
        // The class behind each position is checked too, because RunPage relies on it when it
        // casts the page.
        QVERIFY(dynamic_cast<CPBRegPage*>(sheet.Page(0)));
        QVERIFY(dynamic_cast<CCardRegPage*>(sheet.Page(1)));
        QVERIFY(dynamic_cast<CGroupRegPage*>(sheet.Page(2)));
    }

    // On a damaged ledger (opened read-only) each page refuses its change up front: one
    // message, the collections and the file as they were, and nothing more when the sheet
    // closes.
    void aReadOnlyLedgerRefusesEveryPageOnce_data() {
        // Control ids are kept as numbers, so one test body can work the three pages without
        // knowing their classes.
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("field");  // typed into, then button pressed
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("button");
        QTest::newRow("card registered")
            << kCardPage << CCardRegPage::kCardName << "새카드" << CCardRegPage::kRegisterButton;
        QTest::newRow("account registered")
            << kAccountPage << CPBRegPage::kNameField << "우리" << CPBRegPage::kRegisterButton;
        QTest::newRow("category registered")
            << kGroupPage << CGroupRegPage::kNameField << "간식" << CGroupRegPage::kRegisterButton;
    }
    void aReadOnlyLedgerRefusesEveryPageOnce() {
        QFETCH(int, page);
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(int, button);
        app_->accounts = {Account(u"국민", 1000)};
        // Writes a complete file first, so that the bytes added next follow valid content and the
        // account can still be read.
        QCOMPARE(app_->SaveLedger(kov::kSaveRewrite), 0);
        std::vector<std::uint8_t> damaged = kov::test::ReadBytes(app_->DataFilePath());
        // A hundred bytes that belong to no record are put after the good content.
        damaged.insert(damaged.end(), 100, 0x55);
        kov::test::WriteBytes(app_->DataFilePath(), damaged);
        // Loading succeeds in spite of the damage; the program reports it through readOnly().
        QCOMPARE(app_->ReloadLedger(), 0);
        QVERIFY(app_->readOnly() == CLedgerApp::ReadOnly::Damaged);
        script_.shown.clear();  // the reload told of the damage
        // Taken after the reload, so the comparison is with what the damaged file gave and not
        // with what was there before.
        const QStringList accounts = Names(app_->accounts);
        const QStringList expense = Names(app_->expenseCategories.names);
        RunSheet(page, [&](CDialog* shown) {
            TypeInto(shown, field, text);
            QVERIFY(ClickId(shown, button));
            QCOMPARE(Shown(), QStringList{Q(app_->ReadOnlyMessage())});
        });
        // The same single message is expected again after the sheet has closed, so closing must
        // not try to save and complain a second time.
        QCOMPARE(Shown(), QStringList{Q(app_->ReadOnlyMessage())});
        QVERIFY(app_->cards.empty());
        QCOMPARE(Names(app_->accounts), accounts);
        QCOMPARE(Names(app_->expenseCategories.names), expense);
        // The file keeps the damaged bytes exactly. A rewrite from memory would lose whatever
        // could not be read.
        QVERIFY(kov::test::ReadBytes(app_->DataFilePath()) == damaged);
    }

    // Each change a page makes is in the data file at once, while the sheet is still open; a
    // sheet that changed nothing leaves the file alone.
    void sheetWritesEachChangeAtOnce() {
        struct Case {
            const char* name;
            std::function<void(CMySheet&)> act;
            // The number of whole rewrites expected from opening the sheet to after its closing.
            int rewrites;
        };
        // Changes the page while the sheet is running, as a tap on a tab would, and then acts on
        // it.
        auto onPage = [](CMySheet& sheet, int index, const std::function<void(CDialog*)>& act) {
            sheet.SetActivePage(index);
            act(sheet.Page(index));
        };
        const std::vector<Case> cases = {
            {"opened and closed", [](CMySheet&) {}, 0},
            {"every page looked at",
             [&](CMySheet& sheet) {
                 // Goes through the other two pages and back to the first, so that leaving a page
                 // is covered as well as opening it.
                 for (int i : {1, 2, 0}) onPage(sheet, i, [](CDialog*) {});
             },
             0},
            {"refused registrations",
             [&](CMySheet& sheet) {
                 // The name fields are empty, so each page has nothing to register and must refuse
                 // without touching the file.
                 for (auto [index, button] : std::initializer_list<std::pair<int, int>>{
                          {0, CPBRegPage::kRegisterButton},
                          {1, CCardRegPage::kRegisterButton},
                          {2, CGroupRegPage::kRegisterButton}})
                     onPage(sheet, index, [&](CDialog* page) { QVERIFY(ClickId(page, button)); });
             },
             0},
            {"card registered",
             [&](CMySheet& sheet) {
                 onPage(sheet, kCardPage, [](CDialog* page) {
                     TypeInto(page, CCardRegPage::kCardName, QStringLiteral("새카드"));
                     QVERIFY(ClickId(page, CCardRegPage::kRegisterButton));
                 });
             },
             1},
            {"unknown card deleted",
             [&](CMySheet& sheet) {
                 onPage(sheet, kCardPage, [&](CDialog* page) {
                     // The answer is set here, just before the click, because the loop starts the
                     // program afresh ahead of each case.
                     script_.answers = {true};
                     TypeInto(page, CCardRegPage::kCardName, QStringLiteral("없는카드"));
                     QVERIFY(ClickId(page, CCardRegPage::kDeleteButton));
                 });
             },
             0},
            {"account and category registered",
             [&](CMySheet& sheet) {
                 // Two changes on two pages in one sheet make two rewrites, one for each; they are
                 // not gathered into one.
                 onPage(sheet, kAccountPage, [](CDialog* page) {
                     TypeInto(page, CPBRegPage::kNameField, QStringLiteral("우리"));
                     QVERIFY(ClickId(page, CPBRegPage::kRegisterButton));
                 });
                 onPage(sheet, kGroupPage, [](CDialog* page) {
                     TypeInto(page, CGroupRegPage::kNameField, QStringLiteral("간식"));
                     QVERIFY(ClickId(page, CGroupRegPage::kRegisterButton));
                 });
             },
             2},
            {"account settled",
             [&](CMySheet& sheet) {
                 onPage(sheet, kAccountPage, [](CDialog* page) {
                     QVERIFY(TapCell(List(page, CPBRegPage::kAccountList), 0, 0));
                     QVERIFY(PickCombo(page, CPBRegPage::kSettleKind, 1));
                     // The account has 1000, so 400 books a difference of 600. The new balance and
                     // the entry must reach the file in a single rewrite.
                     TypeInto(page, CPBRegPage::kSettleAmount, QStringLiteral("400"));
                     QVERIFY(ClickId(page, CPBRegPage::kSettleButton));
                 });
             },
             1},
        };
        for (const Case& c : cases) {
            // Qt Test calls these two around a whole test function, not around a turn of this
            // loop, so each case gets its fresh program by hand. The final init leaves something
            // for the regular cleanup to close.
            cleanup();
            init();
            app_->accounts = {Account(u"국민", 1000)};
            // Made after init, since the path belongs to the newly started program, and before the
            // sheet, so that its first write is seen.
            FileWrites writes(app_->DataFilePath());
            QVERIFY(writes.ok());
            CMySheet sheet(kov::TheApp());
            const std::filesystem::path expected = dir_->path() / "expected.dat";
            RunModal(&sheet, [&] {
                c.act(sheet);
                // Before the sheet closes, as a kill would find the file: after a change it
                // holds what memory holds.
                QVERIFY(WriteLedgerFile(expected, *app_));
                // The comparison is made only after a change: the account was put into memory
                // directly, and in a case without a write the file does not have it.
                if (c.rewrites > 0) {
                    QVERIFY2(kov::test::ReadBytes(app_->DataFilePath()) ==
                                 kov::test::ReadBytes(expected),
                             c.name);
                }
                sheet.EndDialog(CDialog::IDOK);
            });
            // Read after the sheet has closed, so a further write on closing would raise the count
            // and fail the case. RunPage reads earlier and would not see it.
            writes.Collect();
            QVERIFY2(writes.rewrites == c.rewrites, c.name);
            // A case without changes must not append to the file either, which the count of
            // rewrites would not show.
            if (c.rewrites == 0) QVERIFY2(writes.inPlace == 0, c.name);
        }
    }

    // ---- Screenshots for review ----

    void screenshots() {
        if (!ScreenshotsWanted()) QSKIP("KOVARIN_WRITE_SCREENSHOTS is not 1");
        // The balances and the total flag vary, with one balance below zero, so the picture shows
        // the list's different looks.
        app_->accounts = {Account(u"국민은행", 1250000, 1), Account(u"신한", 300000, 1),
                          Account(u"우리적금", 5000000, 0), Account(u"비상금", -20000, 0)};
        CrdRecord samsung = Card(u"삼성카드", 0, 15);
        SetText(samsung.company, u"삼성");
        SetText(samsung.account, u"국민은행");
        samsung.useFrom = 29;
        samsung.useTo = 28;
        samsung.cashFrom = 17;
        samsung.cashTo = 16;
        CrdRecord check = Card(u"국민체크", 1, 1);
        SetText(check.account, u"국민은행");
        app_->cards = {samsung, check, Card(u"BC카드", 0, 25)};
        const QString folder = QStringLiteral(KOVARIN_SCREENSHOT_DIR);
        // The folder may not exist yet; an existing one is left as it is.
        std::filesystem::create_directories(folder.toStdString());
        const struct {
            int page;
            const char* file;
            // Brings the page into the state to be pictured, working it through its own controls.
            std::function<void(CDialog*)> pose;
        } shots[] = {
            {kAccountPage, "register-accounts.png",
             [](CDialog* page) {
                 QVERIFY(TapCell(List(page, CPBRegPage::kAccountList), 0, 0));
                 QVERIFY(PickCombo(page, CPBRegPage::kSettleKind, 1));
                 TypeInto(page, CPBRegPage::kSettleAmount, QStringLiteral("1200000"));
             }},
            {kCardPage, "register-cards.png",
             [](CDialog* page) { QVERIFY(TapCell(List(page, CCardRegPage::kCardList), 0, 0)); }},
            {kGroupPage, "register-categories.png",
             [](CDialog* page) {
                 // Row 7 in column 1 is number 7, which is an expense, so the tap shows the combo
                 // changed as well as the name filled in.
                 QVERIFY(TapCell(List(page, CGroupRegPage::kCategoryGrid), 7, 1));
             }},
        };
        for (const auto& shot : shots) {
            // Each picture opens a sheet of its own, so the state of one page does not show in the
            // next picture.
            RunSheet(shot.page, [&](CDialog* page) {
                shot.pose(page);
                // Grabbed inside the script, because RunSheet closes the sheet as soon as the
                // script returns.
                QVERIFY(GrabPng(frame_.get(), folder + QLatin1Char('/') + shot.file));
            });
        }
    }
};

// Supplies main(); the include after it brings in the moc output for the test class declared in
// this source.
QTEST_MAIN(RegistersTest)
#include "tst_registers.moc"
