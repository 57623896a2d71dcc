// Menu bars from the menu resources: items, command ids, grayed items, check marks, commands.
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include "ui/CMenuBar.h"

using kov::ui::CMenuBar;

namespace {

// One line per entry of a popup: "id text", "-" for a separator, "id text (grayed)".
QStringList Describe(const QMenu* menu) {
    QStringList lines;
    for (const QAction* action : menu->actions()) {
        if (action->isSeparator()) {
            lines << QStringLiteral("-");
            continue;
        }
        // The command id is read from the action's data. Check marks are left out, so "item 11 연간
        // checked" is described as "11 연간" and needs a separate IsChecked test.
        QString line = QStringLiteral("%1 %2").arg(action->data().toInt()).arg(action->text());
        if (!action->isEnabled()) line += QStringLiteral(" (grayed)");
        lines << line;
    }
    return lines;
}

// Gives null past the last entry and for a bar button, whose action has no menu. Only the upper
// end is checked, so the index must be zero or more.
QMenu* Popup(const CMenuBar& bar, int index) {
    const QList<QAction*> top = bar.actions();
    return index < top.size() ? top[index]->menu() : nullptr;
}

}  // namespace

// Each test builds its own bar on the stack, from a menu id alone or from an id with source text,
// then reads the QActions or counts command signals. No bar is shown: Trigger and QAction::trigger
// take the place of a tap.
class MenuBarTest : public QObject {
    Q_OBJECT

private slots:
    void resourceMenus_data() {
        QTest::addColumn<int>("menuId");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("321 main menu")
            << 321 << QStringLiteral("파일")
            << QStringList{"32863 HTML 내보내기", "-", "32858 Kovarin는..", "32859 끝내기"};
        QTest::newRow("184 navigation")
            << 184 << QStringLiteral("보기")
            << QStringList{"32847 기본 조회",   "32848 분류별 조회",        "32806 카드 내역",
                           "32807 계좌 내역",   "32850 대차 내역 (grayed)", "-",
                           "32860 자산 보고서", "32866 결산 보고서",        "-",
                           "32813 월간 그래프", "32812 연간 그래프",        "32849 분류 그래프",
                           "32862 자산 그래프"};
    }
    void resourceMenus() {
        QFETCH(int, menuId);
        QFETCH(QString, title);
        QFETCH(QStringList, items);
        CMenuBar bar(menuId);
        QCOMPARE(bar.menuId(), menuId);
        QCOMPARE(bar.actions().size(), 1);
        QMenu* popup = Popup(bar, 0);
        QVERIFY(popup);
        QCOMPARE(popup->title(), title);
        QCOMPARE(Describe(popup), items);
        // Compares pointers, so looking up an id must give the very action that sits in the popup,
        // not another one with the same text.
        for (const QAction* action : popup->actions())
            if (!action->isSeparator()) QCOMPARE(bar.Action(action->data().toInt()), action);
    }

    void unknownMenuGivesAnEmptyBar() {
        CMenuBar bar(999);
        QVERIFY(bar.actions().isEmpty());
        QVERIFY(!bar.Action(32863));
    }

    void triggerSendsTheCommandUnlessGrayed() {
        CMenuBar bar(184);
        // The spy has to exist before the first Trigger. Of the next three calls just 32806 gets
        // through, so the count is 1.
        QSignalSpy commands(&bar, &CMenuBar::command);
        bar.Trigger(32806);
        bar.Trigger(32850);  // grayed: cannot be chosen
        bar.Trigger(12345);  // no such item
        QCOMPARE(commands.count(), 1);
        QCOMPARE(commands.at(0).at(0).toInt(), 32806);
        QVERIFY(!bar.IsEnabled(32850));

        // The grayed state from the resource is a starting value that SetEnabled can change: 32850
        // now raises the count to 2, and once 32806 is disabled its Trigger leaves it there.
        bar.SetEnabled(32850, true);
        bar.Trigger(32850);
        QCOMPARE(commands.count(), 2);
        QCOMPARE(commands.at(1).at(0).toInt(), 32850);

        bar.SetEnabled(32806, false);
        bar.Trigger(32806);
        QCOMPARE(commands.count(), 2);
    }

