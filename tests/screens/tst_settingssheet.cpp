// The settings sheet "환경 설정": its pages and their order, what each page shows, and that
// closing the sheet writes exactly the values that changed on pages that were shown.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "ScreenFixture.h"
#include "UiTestSupport.h"
#include "core/CLedgerApp.h"
#include "platform/Text.h"
#include "settings/Password.h"
#include "settings/SettingNames.h"
#include "settings/screens/CFirstCfgPage.h"
#include "shell/CBtCfgPage.h"
#include "shell/CSettingsSheet.h"
#include "shell/CViewCfgPage.h"
#include "shell/CViewCfgPage2.h"
#include "support/TestSupport.h"
#include "ui/CDeviceFrame.h"
#include "ui/CMessageBox.h"

using namespace kov;
using namespace kov::ui::test;
using kov::ui::CDialog;
using kov::ui::CPropertyPage;

namespace {

using Values = std::map<std::string, std::string>;  // value name -> its line in the file

// Positions of the pages in the sheet, as taken by SetActivePage() and Page(). They must follow
// the order of the dialog numbers checked in pagesInOrder(): 0 is dialog 421, 1 is 246, up to 4,
// which is 251.
constexpr int kGeneral = 0, kBackup = 1, kView1 = 2, kView2 = 3, kButtons = 4;

// The values of the registry file as they are on disk: name -> the rest of its line.
Values RegistryValues(const std::filesystem::path& file) {
    // The value is kept as raw text, so a string and a dword are compared alike. Section headings
    // and blank lines do not start with a quote and are skipped. The line
    // "ViewMonthLevel"=dword:00000005 gives the name ViewMonthLevel and the value dword:00000005;
    // end + 2 steps over the closing quote and the equals sign.
    Values values;
    std::istringstream lines(kov::test::ReadText(file));
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] != '"') continue;
        const auto end = line.find("\"=", 1);
        if (end == std::string::npos) continue;
        values[line.substr(1, end - 1)] = line.substr(end + 2);
    }
    return values;
}

// The values that differ between before and after ("" for a value that went away).
Values Changed(const Values& before, const Values& after) {
    // Two passes are needed: the first finds values that are new or different, the second those
    // that exist only in before. Without the second, a value deleted by the sheet would go
    // unnoticed.
    Values changed;
    for (const auto& [name, value] : after) {
        const auto it = before.find(name);
        if (it == before.end() || it->second != value) changed[name] = value;
    }
    for (const auto& [name, value] : before)
        if (!after.count(name)) changed[name] = "";
    return changed;
}

// Eight lower-case hex digits, the form in which the file holds a number, so the text can be
// compared with what RegistryValues() read: Dword(30) is dword:0000001e.
std::string Dword(int value) {
    char text[32];
    std::snprintf(text, sizeof text, "dword:%08x", unsigned(value));
    return text;
}

// The map is sorted by name, so equal sets of values give equal text in whatever order a test
// lists them. Comparing this text instead of the maps makes a failed QCOMPARE print the names and
// values involved.
QString Dump(const Values& values) {
    QStringList lines;
    for (const auto& [name, value] : values) lines << QString::fromStdString(name + "=" + value);
    return lines.join(QLatin1String("; "));
}

QStringList Items(const QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    return items;
}

// The window is asked for its focus widget, not the application, since QWidget::focusWidget() also
// answers while the window is not the active one.
int FocusedId(CDialog* dialog) { return CDialog::IdOf(dialog->window()->focusWidget()); }

// A step on a page: pick item index of combo id, or tap control id when index is -1.
struct Step {
    // Items count from 0, so 0 is a real pick and only a negative index means a tap.
    int id;
    int index;
};

}  // namespace

// QtTest can carry a type in a data column only when it is known to the meta-type system. The
// macro takes a single argument, so the map goes in under its alias Values; the comma in the full
// type would split it in two.
Q_DECLARE_METATYPE(std::vector<Step>)
Q_DECLARE_METATYPE(Values)

class SettingsSheetTest : public QObject, protected ScreenFixture {
    Q_OBJECT

private:
    // Reads the file anew on each call, so it tells what has reached the disk and not what
    // app_->settings holds. Tests take it once before RunSheet() and once after.
    Values Stored() const { return RegistryValues(RegistryFile()); }

