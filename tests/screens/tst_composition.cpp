// A syllable still composing when the pen taps elsewhere: committed once to the control it was
// typed in, before the tapped control acts; a late second commit of it (IBus sends one) lands
// nowhere; date and amount fields take no input-method text. The input method here is a
// scripted sequence of QInputMethodEvents, the taps go through the window as the pen's do.
#include <QInputMethodEvent>
#include <QTabBar>
#include <QWindow>

#include "NewEntryFixture.h"
#include "entry/CCashInputDlg.h"

using namespace kov;
using namespace kov::ui;
using namespace kov::ui::test;

namespace {

// What an input method sends the focused control: text committed, then what is composing.
void Compose(const QString& commit, const QString& preedit) {
    QObject* target = QGuiApplication::focusObject();
    QVERIFY(target != nullptr);
    QInputMethodEvent event(preedit, {});
    event.setCommitString(commit);
    QCoreApplication::sendEvent(target, &event);
}

// The pen on control at point (its centre when null): pressed and lifted through the window.
void PenTap(QWidget* control, QPoint point = {}) {
    QWidget* top = control->window();
    QWindow* window = top->windowHandle();
    QVERIFY(window != nullptr);
    const QPoint at = control->mapTo(top, point.isNull() ? control->rect().center() : point);
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at);
}

QString TextOf(CDialog* page, int id) {
    QWidget* control = page->Item(id);
    if (auto* combo = qobject_cast<QComboBox*>(control)) return combo->currentText();
    if (auto* edit = qobject_cast<QLineEdit*>(control)) return edit->text();
    return QStringLiteral("(no text field %1)").arg(id);
}

void Focus(CDialog* page, int id) {
    QWidget* control = page->Item(id);
    control->setFocus(Qt::OtherFocusReason);
    QCOMPARE(QApplication::focusWidget(), control);
}

}  // namespace

class CompositionTest : public QObject, protected NewEntryFixture {
    Q_OBJECT

    // 5,000 won, 내역 한글 with 글 composing, a tap on 장소, 식당 with 당 composing, a tap on 등록:
    // what the cash page stores.
    void TypeCashEntry(CNewEntryDlg& screen, CEntryPage* page, bool lateCommits) {
        TypeOver(page, CCashInputDlg::kAmountField, QStringLiteral("5000"));
        Focus(page, CCashInputDlg::kMemoList);
        Compose({}, QStringLiteral("한"));
        Compose(QStringLiteral("한"), QStringLiteral("ㄱ"));
        Compose({}, QStringLiteral("글"));
        PenTap(page->Item(CCashInputDlg::kPlaceList));
        QCOMPARE(TextOf(page, CCashInputDlg::kMemoList), QStringLiteral("한글"));
        QCOMPARE(QApplication::focusWidget(), page->Item(CCashInputDlg::kPlaceList));
        if (lateCommits) Compose(QStringLiteral("글"), {});  // IBus, once the focus moved
        QCOMPARE(TextOf(page, CCashInputDlg::kPlaceList), QString());
        Compose({}, QStringLiteral("식"));
        Compose(QStringLiteral("식"), QStringLiteral("당"));
        const std::size_t rows = screen.rowEntries().size();
        PenTap(page->Item(page->registerButtonId()));
        QCOMPARE(screen.rowEntries().size(), rows + 1);
        QCOMPARE(QApplication::focusWidget(), page->dateField());
        if (lateCommits) Compose(QStringLiteral("당"), {});
    }

private slots:
    void init() {
        QVERIFY(Start());
        AddAccountsAndCards();
    }
    void cleanup() { Close(); }

    // With and without the late second commit an IBus sends after the tap.
    void tapToFieldAndRegister_data() {
        QTest::addColumn<bool>("lateCommits");
        QTest::newRow("fcitx5 alike") << false;
        QTest::newRow("IBus alike") << true;
    }
    void tapToFieldAndRegister() {
        QFETCH(bool, lateCommits);
        CNewEntryDlg screen(*app_);
        RunScreen(screen, [&] {
            CEntryPage* page = Page(screen, kCashTab);
            TypeCashEntry(screen, page, lateCommits);
            QCOMPARE(page->dateField()->text(), QStringLiteral("2006/05/17"));
            QCOMPARE(TextOf(page, CCashInputDlg::kPlaceList), QString());
        });
        QCOMPARE(app_->entries.size(), std::size_t{1});
        const DatRecord& e = app_->entries.front();
        const DatRecord expected = kov::test::EntryMaker(kCash, 1, 5000, {2006, 5, 17})
                                       .Category(FieldText(e.category))
                                       .Memo(u"한글")
                                       .Place(u"식당");
        QCOMPARE(Describe(e), Describe(expected));
        QCOMPARE(FileDiffersFromMemory(), QString());
    }

