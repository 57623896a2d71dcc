#pragma once
// What the tests of the new-entry screen share: a small ledger (two accounts, a credit card and
// a check card), the screen run modally with a script, and the pages' controls reached by id.
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <cstring>
#include <functional>
#include <list>
#include <string_view>

#include "ScreenFixture.h"
#include "UiTestSupport.h"
#include "core/DataFile.h"
#include "core/LedgerBuilder.h"
#include "core/Records.h"
#include "entry/CEntryPage.h"
#include "entry/CEntryTabCtrl.h"
#include "entry/CNewEntryDlg.h"
#include "fields/CAmountEdit.h"
#include "fields/CDateEdit.h"
#include "ui/CPopupMenu.h"
#include "ui/CReportList.h"

namespace kov::ui::test {

class NewEntryFixture : public ScreenFixture {
protected:
    static constexpr int kCashTab = 0;
    static constexpr int kCardTab = 1;
    static constexpr int kAccountTab = 2;
    static constexpr int kLoanTab = 3;

    // Today 2006-05-17 (a Wednesday), noon; the app started on a fresh folder.
    bool Start() { return StartApp({2006, 5, 17, 12, 0, 0}) == 0 && ShowFrame(); }

    // 국민 (in the total, 1,000,000) and 신한 (300,000); 현대, a credit card paying from 국민 on
    // the 25th for the 9th to the 8th; 우리, a check card on 신한.
    void AddAccountsAndCards() {
        using kov::test::MakeAccount;
        using kov::test::MakeCard;
        app_->accounts.push_back(MakeAccount(u"국민", 1'000'000));
        app_->accounts.push_back(MakeAccount(u"신한", 300'000));
        app_->cards.push_back(MakeCard(u"현대", 0, 25, 9, 8, 9, 8, u"국민"));
        app_->cards.push_back(MakeCard(u"우리", 1, 1, 1, 31, 1, 31, u"신한"));
        QVERIFY(app_->SaveLedger(kov::kSaveRewriteNoMirror) == 0);
    }

    static DatRecord Cash(Date date, int subKind, std::u16string_view category,
                          std::u16string_view memo, std::int32_t amount) {
        return kov::test::EntryMaker(kCash, subKind, amount, date).Category(category).Memo(memo);
    }

    // Runs the screen; whenUp runs once it is up, the screen is closed (OK) afterwards when the
    // script left it open. Returns the screen's result.
    int RunScreen(CNewEntryDlg& screen, const std::function<void()>& whenUp) {
        return RunModal(&screen, [&] {
            whenUp();
            if (screen.running()) screen.EndDialog(CDialog::IDOK);
        });
    }

    static CEntryPage* Page(CNewEntryDlg& screen, int tab) { return screen.tabs()->page(tab); }
    // Switches to tab as a tap on it would and returns its page.
    static CEntryPage* Tap(CNewEntryDlg& screen, int tab) {
        QTabBar* bar = screen.tabs()->tabBar();
        const QRect r = bar->tabRect(tab);
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, r.center());
        return Page(screen, tab);
    }

    // Focuses a field or editable combo of a page and types over its text, as the user would.
    static void TypeOver(CDialog* page, int id, const QString& text) {
        QWidget* control = page->Item(id);
        QLineEdit* edit = qobject_cast<QLineEdit*>(control);
        if (edit == nullptr) {
            if (auto* combo = qobject_cast<QComboBox*>(control)) edit = combo->lineEdit();
        }
        QVERIFY2(edit != nullptr, "no text field of that id");
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
        if (text.isEmpty()) {
            TypeKeys(edit, Qt::Key_Backspace);
        } else {
            TypeKeys(edit, text);
        }
    }
    static void Select(CDialog* page, int id, int index) {
        QVERIFY2(PickCombo(page, id, index), "combo pick refused");
    }
    static void Register(CEntryPage* page) { QVERIFY(ClickId(page, page->registerButtonId())); }
    static int Count(const CLedgerApp& app, EntryKind kind) {
        int n = 0;
        for (const DatRecord& e : app.entries) n += e.kind == kind ? 1 : 0;
        return n;
    }
    std::int32_t Balance(std::u16string_view account) const {
        for (const PbkRecord& a : app_->accounts)
            if (GetText(a.name) == account) return a.balance;
        return -1;
    }
    static bool SameBytes(const DatRecord& a, const DatRecord& b) {
        return std::memcmp(&a, &b, sizeof(DatRecord)) == 0;
    }
    template <class Record, class Allocator>
    static bool SameRecords(const std::list<Record, Allocator>& a,
                            const std::list<Record, Allocator>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                          [](const Record& x, const Record& y) {
                              return std::memcmp(&x, &y, sizeof(Record)) == 0;
                          });
    }