    // Runs a fresh sheet: script runs once it is up, then the sheet is closed with its ok.
    void RunSheet(const std::function<void(CSettingsSheet&)>& script) {
        // The values are written when the sheet closes, so callers look at the file only after
        // this returns. A failed check inside script leaves only script; the sheet is still closed
        // here and the modal loop ends. The running() test covers a script that has closed the
        // sheet itself.
        CSettingsSheet sheet(kov::TheApp());
        const int result = RunModal(&sheet, [&] {
            script(sheet);
            if (sheet.running()) QVERIFY(ClickId(&sheet, CDialog::IDOK));
        });
        QCOMPARE(result, int(CDialog::IDOK));
    }

    // A page gets its controls when it is first shown, so a test has to go through here before it
    // uses Control(), ClickId() or PickCombo() on it. The general page is the exception, being
    // active from the start.
    static CPropertyPage* Show(CSettingsSheet& sheet, int index) {
        sheet.SetActivePage(index);
        return sheet.Page(index);
    }

    // The order of the steps counts, because a pick may be corrected against the one before it, as
    // the unpaid period is. A step that fails ends the function, and the steps after it are not
    // carried out.
    static void Perform(CDialog* page, const std::vector<Step>& steps) {
        for (const Step& step : steps) {
            if (step.index < 0)
                QVERIFY(ClickId(page, step.id));
            else
                QVERIFY(PickCombo(page, step.id, step.index));
        }
    }

private slots:
    // QtTest calls this before each test function and again before each data row. When a check in
    // it fails, the test function is not run for that row.
    void init() {
        QVERIFY(ShowFrame());
        QCOMPARE(StartApp({2006, 5, 17, 9}), 0);
    }
    void cleanup() { Close(); }

    // Five pages in order; the colour page is not among them.
    void pagesInOrder() {
        // Page(), tabTitle() and header() are used here on pages that were never shown, so the
        // sheet must know all of these before a page has controls.
        RunSheet([&](CSettingsSheet& sheet) {
            QCOMPARE(sheet.Caption(), QStringLiteral("환경 설정"));
            QCOMPARE(sheet.PageCount(), 5);
            const int numbers[] = {421, 246, 250, 423, 251};
            for (int i = 0; i < sheet.PageCount(); ++i)
                QCOMPARE(sheet.Page(i)->dialogId(), numbers[i]);
            const std::pair<int, const char*> pages[] = {
                {kGeneral, "일반"}, {kView1, "보기1"}, {kView2, "보기2"}, {kButtons, "버튼"}};
            const char* headers[] = {"일반 설정", "새로 기입 보기 설정", "표/그래프 보기 설정",
                                     "버튼 설정"};
            // Steps through headers alongside pages. It cannot be replaced by index, which jumps
            // from 0 to 2 because the backup page is not in the list.
            int h = 0;
            for (const auto& [index, tab] : pages) {
                QCOMPARE(sheet.Page(index)->tabTitle(), QString::fromUtf8(tab));
                QCOMPARE(sheet.Page(index)->header(), QString::fromUtf8(headers[h++]));
            }
            QCOMPARE(sheet.ActivePageIndex(), kGeneral);
            QVERIFY(sheet.Page(kGeneral)->created());
        });
    }

    // Pages shown and closed without a change write nothing, also when a stored index lies
    // outside its list; pages never shown are never made.
    void unchangedPagesWriteNothing_data() {
        // Lists the pages shown in addition to the general page, which is up in every row; an
        // empty list therefore still closes a sheet with one page made.
        QTest::addColumn<QList<int>>("shown");
        QTest::addColumn<bool>("outOfRange");
        QTest::newRow("first page only") << QList<int>{} << false;
        QTest::newRow("every page") << QList<int>{1, 2, 3, 4} << false;
        QTest::newRow("stored indexes outside the lists") << QList<int>{2, 3} << true;
    }
    void unchangedPagesWriteNothing() {
        QFETCH(QList<int>, shown);
        QFETCH(bool, outOfRange);
        // Each number lies outside its control: the month scale has items 0 to 8, the start day is
        // stored as 1 to 30, and the unpaid list has items 0 to 2. A page that wrote back whatever
        // its combo was able to show would replace the 99, and the comparison below would report
        // it.
        if (outOfRange) {
            SettingsStore& store = app_->settingsStore();
            store.WriteNumber(kov::setting::kViewMonthLevel, 99, app_->settings.viewMonthLevel);
            store.WriteNumber(kov::setting::kViewSettleStartDay, 0,
                              app_->settings.viewSettleStartDay);
            store.WriteNumber(kov::setting::kViewUnpaid1, 7, app_->settings.viewUnpaid1);
        }
        // Taken after the odd numbers are stored; otherwise they would themselves count as changes
        // made by the sheet.
        const Values before = Stored();
        RunSheet([&](CSettingsSheet& sheet) {
            for (const int index : shown) Show(sheet, index);
            // Checked while the sheet is still up. With the list {2, 3}, pages 0, 2 and 3 must
            // exist and pages 1 and 4 must not.
            for (int i = 0; i < sheet.PageCount(); ++i)
                QCOMPARE(sheet.Page(i)->created(), i == kGeneral || shown.contains(i));
        });
        QCOMPARE(Dump(Changed(before, Stored())), QString());
        QVERIFY(script_.shown.empty());
    }