    // The cash page with 한 typed into 내역 and 글 composing there; body taps somewhere.
    void WhileMemoComposes(const std::function<void(CNewEntryDlg&, CEntryPage*)>& body) {
        CNewEntryDlg screen(*app_);
        RunScreen(screen, [&] {
            CEntryPage* cash = Page(screen, kCashTab);
            Focus(cash, CCashInputDlg::kMemoList);
            Compose(QStringLiteral("한"), QStringLiteral("글"));
            body(screen, cash);
            QCOMPARE(TextOf(cash, CCashInputDlg::kMemoList), QStringLiteral("한글"));
        });
    }

    // A tap on the card tab: the cash page keeps 글, the card page's date field does not get
    // the late commit.
    void tapOnTab() {
        WhileMemoComposes([](CNewEntryDlg& screen, CEntryPage*) {
            QTabBar* bar = screen.tabs()->tabBar();
            PenTap(bar, bar->tabRect(kCardTab).center());
            CEntryPage* card = Page(screen, kCardTab);
            QVERIFY(card != nullptr && card->isVisible());
            Compose(QStringLiteral("글"), {});
            QCOMPARE(card->dateField()->text(), QStringLiteral("2006/05/17"));
        });
    }

    // A tap on the arrow of the combo being typed in: its list may replace the text, so the
    // syllable is committed first, as for any other control.
    void tapOnOwnComboArrow() {
        WhileMemoComposes([](CNewEntryDlg&, CEntryPage* cash) {
            QWidget* memo = cash->Item(CCashInputDlg::kMemoList);
            PenTap(memo, QPoint(memo->width() - 3, memo->height() / 2));
        });
    }

    // The same syllable typed again in the next control is the user's, not a late commit.
    void sameSyllableTypedAgain() {
        CNewEntryDlg screen(*app_);
        RunScreen(screen, [&] {
            CEntryPage* page = Page(screen, kCashTab);
            Focus(page, CCashInputDlg::kMemoList);
            Compose({}, QStringLiteral("글"));
            PenTap(page->Item(CCashInputDlg::kPlaceList));
            Compose({}, QStringLiteral("글"));
            Compose(QStringLiteral("글"), {});
            QCOMPARE(TextOf(page, CCashInputDlg::kMemoList), QStringLiteral("글"));
            QCOMPARE(TextOf(page, CCashInputDlg::kPlaceList), QStringLiteral("글"));
        });
    }

    // Whatever an input method sends them, date and amount fields keep to digits (and the
    // date's slashes) and show nothing composing.
    void datesAndAmountsTakeNoHangul_data() {
        QTest::addColumn<bool>("date");
        QTest::addColumn<QString>("commit");
        QTest::addColumn<QString>("shown");
        QTest::newRow("date, a syllable") << true << QStringLiteral("아") << "2006/05/17";
        QTest::newRow("date, digits among it")
            << true << QStringLiteral("/1아8") << "2006/05/17/18";
        QTest::newRow("amount, a syllable") << false << QStringLiteral("아") << "0";
        QTest::newRow("amount, digits among it") << false << QStringLiteral("7아5") << "75";
    }
    void datesAndAmountsTakeNoHangul() {
        QFETCH(bool, date);
        QFETCH(QString, commit);
        QFETCH(QString, shown);
        CNewEntryDlg screen(*app_);
        RunScreen(screen, [&] {
            CEntryPage* page = Page(screen, kCashTab);
            QLineEdit* field = date ? static_cast<QLineEdit*>(page->dateField())
                                    : page->Control<CAmountEdit>(CCashInputDlg::kAmountField);
            QVERIFY(!field->testAttribute(Qt::WA_InputMethodEnabled));
            field->setFocus(Qt::OtherFocusReason);
            field->end(false);
            Compose({}, QStringLiteral("아"));
            QVERIFY(!field->inputMethodQuery(Qt::ImSurroundingText).toString().contains(u'아'));
            Compose(commit, {});
            QCOMPARE(field->text(), shown);
        });
    }
};

QTEST_MAIN(CompositionTest)
#include "tst_composition.moc"