    // The fields the pages write, readable in a failure message.
    static QString Describe(const DatRecord& e) {
        const auto q = [](std::u16string_view text) {
            return QString::fromStdU16String(std::u16string(text));
        };
        return QStringLiteral(
                   "%1/%2/%3 kind %4.%5 [%6|%7|%8] %9 card [%10] inst %11 cancel %12 "
                   "shift %13 bill %14/%15/%16 acc [%17>%18] fee %19")
            .arg(e.year)
            .arg(e.month)
            .arg(e.day)
            .arg(e.kind)
            .arg(e.subKind)
            .arg(q(FieldText(e.category)), q(FieldText(e.place)), q(FieldText(e.memo)))
            .arg(e.amount)
            .arg(q(FieldText(e.cardName)))
            .arg(e.instalment)
            .arg(e.cancelled)
            .arg(e.billShift)
            .arg(e.billYear())
            .arg(e.billMonth())
            .arg(e.billDay())
            .arg(q(FieldText(e.account)), q(FieldText(e.toAccount)))
            .arg(e.fee);
    }

    // Empty when Money.Dat read back holds what memory holds, else what differs.
    QString FileDiffersFromMemory() const {
        LedgerCollections read;
        if (ReadLedgerFile(app_->DataFilePath(), read) != 0) return QStringLiteral("unreadable");
        if (read.incomeCategories.names != app_->incomeCategories.names ||
            read.expenseCategories.names != app_->expenseCategories.names)
            return QStringLiteral("categories");
        if (!SameRecords(read.accounts, app_->accounts)) return QStringLiteral("accounts");
        if (!SameRecords(read.cards, app_->cards)) return QStringLiteral("cards");
        if (!SameRecords(read.entries, app_->entries)) {
            QString both;
            for (const DatRecord& e : read.entries) both += "\n file   " + Describe(e);
            for (const DatRecord& e : app_->entries) both += "\n memory " + Describe(e);
            return QStringLiteral("entries:") + both;
        }
        return {};
    }

    // Taps row of the recent list (shown first when hidden; no password asked) and chooses
    // command from its row menu; true when the tap landed and the menu offered command (which
    // then runs: it is posted to the screen).
    static bool ChooseFromRowMenu(CNewEntryDlg& screen, int row, int command) {
        if (!screen.listShown()) screen.toggleList();
        ui::CReportList* list = screen.list();
        if (!screen.listShown() || row >= list->rowCount()) return false;
        std::vector<int> offered;
        ui::CPopupMenu::SetChooser([&](const std::vector<int>& commands, const QPoint&) {
            offered = commands;
            return command;
        });
        const bool tapped =
            ClickAt(list->viewport(), list->visualRect(list->model()->index(row, 2)).center());
        QCoreApplication::processEvents();
        ui::CPopupMenu::SetChooser({});
        return tapped && std::find(offered.begin(), offered.end(), command) != offered.end();
    }

    QString LastShown() const { return script_.shown.empty() ? QString() : script_.shown.back(); }
};

}  // namespace kov::ui::test