    // Check marks move only when the screen moves them, never by choosing an item.
    void checkMarksStayWhereTheScreenPutsThem() {
        CMenuBar bar(184);
        QVERIFY(!bar.IsChecked(32847));
        bar.SetChecked(32847, true);
        QVERIFY(bar.IsChecked(32847));
        QVERIFY(bar.Action(32847)->isChecked());
        QVERIFY(!bar.Action(32848)->isCheckable());  // no empty box beside unchecked items

        // Triggering a checkable QAction toggles it by default, so without a countermeasure in the
        // bar this call would clear the mark on 32847.
        bar.Trigger(32847);
        QVERIFY(bar.IsChecked(32847));
        bar.Trigger(32848);
        QVERIFY(!bar.IsChecked(32848));

        bar.SetChecked(32847, false);
        bar.SetChecked(32848, true);
        QVERIFY(!bar.IsChecked(32847));
        // Clearing a mark must also make the action uncheckable again, or an empty box would stay
        // beside the item.
        QVERIFY(!bar.Action(32847)->isCheckable());
        QVERIFY(bar.IsChecked(32848));

        bar.SetChecked(4711, true);  // unknown ids are ignored
        QVERIFY(!bar.IsChecked(4711));
        QVERIFY(!bar.IsEnabled(4711));
    }

    void choosingFromThePopupSendsTheCommand() {
        CMenuBar bar(321);
        QSignalSpy commands(&bar, &CMenuBar::command);
        // Fires the action itself instead of calling bar.Trigger, which covers the other way to
        // the command signal.
        bar.Action(32859)->trigger();
        QCOMPARE(commands.count(), 1);
        QCOMPARE(commands.at(0).at(0).toInt(), 32859);
    }

    void nestedPopupsFlagsAndBarButtons() {
        // Two spaces of indent make one level, and the level decides which popup owns a line.
        // Flags follow the caption: "item 12 기본 grayed checked" gives the text 기본, disabled and
        // checked.
        const QString source = QStringLiteral(
            "popup 보기\n"
            "  popup 그래프\n"
            "    item 10 월간\n"
            "    item 11 연간 checked\n"
            "  item 12 기본 grayed checked\n"
            "popup 파일\n"
            "  item 13 A & B\n"
            "button 14 DATE\n");
        CMenuBar bar(1, source);
        QCOMPARE(bar.actions().size(), 3);
        QMenu* view = Popup(bar, 0);
        // Two entries: the nested 그래프 popup and item 12. Items 10 and 11 belong to the nested
        // popup and are not counted here.
        QCOMPARE(view->actions().size(), 2);
        QMenu* graphs = view->actions().at(0)->menu();
        QVERIFY(graphs);
        QCOMPARE(graphs->title(), QStringLiteral("그래프"));
        QCOMPARE(Describe(graphs), QStringList({"10 월간", "11 연간"}));
        QVERIFY(bar.IsChecked(11));
        QVERIFY(!bar.IsEnabled(12));
        QVERIFY(bar.IsChecked(12));
        QCOMPARE(bar.Action(12)->text(), QStringLiteral("기본"));
        // Qt takes a single & in an action's text as a shortcut marker, so it must be doubled to
        // appear on screen.
        QCOMPARE(bar.Action(13)->text(), QStringLiteral("A && B"));  // shown as written
        // The button is an action directly on the bar, which is why two popups and one button make
        // three actions.
        QCOMPARE(bar.actions().at(2), bar.Action(14));

        QSignalSpy commands(&bar, &CMenuBar::command);
        bar.Trigger(14);
        bar.Trigger(10);
        QCOMPARE(commands.count(), 2);
        QCOMPARE(commands.at(0).at(0).toInt(), 14);
        QCOMPARE(commands.at(1).at(0).toInt(), 10);
    }

    void malformedLinesAreSkipped() {
        // Good lines stand between and after the bad ones, so a bad line must be dropped without
        // ending the parse or closing the open popup. Item 10 also ends in a carriage return,
        // which must not become part of its caption.
        const QString source = QStringLiteral(
            "popup\n"            // no title
            "  item 1 orphan\n"  // under no popup
            "popup 파일\n"
            "  item 2 좋음\n"
            "  item abc 글자\n"  // id not a number
            "  item 3\n"         // no text
            "  item -4 음수\n"
            "   item 5 홀수 들여쓰기\n"
            "\titem 6 탭\n"
            "      item 7 너무 깊음\n"
            "  bogus 8 모름\n"
            "  item 2 같은 번호\n"  // the id is taken
            "  separator\n"
            "  button 9 DATE\n"  // buttons belong on the bar
            "  item 10 끝\r\n"
            "   \n"
            "separator\n"  // ends the popup; a bar has no separators
            "  item 11 닫힌 뒤\n"
            "\n");
        CMenuBar bar(2, source);
        QCOMPARE(bar.actions().size(), 1);
        // The first use of an id wins, so entry 2 keeps the text 좋음 and the later line with the
        // same number adds nothing.
        QCOMPARE(Describe(Popup(bar, 0)), QStringList({"2 좋음", "-", "10 끝"}));
        for (int id : {1, 3, 4, 5, 6, 7, 8, 9, 11})
            QVERIFY2(!bar.Action(id), qPrintable(QString::number(id)));
    }
};

QTEST_MAIN(MenuBarTest)
#include "tst_menubar.moc"
