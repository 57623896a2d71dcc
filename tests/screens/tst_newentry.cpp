// The new-entry screen: opening, the summary and extra lines, the recent list with its row
// menu, the tabs and the application buttons, the input panel, the one save at closing.
#include <QApplication>
#include <QDateEdit>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QTabBar>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "NewEntryFixture.h"
#include "core/DataFile.h"
#include "entry/CCashInputDlg.h"
#include "entry/CLoanInputDlg.h"
#include "entry/CPBInputDlg.h"
#include "fields/CCalendarDlg.h"
#include "fields/CKeypadDlg.h"
#include "fields/CListDateDlg.h"
#include "settings/screens/CPasswordDlg.h"
#include "ui/CPictureButton.h"
#include "ui/CPopupMenu.h"
#include "ui/CReportList.h"
#include "ui/InputPanel.h"
#include "ui/Resources.h"

using namespace kov;
using namespace kov::ui;
using namespace kov::ui::test;

namespace {

// Tapped digit by digit in AnswerPassword, so it must hold digits only.
const QString kPassword = QStringLiteral(KOVARIN_DEFAULT_PASSWORD_FOR_TESTS);

// Gives the id of the keypad button for one digit character.
int PasswordKey(QChar digit) { return CPasswordDlg::DigitKey(digit.digitValue()); }

// A card entry that differs between tests only in date, card, amount and number of instalments;
// months is 1 for a purchase paid in one go. The card has to be one that the test has registered
// for its billing dates to be worked out.
DatRecord CardPurchase(Date date, std::u16string_view card, std::int32_t amount, int months) {
    return kov::test::EntryMaker(kCard, 0, amount, date)
        .Card(card)
        .Category(u"식비")
        .Memo(u"저녁")
        .Instalments(months);
}

// QIcon has no comparison of its own, so icons are compared as pictures drawn at one fixed size.
QImage IconImage(const QIcon& icon) { return icon.pixmap(16, 16).toImage(); }

// Reads the raw bytes, in binary mode so that no line ending is converted. A file that cannot be
// opened gives an empty string, not an error.
std::string FileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Pixels of image in rect that are not white.
int InkIn(const QImage& image, const QRect& rect) {
    // QRect's bottom() and right() are the last row and column inside it, hence <= in both loops.
    // A pixel outside the image has an invalid colour, which differs from white and would be
    // counted.
    int ink = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (image.pixelColor(x, y) != QColor(Qt::white)) ++ink;
    return ink;
}

}  // namespace

// Each test fills the ledger first, then builds a CNewEntryDlg on it and drives the open screen
// from a script in RunScreen, or in RunModal where the way it ends matters. Message boxes take
// their answers from script_ and leave their texts there; row menus go to the chooser set by
// Choose; other dialogs go to the start hook. Results are checked in four places: the list rows,
// the running totals, the entries in memory and the bytes on disk.
class NewEntryTest : public QObject, protected NewEntryFixture {
    Q_OBJECT

private:
    // Cash expenses on May 1, 3, 5, ... (n of them), "식비" "항목 i", 1,000 * i.
    void AddExpenses(int n) {
        // Entry i falls on day 2i - 1: the third is May 5 with 3,000. The odd days leave a gap
        // between any two entries for a test to insert into. May has 31 days, so n can be 16 at
        // most.
        for (int i = 1; i <= n; ++i) {
            QCOMPARE(app_->AddEntry(Cash({2006, 5, 2 * i - 1}, 1, u"식비",
                                         u"항목 " + QString::number(i).toStdU16String(), 1000 * i)),
                     0);
        }
    }

    static QStringList RowDates(CNewEntryDlg& screen) {
        QStringList dates;
        // Column 1 holds the date as "05.07"; the memo is in column 2 and the amount in column 3.
        for (int r = 0; r < screen.list()->ItemCount(); ++r) dates << screen.list()->ItemText(r, 1);
        return dates;
    }

    // The row menu's chooser: records what was offered and chooses command.
    void Choose(int command) {
        // The chooser stands in for the popup, which would otherwise wait for a tap. It captures
        // this, so cleanup has to take it out again. Command 0 picks nothing and is used where
        // just the offer is of interest.
        CPopupMenu::SetChooser([this, command](const std::vector<int>& commands, const QPoint& at) {
            offered_ = commands;
            menuPoint_ = at;
            return command;
        });
    }

    // Shows the list (no password asked), selects row and chooses command from its row menu.
    void RowCommand(CNewEntryDlg& screen, int row, int command) {
        // toggleList flips the state, so calling it on a list already shown would hide it.
        if (!screen.listShown()) screen.toggleList();
        QVERIFY(screen.listShown());
        Choose(command);
        // Enter opens the menu of the selected row, so the row has to be selected and the list
        // focused before the key is sent.
        screen.list()->SelectRow(row);
        screen.list()->setFocus(Qt::OtherFocusReason);
        TypeKeys(screen.list(), Qt::Key_Return);
        QApplication::processEvents();  // the chosen command is posted back
    }

    // Meant for the start hook, which also sees dialogs that are not the password; these are left
    // alone. An empty answer taps cancel. Each prompt is counted, so a test can tell one prompt
    // from two.
    void AnswerPassword(CDialog* dialog, const QString& answer) {
        auto* password = qobject_cast<CPasswordDlg*>(dialog);
        if (password == nullptr) return;
        ++passwordPrompts_;
        if (answer.isEmpty()) {
            QVERIFY(ClickId(password, CPasswordDlg::kCancel));
        } else {
            for (const QChar digit : answer) QVERIFY(ClickId(password, PasswordKey(digit)));
            QVERIFY(ClickId(password, CPasswordDlg::kConfirm));
        }
        // A password that was not accepted leaves the dialog up, and its nested loop would hang
        // the test.
        if (password->running()) password->EndDialog(CDialog::IDCANCEL);
    }

    // What the last row menu offered, in menu order, as the chooser saw it.
    std::vector<int> offered_;
    QPoint menuPoint_;
    int passwordPrompts_ = 0;

private slots:
    void init() {
        QVERIFY(Start());
        offered_.clear();
        passwordPrompts_ = 0;
    }
    // Undoes state that belongs to the program and not to one screen: the ending begun by EndAll,
    // the chooser and the simulated input panel. Qt Test calls this after a failed test as well,
    // so one failure does not spoil the next test.
    void cleanup() {
        CDialog::ResetEnding();
        CPopupMenu::SetChooser({});
        InputPanel::Instance().Simulate(false);
        Close();
    }