    // Changing only the month scale on 보기2 writes exactly one value.
    void monthScaleAloneWritesOneValue() {
        const Values before = Stored();
        RunSheet([&](CSettingsSheet& sheet) {
            CPropertyPage* page = Show(sheet, kView2);
            QVERIFY(PickCombo(page, CViewCfgPage2::kMonthScale, 5));
        });
        // The month scale is stored as the plain item index, so item 5, "5십만", becomes
        // dword:00000005. The whole difference is compared, so a second value written along with
        // it would fail the test too.
        QCOMPARE(Dump(Changed(before, Stored())), Dump({{"ViewMonthLevel", Dword(5)}}));
        QCOMPARE(app_->settings.viewMonthLevel, 5);
    }

    void view2ShowsTheSettings() {
        // Set before the sheet runs, so that the page finds it when it fills its controls. Only
        // the member is changed; the file is not looked at in this test.
        app_->settings.viewSettleStartDay = 30;
        RunSheet([&](CSettingsSheet& sheet) {
            CPropertyPage* page = Show(sheet, kView2);
            QCOMPARE(Items(page->Control<QComboBox>(CViewCfgPage2::kMonthScale)),
                     QStringList({"1만", "2만", "5만", "1십만", "2십만", "5십만", "1백만", "2백만",
                                  "5백만"}));
            QCOMPARE(Items(page->Control<QComboBox>(CViewCfgPage2::kYearScale)),
                     QStringList(
                         {"1십만", "2십만", "5십만", "1백만", "2백만", "5백만", "1천만", "2천만"}));
            const QStringList days =
                Items(page->Control<QComboBox>(CViewCfgPage2::kSettleStartDay));
            // Item n stands for the stored day n + 1: item 0 is day 1, item 28 is day 29. The last
            // item, 29, is the stored 30 and reads "말일", the end of the month, instead of a day
            // number.
            QCOMPARE(days.size(), 30);
            QCOMPARE(days.first(), QStringLiteral("1일"));
            QCOMPARE(days[28], QStringLiteral("29일"));
            QCOMPARE(days.last(), QStringLiteral("말일"));
            QCOMPARE(page->Control<QComboBox>(CViewCfgPage2::kMonthScale)->currentText(),
                     QStringLiteral("5만"));
            QCOMPARE(page->Control<QComboBox>(CViewCfgPage2::kYearScale)->currentText(),
                     QStringLiteral("1백만"));
            QCOMPARE(page->Control<QComboBox>(CViewCfgPage2::kSettleStartDay)->currentText(),
                     QStringLiteral("말일"));
            QVERIFY(page->Control<QCheckBox>(CViewCfgPage2::kShowIcons)->isChecked());
            QVERIFY(!page->Control<QCheckBox>(CViewCfgPage2::kColourExpenses)->isChecked());
        });
    }

