#pragma once
// What the tests of the new-entry screen share: a small ledger (two accounts, a credit card and
// a check card), the screen run modally with a script, and the pages' controls reached by id.
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <string_view>

#include "ScreenFixture.h"
#include "UiTestSupport.h"
#include "core/Records.h"
#include "entry/CAmountEdit.h"
#include "entry/CDateEdit.h"
#include "entry/CEntryPage.h"
#include "entry/CEntryTabCtrl.h"
#include "entry/CNewEntryDlg.h"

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
        PbkRecord kb = MakePbkRecord();
        SetText(kb.name, u"국민");
        kb.balance = 1'000'000;
        kb.inTotal = 1;
        app_->accounts.push_back(kb);
        PbkRecord sh = MakePbkRecord();
        SetText(sh.name, u"신한");
        sh.balance = 300'000;
        sh.inTotal = 1;
        app_->accounts.push_back(sh);
        CrdRecord credit = MakeCrdRecord();
        SetText(credit.name, u"현대");
        credit.cardType = 0;
        credit.payDay = 25;
        credit.useFrom = credit.cashFrom = 9;
        credit.useTo = credit.cashTo = 8;
        SetText(credit.account, u"국민");
        app_->cards.push_back(credit);
        CrdRecord check = MakeCrdRecord();
        SetText(check.name, u"우리");
        check.cardType = 1;
        check.payDay = 1;
        check.useFrom = check.cashFrom = 1;
        check.useTo = check.cashTo = 31;
        SetText(check.account, u"신한");
        app_->cards.push_back(check);
        QVERIFY(app_->SaveLedger(2) == 0);
    }

    static DatRecord Cash(Date date, int subKind, std::u16string_view category,
                          std::u16string_view memo, std::int32_t amount) {
        DatRecord e = MakeDatRecord();
        e.year = date.year;
        e.month = date.month;
        e.day = date.day;
        e.kind = kCash;
        e.subKind = static_cast<std::uint8_t>(subKind);
        SetText(e.category, category);
        SetText(e.memo, memo);
        e.amount = amount;
        return e;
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
    QString LastShown() const { return script_.shown.empty() ? QString() : script_.shown.back(); }
};

}  // namespace kov::ui::test