    void opensWithTheThreeNewestAndTheCashPage() {
        // Five entries on May 1, 3, 5, 7 and 9. The window holds three rows and starts at the
        // newest three, so its top is the third entry, and the month's expense is 1,000 + 2,000 +
        // 3,000 + 4,000 + 5,000 = 15,000.
        AddExpenses(5);
        CNewEntryDlg screen(*app_);
        RunScreen(screen, [&] {
            QCOMPARE(screen.Caption(), QStringLiteral("신규 등록"));
            QCOMPARE(screen.Control<QLabel>(CNewEntryDlg::kTodayLine)->text(),
                     QStringLiteral("2006년 5월 17일 수요일"));
            QCOMPARE(RowDates(screen), (QStringList{"05.05", "05.07", "05.09"}));
            QCOMPARE(screen.list()->ItemText(0, 2), QStringLiteral("항목 3"));
            QCOMPARE(screen.list()->ItemText(2, 3), QStringLiteral("5,000"));
            QCOMPARE(screen.topEntry()->day, 5);
            QVERIFY(!screen.list()->isVisible());
            QVERIFY(
                !screen.Item(CNewEntryDlg::kDateButton)->isEnabled());  // DATE waits for the list
            QCOMPARE(screen.tabs()->currentTab(), 0);
            QVERIFY(Page(screen, 1) == nullptr);  // the other pages come when first chosen
            // The focus must be in the date field right after opening, so that typing can start
            // without a tap.
            QCOMPARE(QApplication::focusWidget(), Page(screen, 0)->dateField());
            QCOMPARE(screen.summaryLine(1).label, std::u16string(u"이번달 총지출"));
            QCOMPARE(screen.summaryLine(1).amount, std::u16string(u"15,000 원"));
            QCOMPARE(screen.summaryLine(2).label, std::u16string(u"현재 총잔액"));
        });
    }