    // Each control of a page stores its own value; only what changed is written.
    void changedValuesAreWritten_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<std::vector<Step>>("steps");
        QTest::addColumn<Values>("written");
        QTest::newRow("보기2: everything")
            << kView2
            << std::vector<Step>{{CViewCfgPage2::kShowIcons, -1},
                                 {CViewCfgPage2::kColourExpenses, -1},
                                 {CViewCfgPage2::kYearScale, 7},
                                 {CViewCfgPage2::kSettleStartDay, 29}}
            << Values{{"ViewIcon", Dword(0)},
                      {"ViewColorExpense", Dword(1)},
                      {"ViewYearLevel", Dword(7)},
                      {"ViewSettleStartDay", Dword(30)}};
        // The month scale goes from 2 to 0 and back to 2, so it must not be written: what counts
        // is the value at closing, not whether a control was touched. Start day item 4 is stored
        // as 5.
        QTest::newRow("보기2: changed and changed back")
            << kView2
            << std::vector<Step>{{CViewCfgPage2::kMonthScale, 0},
                                 {CViewCfgPage2::kMonthScale, 2},
                                 {CViewCfgPage2::kSettleStartDay, 4}}
            << Values{{"ViewSettleStartDay", Dword(5)}};
        QTest::newRow("보기1: summary lines and past months")
            << kView1
            << std::vector<Step>{{CViewCfgPage::kFirstLine, 4},
                                 {CViewCfgPage::kSecondLine, 0},
                                 {CViewCfgPage::kPastCardPayments, -1}}
            << Values{{"ViewNewLine1", Dword(4)},
                      {"ViewNewLine2", Dword(0)},
                      {"ViewLastMonthCard", Dword(1)}};
        // The unpaid period never ends before it starts.
        QTest::newRow("미결제: from 익월, then to 금월")
            << kView1
            << std::vector<Step>{{CViewCfgPage::kUnpaidFrom, 1}, {CViewCfgPage::kUnpaidTo, 0}}
            << Values{{"ViewUnpaid1", Dword(1)}};
        // The end of the period stands at 1, so picking 2 as its start is cut back to 1. The end
        // is not moved to make room, which is why ViewUnpaid2 is not in the list.
        QTest::newRow("미결제: from 익익월 past to 익월")
            << kView1 << std::vector<Step>{{CViewCfgPage::kUnpaidFrom, 2}}
            << Values{{"ViewUnpaid1", Dword(1)}};
        // Here the order makes the difference: with the end raised to 2 first, a start of 2 is
        // allowed and both values are written.
        QTest::newRow("미결제: to 익익월, then from 익익월")
            << kView1
            << std::vector<Step>{{CViewCfgPage::kUnpaidTo, 2}, {CViewCfgPage::kUnpaidFrom, 2}}
            << Values{{"ViewUnpaid1", Dword(2)}, {"ViewUnpaid2", Dword(2)}};
        // Start and end may be the same month. The start is already 0, so the end can go down to 0
        // and is the only value written.
        QTest::newRow("미결제: to 금월 from 금월")
            << kView1 << std::vector<Step>{{CViewCfgPage::kUnpaidTo, 0}}
            << Values{{"ViewUnpaid2", Dword(0)}};
    }
    void changedValuesAreWritten() {
        QFETCH(int, page);
        QFETCH(std::vector<Step>, steps);
        QFETCH(Values, written);
        // QFETCH has given each row its own expected map; an empty map would mean that nothing may
        // be written.
        const Values before = Stored();
        RunSheet([&](CSettingsSheet& sheet) { Perform(Show(sheet, page), steps); });
        QCOMPARE(Dump(Changed(before, Stored())), Dump(written));
    }

    void unpaidRuleShownOnThePage() {
        RunSheet([&](CSettingsSheet& sheet) {
            CPropertyPage* page = Show(sheet, kView1);
            // The control just picked is the one that gives way. The start moves to 1, which the
            // end at 1 allows; the end is then set to 0 and goes back to 1. The texts are checked
            // with the sheet still up, so the correction has to show at once and not only in what
            // is saved.
            auto* from = page->Control<QComboBox>(CViewCfgPage::kUnpaidFrom);
            auto* to = page->Control<QComboBox>(CViewCfgPage::kUnpaidTo);
            QCOMPARE(Items(from), QStringList({"금월", "익월", "익익월"}));
            QCOMPARE(Items(to), Items(from));
            QCOMPARE(Items(page->Control<QComboBox>(CViewCfgPage::kFirstLine)),
                     QStringList({"이번달 총수입", "이번달 총지출", "현재 총잔액", "현재 총자산",
                                  "월말 예상잔액"}));
            QCOMPARE(page->Control<QComboBox>(CViewCfgPage::kFirstLine)->currentIndex(), 1);
            QCOMPARE(page->Control<QComboBox>(CViewCfgPage::kSecondLine)->currentIndex(), 2);
            QVERIFY(PickCombo(page, CViewCfgPage::kUnpaidFrom, 1));
            QVERIFY(PickCombo(page, CViewCfgPage::kUnpaidTo, 0));
            QCOMPARE(from->currentText(), QStringLiteral("익월"));
            QCOMPARE(to->currentText(), QStringLiteral("익월"));
        });
        QCOMPARE(app_->settings.viewUnpaid1, 1);
        QCOMPARE(app_->settings.viewUnpaid2, 1);
    }

    // StartUpMode is composed from the three controls and written when the sheet closes.
    void startUpModeComposed_data() {
        // The mode packs three flags, one to a byte: new entry at bit 0, the password question at
        // bit 8, high security at bit 16. So 256 is the question alone, 65792 is 65536 + 256, and
        // 65793 has all three.
        QTest::addColumn<int>("initial");
        QTest::addColumn<QList<int>>("taps");
        QTest::addColumn<int>("expected");
        QTest::newRow("ask for the password")
            << 0 << QList<int>{CFirstCfgPage::kAskPassword} << 256;
        QTest::newRow("ask, level high")
            << 0 << QList<int>{CFirstCfgPage::kAskPassword, CFirstCfgPage::kSecurityHigh} << 65792;
        QTest::newRow("straight to new entry")
            << 0 << QList<int>{CFirstCfgPage::kStartNewEntry} << 1;
        QTest::newRow("all three")
            << 0
            << QList<int>{CFirstCfgPage::kStartNewEntry, CFirstCfgPage::kAskPassword,
                          CFirstCfgPage::kSecurityHigh}
            << 65793;
        // The level is a pair of radio buttons, so high is switched off by tapping low; tapping
        // high again would leave it on. The two check boxes are simply tapped a second time.
        QTest::newRow("all three off")
            << 65793
            << QList<int>{CFirstCfgPage::kStartNewEntry, CFirstCfgPage::kAskPassword,
                          CFirstCfgPage::kSecurityLow}
            << 0;
        QTest::newRow("nothing changed") << 65793 << QList<int>{} << 65793;
    }
    void startUpModeComposed() {
        QFETCH(int, initial);
        QFETCH(QList<int>, taps);
        QFETCH(int, expected);
        // Stored before the snapshot is taken and before the sheet is made, so the controls start
        // from this mode and the write is not counted as a change.
        app_->settingsStore().WriteStartUpMode(initial, app_->settings);
        const Values before = Stored();
        RunSheet([&](CSettingsSheet& sheet) {
            CPropertyPage* page = sheet.Page(kGeneral);
            // Shift binds tighter than &, so this reads (initial >> 8) & 1. For 65793 that is 257
            // & 1, which is 1, and the box must be ticked.
            QCOMPARE(page->Control<QCheckBox>(CFirstCfgPage::kAskPassword)->isChecked(),
                     (initial >> 8 & 1) == 1);
            QCOMPARE(page->Control<QRadioButton>(CFirstCfgPage::kSecurityHigh)->isChecked(),
                     (initial >> 16 & 1) == 1);
            QCOMPARE(page->Control<QRadioButton>(CFirstCfgPage::kSecurityLow)->isChecked(),
                     (initial >> 16 & 1) == 0);
            QCOMPARE(page->Control<QCheckBox>(CFirstCfgPage::kStartNewEntry)->isChecked(),
                     (initial & 1) == 1);
            for (const int id : taps) QVERIFY(ClickId(page, id));
            QCOMPARE(app_->settings.StartUpMode(), initial);  // not before the sheet closes
        });
        // The three controls share one stored value, so there is either one change or none.
        // Switching everything off still writes dword:00000000; the value is not removed.
        const Values written =
            expected == initial ? Values{} : Values{{"StartUpMode", Dword(expected)}};
        QCOMPARE(Dump(Changed(before, Stored())), Dump(written));
        QCOMPARE(app_->settings.StartUpMode(), expected);
        QCOMPARE(int(app_->settings.askPassword), expected >> 8 & 0xff);
        QCOMPARE(int(app_->settings.securityHigh), expected >> 16 & 0xff);
        QCOMPARE(int(app_->settings.startNewEntry), expected & 0xff);
    }

    // The two 설정 buttons run the password dialog; password 2's field follows.
    void passwordButtons() {
        // The hook holds this list by reference. Each click below runs the password dialog before
        // it returns, so the list has to be filled before the click.
        QStringList typed;  // what the dialogs get, two entries each
        CDialog::SetStartHook([&](CDialog* dialog) {
            // The hook is called for other dialogs as they start too, and only the password
            // dialog, number 426, may use up the entries. Return after the first entry leads to
            // the second, and Return after that one finishes the dialog.
            if (dialog->dialogId() != 426) return;
            for (int entry = 0; entry < 2 && !typed.isEmpty(); ++entry) {
                TypeKeys(dialog, typed.takeFirst());
                TypeKeys(dialog, Qt::Key_Return);
            }
        });
        RunSheet([&](CSettingsSheet& sheet) {
            CPropertyPage* page = sheet.Page(kGeneral);
            auto* field1 = page->Control<QLineEdit>(CFirstCfgPage::kPassword1Field);
            auto* field2 = page->Control<QLineEdit>(CFirstCfgPage::kPassword2Field);
            QVERIFY(field1->echoMode() == QLineEdit::Password);
            QVERIFY(field2->echoMode() == QLineEdit::Password);
            // The stars only say that a password is set, not how long it is: the two characters
            // "12" typed below also show as eight stars. An empty field means there is no
            // password.
            QCOMPARE(field1->text(), QStringLiteral("********"));
            QCOMPARE(field2->text(), QString());
            typed = QStringList{"12", "12"};
            QVERIFY(ClickId(page, CFirstCfgPage::kSetPassword2));
            QCOMPARE(field2->text(), QStringLiteral("********"));
            typed = QStringList{"34", "34"};
            QVERIFY(ClickId(page, CFirstCfgPage::kSetPassword1));
            typed = QStringList{"", ""};  // two empty entries remove password 2
            QVERIFY(ClickId(page, CFirstCfgPage::kSetPassword2));
            QCOMPARE(field2->text(), QString());
            QCOMPARE(field1->text(), QStringLiteral("********"));
        });
        // One message for each of the three dialogs, in the order of the clicks: password 2 set,
        // password 1 changed, password 2 removed.
        QCOMPARE(script_.shown,
                 (std::vector<QString>{QStringLiteral("패스워드가 변경되었습니다"),
                                       QStringLiteral("패스워드가 변경되었습니다"),
                                       QStringLiteral("패스워드 2를 삭제하였습니다")}));
        // CheckPassword() gives 0 when the text fits the stored hash, so this proves that the new
        // password 1 was taken over into the settings.
        QCOMPARE(CheckPassword(u"34", app_->settings.hashCode1), 0);
        QVERIFY(!app_->settings.hasPassword2);
    }

    // 레지스트리 제거 asks first; once removed, nothing is written again in this run.
    void removeRegistry_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("declined") << false;
        QTest::newRow("removed") << true;
    }
    void removeRegistry() {
        QFETCH(bool, yes);
        // Queued before the sheet runs, because the question comes up during the click and takes
        // its answer from this list.
        script_.answers.push_back(yes);
        const Values before = Stored();
        RunSheet([&](CSettingsSheet& sheet) {
            QVERIFY(ClickId(sheet.Page(kGeneral), CFirstCfgPage::kRemoveRegistry));
            // The sheet stays open after the removal. The month scale is then changed on purpose,
            // so that closing has something it would normally write.
            QVERIFY(sheet.running());
            QVERIFY(PickCombo(Show(sheet, kView2), CViewCfgPage2::kMonthScale, 8));
        });
        QStringList expectedShown{QStringLiteral("레지스트리를 제거하시겠습니까?")};
        if (yes) expectedShown << QStringLiteral("성공적으로 제거했습니다");
        QCOMPARE(QStringList(script_.shown.begin(), script_.shown.end()), expectedShown);
        if (yes) {
            // RegistryValues() passes over section headings, so an empty result does not show that
            // the section itself is gone; the text of the file is searched for that.
            QCOMPARE(Dump(Stored()), QString());
            QVERIFY(kov::test::ReadText(RegistryFile()).find("[Software\\Kovarin]") ==
                    std::string::npos);
        } else {
            QCOMPARE(Dump(Changed(before, Stored())), Dump({{"ViewMonthLevel", Dword(8)}}));
        }
        QCOMPARE(app_->settings.viewMonthLevel, 8);  // the member follows either way
    }

    // Enter and Right go to the next control, Left to the previous one; Escape does nothing,
    // and a combo with the focus keeps its item.
    void pageKeys() {
        RunSheet([&](CSettingsSheet& sheet) {
            CPropertyPage* page = Show(sheet, kView2);
            // The first control has the focus as soon as the page is shown. Each key in the list
            // then starts from where the one before it left the focus, so the rows cannot be
            // reordered on their own.
            QCOMPARE(FocusedId(page), CViewCfgPage2::kShowIcons);
            const std::pair<Qt::Key, int> keys[] = {{Qt::Key_Right, CViewCfgPage2::kColourExpenses},
                                                    {Qt::Key_Return, CViewCfgPage2::kMonthScale},
                                                    {Qt::Key_Right, CViewCfgPage2::kYearScale},
                                                    {Qt::Key_Left, CViewCfgPage2::kMonthScale},
                                                    {Qt::Key_Escape, CViewCfgPage2::kMonthScale},
                                                    {Qt::Key_Enter, CViewCfgPage2::kYearScale}};
            for (const auto& [key, focused] : keys) {
                TypeKeys(page, key);
                // Return, Enter and Escape are keys that commonly close a dialog; on a page they
                // must leave the sheet running.
                QVERIFY(sheet.running());
                QCOMPARE(FocusedId(page), focused);
            }
            // Still the items from the start, 2 and 3, although Left, Right and Enter were pressed
            // while these combos had the focus.
            QCOMPARE(page->Control<QComboBox>(CViewCfgPage2::kMonthScale)->currentIndex(), 2);
            QCOMPARE(page->Control<QComboBox>(CViewCfgPage2::kYearScale)->currentIndex(), 3);
            QVERIFY(!page->Control<QCheckBox>(CViewCfgPage2::kColourExpenses)
                         ->isChecked());  // Enter did not tick it
        });
    }

    // The button page only shows the fixed functions of the four buttons.
    void buttonPageIsDisplayOnly() {
        RunSheet([&](CSettingsSheet& sheet) {
            CPropertyPage* page = Show(sheet, kButtons);
            auto* menu = page->Control<QComboBox>(CBtCfgPage::kButtonList);
            QCOMPARE(Items(menu),
                     QStringList({"새로 기입", "표/그래프", "개인 정보", "환경 설정"}));
            QCOMPARE(menu->currentIndex(), 0);
            QVERIFY(!menu->isEnabled());
            // Button number n shows function n, so the four lists have the same items and differ
            // only in the one selected.
            for (int button = 0; button < 4; ++button) {
                auto* combo =
                    page->Control<QComboBox>(CBtCfgPage::kFunctionLists[std::size_t(button)]);
                QCOMPARE(Items(combo), QStringList({"리스트보기 토글", "타입 탭 변경",
                                                    "키패드보기 토글", "새로기입 종료"}));
                QCOMPARE(combo->currentIndex(), button);
                QVERIFY(!combo->isEnabled());
            }
            for (const int id : CBtCfgPage::kEmptyFields) {
                auto* edit = page->Control<QLineEdit>(id);
                // Checked first, so that a missing control is reported as a failure and the next
                // line does not go through a null pointer.
                QVERIFY(edit);
                QCOMPARE(edit->text(), QString());
                QVERIFY(!edit->isEnabled());
            }
        });
    }

    void screenshots() {
        // Skipped, not failed, on an ordinary run, so that tests do not write picture files unless
        // asked to.
        if (!ScreenshotsWanted()) QSKIP("screenshots are written with KOVARIN_WRITE_SCREENSHOTS=1");
        const std::pair<int, const char*> shots[] = {{kGeneral, "settings-general.png"},
                                                     {kView1, "settings-view1.png"},
                                                     {kView2, "settings-view2.png"},
                                                     {kButtons, "settings-buttons.png"}};
        RunSheet([&](CSettingsSheet& sheet) {
            for (const auto& [index, name] : shots) {
                Show(sheet, index);
                // The whole frame is grabbed, not the page alone, so each picture shows the sheet
                // as it stands on the device screen.
                QVERIFY(GrabPng(frame_.get(),
                                QStringLiteral(KOVARIN_SCREENSHOT_DIR "/") + QLatin1String(name)));
            }
        });
    }
};

// Supplies main() with the application object that widgets need. The .moc file has to be included
// after the class, because a class with Q_OBJECT that is defined in a .cpp file gets its
// meta-object code from there.
QTEST_MAIN(SettingsSheetTest)
#include "tst_settingssheet.moc"