    void summaryKindsFromTheSettings() {
        AddAccountsAndCards();
        // The range has to take in August, where the last of the three instalments falls due.
        app_->settings.viewUnpaid2 = 4;  // billing months May to August
        QCOMPARE(app_->AddEntry(Cash({2006, 5, 2}, 0, u"월급", u"급여", 500'000)), 0);
        // 120,000 in three instalments from May 10: 40,000 due on 6/25, 7/25, 8/25 - none before
        // June; 30,000 bought on May 5 is due on May 25, before the first of next month.
        DatRecord early = CardPurchase({2006, 5, 5}, u"현대", 30'000, 1);
        QCOMPARE(app_->AddEntry(early), 0);
        QCOMPARE(app_->AddEntry(CardPurchase({2006, 5, 10}, u"현대", 120'000, 3)), 0);
        // The two settings choose what each summary line shows: 0 is the month's income and 4 the
        // balance expected at the end of the month.
        app_->settings.viewNewLine1 = 0;
        app_->settings.viewNewLine2 = 4;
        CNewEntryDlg screen(*app_);
        RunScreen(screen, [&] {
            QCOMPARE(screen.summaryLine(1).label, std::u16string(u"이번달 총수입"));
            QCOMPARE(screen.summaryLine(1).amount, std::u16string(u"500,000 원"));
            QCOMPARE(screen.summaryLine(2).label, std::u16string(u"월말 예상잔액"));
            // wallet 500,000 + accounts 1,300,000 - 30,000 due on May 25.
            QCOMPARE(screen.summaryLine(2).amount, std::u16string(u"1,770,000 원"));
            // The unpaid total covers the whole billing range, 30,000 + 120,000, while the
            // forecast above takes off just the 30,000 due this month.
            QCOMPARE(screen.totals().cardUnpaid(), std::int64_t{150'000});
        });
    }

    void lockedValuesShowStarsUntilThePasswordIsGiven() {
        QCOMPARE(app_->AddEntry(Cash({2006, 5, 2}, 0, u"월급", u"급여", 500'000)), 0);
        app_->settings.askPassword = 1;
        app_->unlocked = false;
        CDialog::SetStartHook([this](CDialog* d) { AnswerPassword(d, kPassword); });
        CNewEntryDlg screen(*app_);
        RunScreen(screen, [&] {
            const QRect walletLine =
                screen.line2Rect().adjusted(-3, 22, 0, 22).intersected(screen.rect());
            const QRect lines(walletLine.x(), walletLine.y(), 120, 34);
            QCOMPARE(screen.summaryLine(1).amount, std::u16string(u"* 원"));
            QCOMPARE(screen.summaryLine(2).amount, std::u16string(u"* 원"));
            // Checked on the drawn picture, because summaryLine() does not cover the wallet line.
            QCOMPARE(InkIn(screen.grab().toImage(), lines), 0);  // no wallet line either

            screen.toggleList();
            // toggleList returns only after the nested password dialog has closed, so its effects
            // can be checked at once.
            QCOMPARE(passwordPrompts_, 1);
            QVERIFY(app_->unlocked);
            QVERIFY(screen.listShown());
            QCOMPARE(screen.summaryLine(2).amount, std::u16string(u"500,000 원"));
            screen.toggleList();  // hide it again: the extra lines show where it was
            QVERIFY(InkIn(screen.grab().toImage(), lines) > 0);
            screen.toggleList();
            QCOMPARE(passwordPrompts_, 1);  // given once for the whole run
        });
    }

    // A cancel has to leave the screen as it was before the tap: list hidden, date button
    // disabled, amounts still starred. The prompt itself must have appeared once, or the test
    // would prove nothing.
    void cancelledPasswordKeepsTheListHidden() {
        app_->settings.askPassword = 1;
        CDialog::SetStartHook([this](CDialog* d) { AnswerPassword(d, {}); });
        CNewEntryDlg screen(*app_);
        RunScreen(screen, [&] {
            screen.toggleList();
            QCOMPARE(passwordPrompts_, 1);
            QVERIFY(!screen.listShown());
            QVERIFY(!screen.list()->isVisible());
            QVERIFY(!screen.Item(CNewEntryDlg::kDateButton)->isEnabled());
            QVERIFY(!app_->unlocked);
            QCOMPARE(screen.summaryLine(1).amount, std::u16string(u"* 원"));
        });
    }

    // However large the wallet, its amount stays clear of its label "내지갑".
    void largeWalletLeavesItsLabelClear_data() {
        QTest::addColumn<int>("subKind");  // 0 income, 1 expense
        QTest::addColumn<int>("amount");
        QTest::newRow("ten digits") << 0 << 1'234'567'890;
        QTest::newRow("a negative nine digits") << 1 << 123'456'789;
        // 2,147,483,647 is the top of a 32-bit signed amount; spent, it also puts a minus sign
        // before the ten digits and so makes the widest text.
        QTest::newRow("the most an entry holds, spent") << 1 << 2'147'483'647;
    }
    void largeWalletLeavesItsLabelClear() {
        QFETCH(int, subKind);
        QFETCH(int, amount);
        // Cuts out just the label: 18 to the right of the line's start, as wide as the text in the
        // screen's font of size 11 plus 2. An amount drawn too far to the left would change pixels
        // in this piece.
        const auto labelPixels = [this](CNewEntryDlg& screen) {
            const QRect line = screen.line2Rect().adjusted(-3, 22, 0, 22);
            const int width =
                QFontMetrics(ScreenFont(11)).horizontalAdvance(QStringLiteral("내지갑"));
            return screen.grab().toImage().copy(QRect(line.x() + 18, line.y(), width + 2, 16));
        };
        QImage alone, withAmount;
        {
            // The first screen is gone before the entry is added, so the reference picture comes
            // from an empty ledger and the second screen reads the new one afresh.
            CNewEntryDlg screen(*app_);
            RunScreen(screen, [&] { alone = labelPixels(screen); });
        }
        QCOMPARE(app_->AddEntry(Cash({2006, 5, 2}, subKind, subKind == 0 ? u"월급" : u"식비",
                                     u"큰돈", amount)),
                 0);
        CNewEntryDlg screen(*app_);
        RunScreen(screen, [&] { withAmount = labelPixels(screen); });
        QCOMPARE(withAmount, alone);
    }

    // The recent list shows an amount of nine digits and more whole (the field takes up to
    // 2,147,483,647): its last digit is seen, where a cut one ends in "..." whatever it was.
    void recentListShowsLargeAmountsWhole_data() {
        QTest::addColumn<int>("amount");
        QTest::newRow("nine digits") << 999'999'999;
        QTest::newRow("the most an entry holds") << 2'147'483'647;
    }
    void recentListShowsLargeAmountsWhole() {
        QFETCH(int, amount);
        QCOMPARE(app_->AddEntry(Cash({2006, 5, 2}, 0, u"월급", u"큰돈", amount)), 0);
        // The second amount has as many digits as the first but ends differently: 999,999,990
        // against 999,999,999, and 2,147,483,638 against 2,147,483,647. If the column cut the text
        // short, both cells could look the same.
        QCOMPARE(app_->AddEntry(Cash({2006, 5, 3}, 0, u"월급", u"큰돈", amount - 9)), 0);
        CNewEntryDlg screen(*app_);
        QImage first, second;
        RunScreen(screen, [&] {
            screen.toggleList();
            CReportList* list = screen.list();
            list->clearSelection();  // both rows drawn alike but for the text
            QCoreApplication::processEvents();
            QCOMPARE(list->ItemText(0, 3), QString::fromStdU16String(FormatAmount(amount)));
            const auto cell = [list](int row) {
                // visualItemRect is in viewport coordinates, so the picture has to be grabbed from
                // the viewport and not from the list, whose origin includes header and frame.
                return list->viewport()->grab(list->visualItemRect(list->item(row, 3))).toImage();
            };
            first = cell(0);
            second = cell(1);
        });
        QVERIFY(!first.isNull());
        QVERIFY(first != second);
    }

    void anExpenseOfAnEarlierMonthMovesOnlyTheWallet() {
        CNewEntryDlg screen(*app_);
        RunScreen(screen, [&] {
            CEntryPage* cash = Page(screen, 0);
            // The wallet counts cash entries of whatever date, the month's expense just those of
            // May 2006: 8,000 spent on April 30 gives -8,000 and 0.
            TypeOver(cash, CCashInputDlg::kDateField, QStringLiteral("2006/04/30"));
            TypeOver(cash, CCashInputDlg::kMemoList, QStringLiteral("점심"));
            TypeOver(cash, CCashInputDlg::kAmountField, QStringLiteral("8000"));
            Register(cash);
            QCOMPARE(screen.totals().walletBalance(), std::int64_t{-8000});
            QCOMPARE(screen.totals().monthExpense(), std::int64_t{0});
            // No date is typed this time and the 9,000 counts for May, so the field must not have
            // kept April 30 from the entry before. The wallet goes on to -8,000 - 9,000 = -17,000.
            TypeOver(cash, CCashInputDlg::kMemoList, QStringLiteral("저녁"));
            TypeOver(cash, CCashInputDlg::kAmountField, QStringLiteral("9000"));
            Register(cash);
            QCOMPARE(screen.totals().walletBalance(), std::int64_t{-17'000});
            QCOMPARE(screen.totals().monthExpense(), std::int64_t{9000});
            QCOMPARE(screen.walletBalance(), std::int64_t{-17'000});
        });
    }

    void scrollingStopsAtBothEnds() {
        AddExpenses(5);
        CNewEntryDlg screen(*app_);
        RunScreen(screen, [&] {
            screen.toggleList();
            QCOMPARE(screen.list()->SelectedRow(), 2);
            TypeKeys(screen.list(), Qt::Key_Down);  // row 2 is the newest: nothing moves
            QCOMPARE(RowDates(screen), (QStringList{"05.05", "05.07", "05.09"}));
            QCOMPARE(screen.list()->SelectedRow(), 2);
            // The first two presses move the selection from row 2 to row 0. From there each
            // further Up moves the window by one entry and leaves the selection on row 0.
            TypeKeys(screen.list(), Qt::Key_Up);
            TypeKeys(screen.list(), Qt::Key_Up);
            QCOMPARE(screen.list()->SelectedRow(), 0);
            TypeKeys(screen.list(), Qt::Key_Up);
            QCOMPARE(RowDates(screen), (QStringList{"05.03", "05.05", "05.07"}));
            TypeKeys(screen.list(), Qt::Key_Up);
            TypeKeys(screen.list(), Qt::Key_Up);  // the oldest is in row 0: nothing moves
            QCOMPARE(RowDates(screen), (QStringList{"05.01", "05.03", "05.05"}));
            QCOMPARE(screen.topEntry(), app_->entries.begin());
            QCOMPARE(screen.list()->SelectedRow(), 0);
            // The mirror of the way up: two presses take the selection from row 0 to row 2, the
            // third moves the window from 1, 3, 5 to 3, 5, 7.
            TypeKeys(screen.list(), Qt::Key_Down);
            TypeKeys(screen.list(), Qt::Key_Down);
            TypeKeys(screen.list(), Qt::Key_Down);
            QCOMPARE(RowDates(screen), (QStringList{"05.03", "05.05", "05.07"}));
            QCOMPARE(screen.list()->SelectedRow(), 2);
        });
    }

    void addedEntriesAppearWhereTheyFallInTheWindow_data() {
        QTest::addColumn<int>("scrollUps");  // Up presses on row 0 before the add
        QTest::addColumn<QString>("date");   // of the added entry
        QTest::addColumn<QStringList>("rows");
        // Ledger: May 1, 3, 5, 7; the window shows 3, 5, 7 (it starts at the second entry).
        QTest::newRow("newest: the three newest")
            << 0 << "2006/05/20" << QStringList{"05.05", "05.07", "05.20"};
        // The window keeps its top entry; the new one pushes the last row out, so 3, 5, 7 becomes
        // 3, 4, 5.
        QTest::newRow("second of the window")
            << 0 << "2006/05/04" << QStringList{"05.03", "05.04", "05.05"};
        QTest::newRow("third of the window")
            << 0 << "2006/05/06" << QStringList{"05.03", "05.05", "05.06"};
        // Scrolled up to the first entry: the new first entry puts the window at the second.
        QTest::newRow("before the window, which then starts at the second entry: row 0")
            << 1 << "2006/04/30" << QStringList{"04.30", "05.01", "05.03"};
        // The window starts at the second entry, which becomes the third after the insert. It
        // therefore stays, unlike in the row above, where it started at the very first entry.
        QTest::newRow("before the window, further up: unchanged")
            << 0 << "2006/04/30" << QStringList{"05.03", "05.05", "05.07"};
        QTest::newRow("below the window: unchanged")
            << 1 << "2006/05/06" << QStringList{"05.01", "05.03", "05.05"};
    }
    void addedEntriesAppearWhereTheyFallInTheWindow() {
        QFETCH(int, scrollUps);
        QFETCH(QString, date);
        QFETCH(QStringList, rows);
        AddExpenses(4);
        CNewEntryDlg screen(*app_);
        RunScreen(screen, [&] {
            screen.toggleList();
            // With row 0 selected, the first Up already scrolls and is not used up on moving the
            // selection.
            screen.list()->SelectRow(0);
            for (int i = 0; i < scrollUps; ++i) TypeKeys(screen.list(), Qt::Key_Up);
            CEntryPage* cash = Page(screen, 0);
            TypeOver(cash, CCashInputDlg::kDateField, date);
            TypeOver(cash, CCashInputDlg::kMemoList, QStringLiteral("새 항목"));
            TypeOver(cash, CCashInputDlg::kAmountField, QStringLiteral("500"));
            Register(cash);
            QCOMPARE(app_->entries.size(), std::size_t(5));
            QCOMPARE(RowDates(screen), rows);
            // Cuts the day out of "05.04": mid(3) gives "04", so 4. The top entry has to agree
            // with the first row drawn, and the next line checks that both name the same ledger
            // entry.
            QCOMPARE(screen.topEntry()->day, rows.front().mid(3).toInt());
            QCOMPARE(screen.rowEntries().front(), screen.topEntry());
        });
    }

    void rowMenusOfferTheirCommandsAtTheRow() {
        AddAccountsAndCards();
        QCOMPARE(app_->AddEntry(Cash({2006, 5, 2}, 1, u"식비", u"점심", 7000)), 0);
        QCOMPARE(app_->AddEntry(CardPurchase({2006, 5, 3}, u"현대", 30'000, 1)), 0);
        CNewEntryDlg screen(*app_);
        RunScreen(screen, [&] {
            // Cash entries offer two commands, card purchases five, so the menu follows the kind
            // of entry in the row. The points differ by 18 in height, one row of the list.
            RowCommand(screen, 0, 0);
            QCOMPARE(offered_, (std::vector<int>{32834, 32835}));
            QCOMPARE(menuPoint_, QPoint(73, 110));
            RowCommand(screen, 1, 0);
            QCOMPARE(offered_, (std::vector<int>{32840, 32841, 32842, 32843, 32844}));
            QCOMPARE(menuPoint_, QPoint(73, 128));
            // A tap on a row opens it too.
            offered_.clear();
            // The chooser set by the last RowCommand is still in place and picks nothing. offered_
            // was emptied before, so the two commands found can come only from this tap.
            QVERIFY(
                ClickAt(screen.list()->viewport(),
                        screen.list()->visualRect(screen.list()->model()->index(0, 2)).center()));
            QCOMPARE(offered_, (std::vector<int>{32834, 32835}));
        });
    }

    void billingShiftStopsAtTwoMonthsWithItsIcons() {
        AddAccountsAndCards();
        // The range has to hold each month the shifts below reach, from April 25 to August 25; the
        // purchase itself starts at June 25.
        app_->settings.viewUnpaid1 = -3;  // billing months February to August
        app_->settings.viewUnpaid2 = 4;
        // Bought on May 10 with the card paying on the 25th for the 9th to the 8th: due June 25.
        QCOMPARE(app_->AddEntry(CardPurchase({2006, 5, 10}, u"현대", 30'000, 1)), 0);
        CNewEntryDlg screen(*app_);
        RunScreen(screen, [&] {
            QCOMPARE(screen.totals().cardUnpaid(), std::int64_t{30'000});
            const struct {
                int command;
                int shift;
                int iconNumber;  // 0: none
                std::int64_t unpaid;
            } steps[] = {
                {32843, 1, 307, 30'000},  {32843, 2, 308, 30'000},  // 앞으로: July, August
                {32843, 2, 308, 30'000},                            // stops at +2
                {32842, 1, 307, 30'000},  {32842, 0, 0, 30'000},    // 뒤로
                {32842, -1, 305, 30'000},                           // May 25, still to pay
                {32842, -2, 306, 0},                                // April 25: paid
                {32842, -2, 306, 0},                                // stops at -2
            };
            // Each step works on what the one before left, so the order of the table matters: the
            // shift runs 1, 2, 2, 1, 0, -1, -2, -2. Today is May 17, so May 25 is still to be
            // paid, and April 25 lies in the past and brings the unpaid total to 0.
            for (const auto& step : steps) {
                RowCommand(screen, 0, step.command);
                QCOMPARE(int(app_->entries.front().billShift), step.shift);
                if (step.iconNumber != 0) {
                    // The icon tells the direction and size of the shift; a purchase moved back to
                    // its own month shows none.
                    QCOMPARE(IconImage(screen.list()->item(0, 2)->icon()),
                             IconImage(ui::Icon(step.iconNumber)));
                } else {
                    QVERIFY(screen.list()->item(0, 2)->icon().isNull());
                }
                QCOMPARE(screen.totals().cardUnpaid(), step.unpaid);
                QCOMPARE(FileDiffersFromMemory(), QString());  // written at once, the screen open
            }
        });
    }

    // A damaged Money.Dat opens read-only: 결제 취소 and the billing shifts on a check-card and
    // a credit-card purchase change neither the entries nor the check card's account, and each
    // refusal is said once (closing the screen says nothing more).
    void aReadOnlyLedgerRefusesCancelAndShiftOnceEach_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("command");
        QTest::newRow("check card, 결제 취소") << 0 << int(CNewEntryDlg::kCancelPayment);
        QTest::newRow("credit card, 결제 취소") << 1 << int(CNewEntryDlg::kCancelPayment);
        QTest::newRow("credit card, 결제월 뒤로") << 1 << int(CNewEntryDlg::kBillLater);
        QTest::newRow("credit card, 결제월 앞으로") << 1 << int(CNewEntryDlg::kBillEarlier);
    }
    void aReadOnlyLedgerRefusesCancelAndShiftOnceEach() {
        QFETCH(int, row);
        QFETCH(int, command);
        AddAccountsAndCards();
        QCOMPARE(app_->AddEntry(CardPurchase({2006, 5, 3}, u"우리", 4'000, 1)), 0);
        QCOMPARE(app_->AddEntry(CardPurchase({2006, 5, 10}, u"현대", 30'000, 1)), 0);
        // The true ledger followed by 100 stray bytes. It is kept in memory so that the file can
        // be compared with it after the screen has closed.
        std::string damaged = FileBytes(app_->DataFilePath());
        damaged.append(100, '\x55');
        {
            // The block closes the stream, and so writes the bytes out, before the ledger is read
            // again.
            std::ofstream out(app_->DataFilePath(), std::ios::binary | std::ios::trunc);
            out << damaged;
        }
        // Damage is not reported as a failed load: ReloadLedger returns 0 and readOnly() says why
        // nothing may be changed.
        QCOMPARE(app_->ReloadLedger(), 0);
        QVERIFY(app_->readOnly() == CLedgerApp::ReadOnly::Damaged);
        script_.shown.clear();  // the reload told of the damage
        const std::int32_t shinhan = Balance(u"신한");
        const QString readOnly = QString::fromStdU16String(app_->ReadOnlyMessage());
        CNewEntryDlg screen(*app_);
        RunScreen(screen, [&] {
            // As the opening billed them (their first payment dates).
            const std::vector<DatRecord> entries(app_->entries.begin(), app_->entries.end());
            const std::int64_t unpaid = screen.totals().cardUnpaid();
            const std::int64_t expense = screen.totals().monthExpense();
            RowCommand(screen, row, command);
            QCOMPARE(script_.shown, std::vector<QString>{readOnly});
            // The form of std::equal with both ends also compares the lengths, so an entry added
            // or removed fails here, not just a changed one.
            QVERIFY(std::equal(app_->entries.begin(), app_->entries.end(), entries.begin(),
                               entries.end(), SameBytes));
            QCOMPARE(Balance(u"신한"), shinhan);
            QCOMPARE(screen.totals().cardUnpaid(), unpaid);
            QCOMPARE(screen.totals().monthExpense(), expense);
        });
        // The same single message once more after closing, so the screen neither tried to save nor
        // spoke again. The file still holds its stray bytes: it was not rewritten.
        QCOMPARE(script_.shown, std::vector<QString>{readOnly});
        QCOMPARE(FileBytes(app_->DataFilePath()), damaged);
    }

    void cancellingAPurchaseTakesItOutOfTheTotalsAndBack() {
        AddAccountsAndCards();
        app_->settings.viewUnpaid2 = 4;  // billing months May to August
        QCOMPARE(app_->AddEntry(CardPurchase({2006, 5, 10}, u"현대", 90'000, 3)), 0);
        CNewEntryDlg screen(*app_);
        RunScreen(screen, [&] {
            // The whole 90,000 counts as an expense of May, the month of purchase, though it is
            // paid in three instalments of 30,000; all three lie in the billing range, so the
            // unpaid total is 90,000 too.
            QCOMPARE(screen.totals().monthExpense(), std::int64_t{90'000});
            QCOMPARE(screen.totals().cardUnpaid(), std::int64_t{90'000});
            RowCommand(screen, 0, CNewEntryDlg::kCancelPayment);
            QCOMPARE(int(app_->entries.front().cancelled), 1);
            QCOMPARE(FileDiffersFromMemory(), QString());
            QCOMPARE(screen.totals().monthExpense(), std::int64_t{0});
            QCOMPARE(screen.totals().cardUnpaid(), std::int64_t{0});
            QCOMPARE(IconImage(screen.list()->item(0, 2)->icon()), IconImage(ui::Icon(304)));
            // The same command undoes the cancel, so after it flag, totals and file must be back
            // where they started.
            RowCommand(screen, 0, CNewEntryDlg::kCancelPayment);
            QCOMPARE(int(app_->entries.front().cancelled), 0);
            QCOMPARE(screen.totals().monthExpense(), std::int64_t{90'000});
            QCOMPARE(screen.totals().cardUnpaid(), std::int64_t{90'000});
            QCOMPARE(FileDiffersFromMemory(), QString());
        });
        // Reads the file into collections of its own, so what is checked is the state on disk
        // after closing and not the entries in memory.
        LedgerCollections read;
        QCOMPARE(ReadLedgerFile(app_->DataFilePath(), read), 0);
        QCOMPARE(read.entries.size(), app_->entries.size());
        QCOMPARE(int(read.entries.front().cancelled), 0);
    }

    void theBalanceResetOfAnAccountCannotBeModified() {
        AddAccountsAndCards();
        // Built field by field: an account entry of subKind 3, with the category that marks the
        // opening balance.
        DatRecord reset = MakeDatRecord();
        reset.year = 2006;
        reset.month = 5;
        reset.day = 3;
        reset.kind = kAccount;
        reset.subKind = 3;
        SetText(reset.account, u"국민");
        SetText(reset.category, u"초기정산");
        reset.amount = 1'000'000;
        QCOMPARE(app_->AddEntry(reset), 0);
        // Drops what the setup left in the script, so the message checked below comes from the row
        // command.
        script_ = {};
        CNewEntryDlg screen(*app_);
        RunScreen(screen, [&] {
            RowCommand(screen, 0, CNewEntryDlg::kModify);
            QCOMPARE(LastShown(), QStringLiteral("계좌 초기정산 데이터는 수정할 수 없습니다"));
            // The refusal has to come before anything changes: no modify mode, no indicator, and
            // the tab stays on the cash page.
            QVERIFY(!screen.modifyMode);
            QVERIFY(!screen.modifyIndicator()->isVisible());
            QCOMPARE(screen.tabs()->currentTab(), 0);
        });
    }

    void modifyShowsTheIndicatorUntilATabIsTapped() {
        QCOMPARE(app_->AddEntry(Cash({2006, 5, 2}, 1, u"식비", u"점심", 7000)), 0);
        CNewEntryDlg screen(*app_);
        RunScreen(screen, [&] {
            // Starts from another tab, so the switch back to the cash page must come from the
            // modify command.
            Tap(screen, 2);
            RowCommand(screen, 0, CNewEntryDlg::kModify);
            QVERIFY(screen.modifyMode);
            QVERIFY(screen.modifyIndicator()->isVisible());
            QCOMPARE(screen.modifyIndicator()->geometry(), QRect(200, 140, 30, 16));
            QCOMPARE(screen.tabs()->currentTab(), 0);  // the entry's page, loaded
            // The date cannot be changed while an entry is being modified.
            QVERIFY(!Page(screen, 0)->dateField()->isEnabled());
            QCOMPARE(Page(screen, 0)->Control<CAmountEdit>(CCashInputDlg::kAmountField)->value(),
                     7000);
            // Tapping a tab gives up the modification: mode and indicator go, and the entry stays
            // as it was.
            Tap(screen, 1);
            QVERIFY(!screen.modifyMode);
            QVERIFY(!screen.modifyIndicator()->isVisible());
        });
    }

    // The list may move while an entry is being modified (Up on row 0): the replacement goes
    // where the entry is then shown, and no row is left naming the replaced entry.
    void aModificationAfterScrollingReplacesTheEntrysOwnRow() {
        AddExpenses(5);  // 1,000 to 5,000
        CNewEntryDlg screen(*app_);
        RunScreen(screen, [&] {
            RowCommand(screen, 0, CNewEntryDlg::kModify);  // 3,000 on May 5
            QVERIFY(screen.modifyMode);
            CEntryPage* cash = Page(screen, 0);
            QCOMPARE(cash->Control<CAmountEdit>(CCashInputDlg::kAmountField)->value(), 3000);
            screen.list()->setFocus(Qt::OtherFocusReason);
            // Up scrolls only from row 0. The entry being modified then moves from row 0 to row 1
            // while its values are still in the page, so the screen must not rely on the row it
            // was chosen from.
            screen.list()->SelectRow(0);
            TypeKeys(screen.list(), Qt::Key_Up);  // the window: 2,000, 3,000, 4,000
            QCOMPARE(RowDates(screen), (QStringList{"05.03", "05.05", "05.07"}));
            TypeOver(cash, CCashInputDlg::kAmountField, QStringLiteral("3500"));
            Register(cash);
            QVERIFY2(script_.shown.empty(), qPrintable(LastShown()));
            QVERIFY(!screen.modifyMode);
            QStringList amounts;
            for (int r = 0; r < screen.list()->ItemCount(); ++r)
                amounts << screen.list()->ItemText(r, 3);
            QCOMPARE(amounts, (QStringList{"2,000", "3,500", "4,000"}));
            // The rows name entries of the ledger, in its order.
            auto it = std::next(app_->entries.begin());
            for (const EntryNode node : screen.rowEntries()) QVERIFY(node == it++);
            QCOMPARE(screen.rowEntries()[1]->amount, 3500);
        });
    }

    void deletingARowPullsTheNextEntryIntoTheWindow() {
        AddExpenses(5);
        // Answers to the two delete questions, used in order: first No, then Yes.
        script_.answers = {false, true};
        CNewEntryDlg screen(*app_);
        RunScreen(screen, [&] {
            screen.toggleList();
            screen.list()->SelectRow(0);
            TypeKeys(screen.list(), Qt::Key_Up);
            TypeKeys(screen.list(), Qt::Key_Up);  // window: 1, 3, 5
            const std::int64_t wallet = screen.totals().walletBalance();
            const std::string before = FileBytes(app_->DataFilePath());
            // After a No, neither the entries nor a single byte of the file may have changed.
            RowCommand(screen, 1, CNewEntryDlg::kDelete);  // answered No
            QCOMPARE(app_->entries.size(), std::size_t(5));
            QCOMPARE(FileBytes(app_->DataFilePath()), before);
            RowCommand(screen, 1, CNewEntryDlg::kDelete);
            QCOMPARE(script_.shown.back(), QStringLiteral("삭제하시겠습니까?"));
            QCOMPARE(app_->entries.size(), std::size_t(4));
            // With 1, 3, 5 shown, deleting May 3 brings May 7 in from below. The selection stays
            // on row 1, which is now May 5, and the wallet gets its 2,000 back.
            QCOMPARE(RowDates(screen), (QStringList{"05.01", "05.05", "05.07"}));
            QCOMPARE(screen.list()->SelectedRow(), 1);
            QCOMPARE(screen.totals().walletBalance(), wallet + 2000);
            QCOMPARE(FileDiffersFromMemory(), QString());
        });
        LedgerCollections read;
        QCOMPARE(ReadLedgerFile(app_->DataFilePath(), read), 0);
        QCOMPARE(read.entries.size(), std::size_t(4));
    }

    // The program's end from outside (a signal, the window manager's close) while the screen
    // is up, or a dialog of its own over it: it closes as by its close box, and the deletion it
    // keeps for its closing rewrite is on disk.
    void endFromOutsideWritesWhatTheScreenKept_data() {
        QTest::addColumn<bool>("byTheWindow");
        QTest::addColumn<bool>("dateDialogUp");
        QTest::newRow("a signal") << false << false;
        QTest::newRow("the window manager's close") << true << false;
        QTest::newRow("the close over the list's date dialog") << true << true;
    }
    void endFromOutsideWritesWhatTheScreenKept() {
        QFETCH(bool, byTheWindow);
        QFETCH(bool, dateDialogUp);
        AddExpenses(3);
        script_.answers = {true};
        CNewEntryDlg screen(*app_);
        // Both ways of ending from outside: closing the frame window, or EndAll, which ends the
        // open dialogs without going through a window.
        const auto end = [&] {
            if (byTheWindow)
                frame_->close();
            else
                CDialog::EndAll();
        };
        bool dateDialogOpened = false;
        // RunModal and not RunScreen, because the script itself brings the end about and the
        // result is part of the test.
        const int result = RunModal(&screen, [&] {
            RowCommand(screen, 1, CNewEntryDlg::kDelete);
            QCOMPARE(app_->entries.size(), std::size_t(2));
            if (!dateDialogUp) return end();
            // Set only after the deletion is done, so the next dialog it sees is the one opened by
            // the date button. end() then runs with two dialogs up, and both have to close for
            // RunModal to return.
            CDialog::SetStartHook([&](CDialog* d) {
                dateDialogOpened = dynamic_cast<CListDateDlg*>(d) != nullptr;
                end();
            });
            QVERIFY(ClickId(&screen, CNewEntryDlg::kDateButton));
        });
        // The same result as from the close box.
        QCOMPARE(result, int(CDialog::IDCANCEL));
        QCOMPARE(dateDialogOpened, dateDialogUp);
        QCOMPARE(FileDiffersFromMemory(), QString());
        LedgerCollections read;
        QCOMPARE(ReadLedgerFile(app_->DataFilePath(), read), 0);
        QCOMPARE(read.entries.size(), std::size_t(2));
    }

    void deletingAtTheEndOfTheLedgerTakesAnOlderEntryIn() {
        AddExpenses(4);
        script_.answers = {true};
        CNewEntryDlg screen(*app_);
        RunScreen(screen, [&] {
            // The window shows 3, 5, 7 and its last row is the newest entry, so nothing below can
            // fill the gap. The window moves up by one instead and takes in May 1.
            RowCommand(screen, 2, CNewEntryDlg::kDelete);
            QCOMPARE(RowDates(screen), (QStringList{"05.01", "05.03", "05.05"}));
            QCOMPARE(screen.topEntry(), app_->entries.begin());
            QCOMPARE(screen.list()->SelectedRow(), 2);
        });
    }

    void applicationButtons() {
        AddExpenses(1);
        CNewEntryDlg screen(*app_);
        QList<int> opened;
        const int result = RunModal(&screen, [&] {
            // Installed once the screen is up, so the screen itself is not caught. Each dialog is
            // noted by id and closed at once, or the key press that opened it would not return.
            CDialog::SetStartHook([&](CDialog* d) {
                opened << d->dialogId();
                d->EndDialog(CDialog::IDCANCEL);
            });
            QList<int> tabs;
            for (int i = 0; i < 4; ++i) {
                // F2 goes to the date field of the page then showing, since the page changes with
                // each press. Four presses lead round the four tabs and back to the first.
                QTest::keyClick(Page(screen, screen.tabs()->currentTab())->dateField(), Qt::Key_F2);
                tabs << screen.tabs()->currentTab();
            }
            QCOMPARE(tabs, (QList<int>{1, 2, 3, 0}));
            // The tab bar has to follow when the page is changed by key and not by a tap on it.
            QCOMPARE(screen.tabs()->tabBar()->currentIndex(), 0);
            // F3: the calendar on the date field, the keypad on an amount field.
            CEntryPage* cash = Page(screen, 0);
            cash->dateField()->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(cash->dateField(), Qt::Key_F3);
            cash->Item(CCashInputDlg::kAmountField)->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(cash->Item(CCashInputDlg::kAmountField), Qt::Key_F3);
            QCOMPARE(opened, (QList<int>{CCalendarDlg::kDialogId, CKeypadDlg::kDialogId}));
            // F1 shows the list, F1 again hides it.
            QTest::keyClick(cash->Item(CCashInputDlg::kAmountField), Qt::Key_F1);
            QVERIFY(screen.listShown());
            QVERIFY(screen.Item(CNewEntryDlg::kDateButton)->isEnabled());
            QTest::keyClick(screen.list(), Qt::Key_Escape);  // swallowed
            QVERIFY(screen.running());
            QTest::keyClick(screen.list(), Qt::Key_F1);
            QVERIFY(!screen.listShown());
            // F4 closes the screen; the script ends here, and the IDCANCEL below is the result of
            // that key.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
        });
        QCOMPARE(result, int(CDialog::IDCANCEL));
    }

    void theInputPanelMovesTheTabsTheIndicatorAndLine2() {
        CNewEntryDlg screen(*app_);
        RunScreen(screen, [&] {
            const QRect tabs = screen.tabs()->geometry();
            const QRect line2 = screen.line2Rect();
            InputPanel::Instance().Simulate(true, 80);
            QCOMPARE(screen.tabs()->y(), tabs.y() - 76);
            QCOMPARE(screen.modifyIndicator()->y(), 144 - 80);
            QCOMPARE(screen.line2Rect(), line2.translated(0, -4));
            InputPanel::Instance().Simulate(false);
            QCOMPARE(screen.tabs()->geometry(), tabs);
            QCOMPARE(screen.modifyIndicator()->y(), 140);
            QCOMPARE(screen.line2Rect(), line2);
        });
    }

    void aScreenWithoutChangesWritesNothing() {
        AddExpenses(2);
        const std::string before = FileBytes(app_->DataFilePath());
        CNewEntryDlg first(*app_);
        RunScreen(first, [&] { first.toggleList(); });
        QCOMPARE(FileBytes(app_->DataFilePath()), before);  // nothing changed, nothing written

        CNewEntryDlg adding(*app_);
        RunScreen(adding, [&] {
            CEntryPage* cash = Page(adding, 0);
            TypeOver(cash, CCashInputDlg::kMemoList, QStringLiteral("저녁"));
            TypeOver(cash, CCashInputDlg::kAmountField, QStringLiteral("9000"));
            Register(cash);
        });
        // One registered entry makes the file longer by exactly one record: nothing else is added,
        // and closing does not append it a second time.
        QCOMPARE(FileBytes(app_->DataFilePath()).size(), before.size() + sizeof(DatRecord));
    }

    // A row change is in both files as soon as it is made (a kill right then finds it), and an
    // entry registered after it is appended onto files that hold the change.
    void aRowChangeIsInBothFilesAtOnce_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("command");
        QTest::newRow("cash entry deleted") << 0 << int(CNewEntryDlg::kDelete);
        QTest::newRow("cash entry modified") << 0 << int(CNewEntryDlg::kModify);
        QTest::newRow("purchase billed a month later") << 1 << int(CNewEntryDlg::kBillLater);
        QTest::newRow("purchase cancelled") << 1 << int(CNewEntryDlg::kCancelPayment);
    }
    void aRowChangeIsInBothFilesAtOnce() {
        QFETCH(int, row);
        QFETCH(int, command);
        AddAccountsAndCards();
        app_->settings.backupOnTheFly = 1;
        QCOMPARE(app_->AddEntry(Cash({2006, 5, 2}, 1, u"식비", u"점심", 7000)), 0);
        QCOMPARE(app_->AddEntry(CardPurchase({2006, 5, 3}, u"현대", 30'000, 1)), 0);
        // Gives data and backup file the same content before the screen opens, so a difference
        // found later comes from the row change.
        QCOMPARE(app_->SaveLedger(kov::kSaveRewrite), 0);
        script_.answers = {true};
        // The bytes of the entry before the command; they show later that the command did change
        // it, without which the file checks would pass on an idle screen.
        const std::vector<std::uint8_t> before =
            kov::test::BytesOf(*std::next(app_->entries.begin(), row));
        CNewEntryDlg screen(*app_);
        // As a crash would find them before the screen closes.
        const auto filesHoldMemory = [&] {
            // Writes the entries in memory to a scratch file beside the data file and compares
            // both files with it byte by byte. This is stricter than reading them back, as it also
            // catches stray or leftover bytes.
            const std::filesystem::path whole =
                std::filesystem::path(app_->DataFilePath()).replace_filename("whole.scratch");
            QVERIFY(WriteLedgerFile(whole, *app_));
            QCOMPARE(FileBytes(app_->DataFilePath()), FileBytes(whole));
            QCOMPARE(FileBytes(app_->BackupFilePath()), FileBytes(whole));
            std::filesystem::remove(whole);
        };
        RunScreen(screen, [&] {
            RowCommand(screen, row, command);
            CEntryPage* cash = Page(screen, 0);
            // Modify just loads the entry into the page, so a new amount has to be registered to
            // change the ledger. The other commands take effect at once.
            if (command == CNewEntryDlg::kModify) {
                TypeOver(cash, CCashInputDlg::kAmountField, QStringLiteral("7500"));
                Register(cash);
                QVERIFY(!screen.modifyMode);
            }
            QCOMPARE(app_->entries.size(), std::size_t(command == CNewEntryDlg::kDelete ? 1 : 2));
            if (command != CNewEntryDlg::kDelete) {
                QVERIFY(kov::test::BytesOf(*std::next(app_->entries.begin(), row)) != before);
            }
            filesHoldMemory();
            QCOMPARE(FileDiffersFromMemory(), QString());
            // A second save after the row change. The new entry carries today's date, later than
            // the rest, so it is the last one, and both files must again equal a full write.
            TypeOver(cash, CCashInputDlg::kMemoList, QStringLiteral("저녁"));
            TypeOver(cash, CCashInputDlg::kAmountField, QStringLiteral("9000"));
            Register(cash);
            QCOMPARE(app_->entries.back().amount, 9000);
            filesHoldMemory();
        });
    }

    void chooseStartDateMovesTheWindow() {
        AddExpenses(8);  // May 1 .. 15
        CNewEntryDlg screen(*app_);
        RunScreen(screen, [&] {
            screen.toggleList();
            // Today (the 17th) is later than every entry: only the focus goes to the list.
            CDialog::SetStartHook([](CDialog* d) { d->EndDialog(CDialog::IDCANCEL); });
            QVERIFY(ClickId(&screen, CNewEntryDlg::kDateButton));
            QCOMPARE(RowDates(screen), (QStringList{"05.11", "05.13", "05.15"}));
            // May 12 has no entry, so the window starts at the next one, May 13. Just two entries
            // are left from there, and the window shows two rows; it is not filled up with older
            // ones.
            CDialog::SetStartHook([](CDialog* d) {
                d->Control<QDateEdit>(CListDateDlg::kPicker)->setDate(QDate(2006, 5, 12));
                QVERIFY(ClickId(d, CListDateDlg::kChoose));
            });
            QVERIFY(ClickId(&screen, CNewEntryDlg::kDateButton));
            QCOMPARE(RowDates(screen), (QStringList{"05.13", "05.15"}));
            QCOMPARE(screen.list()->SelectedRow(), 0);
            QCOMPARE(QApplication::focusWidget(), screen.list());
        });
    }

    void screenshots() {
        // Runs only on request, because it writes picture files; otherwise the test counts as
        // skipped.
        if (!ScreenshotsWanted()) QSKIP("KOVARIN_WRITE_SCREENSHOTS is not 1");
        AddAccountsAndCards();
        QCOMPARE(app_->AddEntry(Cash({2006, 5, 2}, 0, u"월급", u"5월 급여", 2'500'000)), 0);
        QCOMPARE(app_->AddEntry(CardPurchase({2006, 5, 10}, u"현대", 240'000, 3)), 0);
        QCOMPARE(app_->AddEntry(Cash({2006, 5, 15}, 1, u"식비", u"점심", 7'000)), 0);
        CNewEntryDlg screen(*app_);
        RunScreen(screen, [&] {
            for (int tab = 0; tab < 4; ++tab) {
                Tap(screen, tab);
                static const char* const kNames[] = {"cash", "card", "account", "loan"};
                QVERIFY(
                    GrabPng(frame_.get(), QStringLiteral(KOVARIN_SCREENSHOT_DIR "/newentry-%1.png")
                                              .arg(QLatin1String(kNames[tab]))));
            }
            Tap(screen, 0);
            screen.toggleList();
            QVERIFY(
                GrabPng(frame_.get(), QStringLiteral(KOVARIN_SCREENSHOT_DIR "/newentry-list.png")));
            screen.toggleList();
            // Takes its picture while the dialog is up and then closes it, since the key press
            // below returns only after that.
            CDialog::SetStartHook([&](CDialog* d) {
                if (d->dialogId() == CKeypadDlg::kDialogId)
                    QVERIFY(GrabPng(frame_.get(),
                                    QStringLiteral(KOVARIN_SCREENSHOT_DIR "/newentry-keypad.png")));
                d->EndDialog(CDialog::IDCANCEL);
            });
            Page(screen, 0)->Item(CCashInputDlg::kAmountField)->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(Page(screen, 0)->Item(CCashInputDlg::kAmountField), Qt::Key_F3);
            // The card payment dialog over the account page.
            CEntryPage* account = Tap(screen, 2);
            CDialog::SetStartHook([&](CDialog* d) {
                if (d->dialogId() == 424)
                    QVERIFY(GrabPng(frame_.get(), QStringLiteral(KOVARIN_SCREENSHOT_DIR
                                                                 "/newentry-cardpay.png")));
                d->EndDialog(CDialog::IDCANCEL);
            });
            QVERIFY(ClickId(account, CPBInputDlg::kPayCardsButton));
            // Takes the hook out, so that later dialogs are no longer cancelled by it.
            CDialog::SetStartHook({});
            // A transfer between the two accounts.
            Select(account, CPBInputDlg::kKindList, 2);
            QVERIFY(GrabPng(frame_.get(),
                            QStringLiteral(KOVARIN_SCREENSHOT_DIR "/newentry-transfer.png")));
            // A collect of an open lend.
            CEntryPage* loan = Tap(screen, 3);
            TypeOver(loan, CLoanInputDlg::kPerson, QStringLiteral("철수"));
            TypeOver(loan, CLoanInputDlg::kMemo, QStringLiteral("책값"));
            TypeOver(loan, CLoanInputDlg::kAmount, QStringLiteral("120000"));
            Register(loan);
            Select(loan, CLoanInputDlg::kKindList, 2);
            QVERIFY(ClickId(loan, CLoanInputDlg::kCompleted));
            QVERIFY(GrabPng(frame_.get(),
                            QStringLiteral(KOVARIN_SCREENSHOT_DIR "/newentry-collect.png")));
            // Modifying the card purchase: its page loaded, 수정 shown.
            QVERIFY(ChooseFromRowMenu(screen, 0, CNewEntryDlg::kCardModify));
            QVERIFY(GrabPng(frame_.get(),
                            QStringLiteral(KOVARIN_SCREENSHOT_DIR "/newentry-modify.png")));
        });
    }

    // The recent list before and after deleting a lend, which takes its collect along.
    void deleteScreenshots() {
        if (!ScreenshotsWanted()) QSKIP("KOVARIN_WRITE_SCREENSHOTS is not 1");
        AddAccountsAndCards();
        QCOMPARE(app_->AddEntry(Cash({2006, 5, 2}, 0, u"월급", u"5월 급여", 2'500'000)), 0);
        QCOMPARE(app_->AddEntry(CardPurchase({2006, 5, 10}, u"현대", 240'000, 3)), 0);
        const DatRecord lend = kov::test::EntryMaker(kLoan, 0, 120'000, {2006, 5, 12})
                                   .Counterpart(u"철수")
                                   .Memo(u"책값");
        // The lend comes first. The collect names it through the identity text in its memo, which
        // is built from the lend's own record.
        QCOMPARE(app_->RegisterEntry(lend), 0);
        QCOMPARE(app_->RegisterEntry(kov::test::EntryMaker(kLoan, 2, 50'000, {2006, 5, 14})
                                         .Counterpart(u"철수")
                                         .Memo(CLedgerApp::LoanIdentityText(lend))),
                 0);
        QCOMPARE(app_->AddEntry(Cash({2006, 5, 15}, 1, u"식비", u"점심", 7'000)), 0);
        script_.answers = {true};
        CNewEntryDlg screen(*app_);
        RunScreen(screen, [&] {
            screen.toggleList();
            // The window holds the three newest of five entries, so row 0 is the lend and row 1
            // its collect.
            screen.list()->SelectRow(0);
            QCOMPARE(RowDates(screen), (QStringList{"05.12", "05.14", "05.15"}));
            QVERIFY(GrabPng(frame_.get(),
                            QStringLiteral(KOVARIN_SCREENSHOT_DIR "/newentry-delete-before.png")));
            RowCommand(screen, 0, CNewEntryDlg::kDelete);
            // Two entries went with one command, so two older ones, May 2 and May 10, move in
            // above May 15.
            QCOMPARE(RowDates(screen), (QStringList{"05.02", "05.10", "05.15"}));
            QVERIFY(GrabPng(frame_.get(),
                            QStringLiteral(KOVARIN_SCREENSHOT_DIR "/newentry-delete-after.png")));
        });
    }
};

// Supplies main() with the QApplication that the widgets need. The moc file has to follow the
// class, as the class is not declared in a header.
QTEST_MAIN(NewEntryTest)
#include "tst_newentry.moc"
