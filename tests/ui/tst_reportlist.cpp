// The report list: columns, rows, icons, cell colours as drawn, selection and the row gestures.
#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "UiTestSupport.h"
#include "ui/CReportList.h"

using kov::ui::CReportList;
using kov::ui::test::ClickAt;

namespace {

// Checks CReportList through values read back, pixels grabbed from its viewport and signals caught
// by spies. Each test starts from a new list with three columns and no rows, made by init: a
// narrow one without a title, a date column and a right-aligned amount column. Tests that sample
// pixels or send mouse input show the list and wait for it to be exposed first, since they rely on
// the rows being laid out. Positions come from visualItemRect and are in viewport coordinates,
// which is also what PixelAt and the simulated clicks expect.
QIcon SolidIcon(const QColor& colour) {
    QPixmap pixmap(16, 16);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

// Collects the first column from top to bottom, so that one comparison covers both the number of
// rows and their order.
QStringList Column0(const CReportList& list) {
    QStringList texts;
    for (int row = 0; row < list.ItemCount(); ++row) texts << list.ItemText(row, 0);
    return texts;
}

QColor PixelAt(CReportList& list, const QPoint& viewportPos) {
    return list.viewport()->grab().toImage().pixelColor(viewportPos);
}

}  // namespace

class ReportListTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        list_ = std::make_unique<CReportList>();
        list_->resize(240, 200);
        // The three widths add up to 140 of the list's 240 pixels, which keeps the sampled cells
        // in view without scrolling.
        list_->InsertColumn(0, QString(), 20);
        list_->InsertColumn(1, QStringLiteral("일자"), 50);
        list_->InsertColumn(2, QStringLiteral("금액"), 70, Qt::AlignRight);
    }
    void cleanup() { list_.reset(); }

    void columnsKeepWidthsAndHeaders() {
        QCOMPARE(list_->columnCount(), 3);
        QCOMPARE(list_->ColumnWidth(0), 20);
        QCOMPARE(list_->ColumnWidth(1), 50);
        QCOMPARE(list_->horizontalHeaderItem(1)->text(), QStringLiteral("일자"));
        list_->SetColumnWidth(1, 0);  // hidden columns are width 0, not removed
        QCOMPARE(list_->ColumnWidth(1), 0);
        // A column that does not exist also reports 0, so the width alone cannot tell a hidden
        // column from a missing one.
        QCOMPARE(list_->ColumnWidth(7), 0);
        // Out of range positions append.
        QCOMPARE(list_->InsertColumn(-1, QStringLiteral("끝"), 30), 3);
        // The return value is the position really used, not the one asked for: with three columns
        // -1 gives 3, and then 99 gives 4.
        QCOMPARE(list_->InsertColumn(99, QStringLiteral("더"), 30), 4);
        QCOMPARE(list_->horizontalHeaderItem(4)->text(), QStringLiteral("더"));
    }

    // A cell is one line whatever a ledger's text holds; markup is text like any other.
    void controlCharactersShowAsBlanks() {
        list_->InsertItem(0, QString());
        // The literal is split after \x01 because a hex escape takes in every hex digit that
        // follows, and the "d" would become part of it.
        list_->SetItemText(0, 1,
                           QString::fromUtf16(u"a\nb\tc\x01"
                                              u"d\u2028e\x7f<b>&\""));
        // Each control character, and the line separator U+2028, turns into one blank, while the
        // tag, ampersand and quote stay as they are.
        QCOMPARE(list_->ItemText(0, 1), QString::fromUtf16(u"a b c d e <b>&\""));
    }

    void headersHiddenUntilShown() {
        QVERIFY(list_->horizontalHeader()->isHidden());
        list_->ShowHeaders(true);
        QVERIFY(!list_->horizontalHeader()->isHidden());
        list_->ShowHeaders(false);
        QVERIFY(list_->horizontalHeader()->isHidden());
    }

    // Cells made before the column, by InsertItem, by SetItemText: all take its alignment.
    void alignmentAppliesToEveryCellOfTheColumn() {
        // Row 0 exists before column 3 is added and row 1 comes after it, so both orders of
        // creation are covered.
        list_->InsertItem(-1, QStringLiteral("a"));
        list_->InsertColumn(3, QStringLiteral("수수료"), 50, Qt::AlignRight);
        list_->InsertItem(-1, QStringLiteral("b"));
        list_->SetItemText(1, 2, QStringLiteral("1,000"));
        for (int row = 0; row < 2; ++row) {
            for (int column : {2, 3}) {
                // Tests the one flag and not the whole value, because the alignment may also carry
                // a vertical part.
                const auto align = Qt::Alignment(list_->item(row, column)->textAlignment());
                QVERIFY2(align & Qt::AlignRight,
                         qPrintable(QStringLiteral("%1,%2").arg(row).arg(column)));
            }
            QVERIFY(!(Qt::Alignment(list_->item(row, 1)->textAlignment()) & Qt::AlignRight));
        }
    }

    void insertAndDeleteRows() {
        // The list grows from a to b a, then b a c, then b d a c. Positions -1 and 99 append, and
        // the returned row is where the item landed.
        QCOMPARE(list_->InsertItem(-1, QStringLiteral("a")), 0);
        QCOMPARE(list_->InsertItem(0, QStringLiteral("b")), 0);
        QCOMPARE(list_->InsertItem(99, QStringLiteral("c")), 2);
        QCOMPARE(list_->InsertItem(1, QStringLiteral("d")), 1);
        QCOMPARE(Column0(*list_), QStringList({"b", "d", "a", "c"}));
        // Set on the row of "a" while it is row 2. After "d" above it is deleted, the text must be
        // found on row 1, having moved with its row.
        list_->SetItemText(2, 2, QStringLiteral("5,000"));
        QCOMPARE(list_->ItemText(2, 2), QStringLiteral("5,000"));

        list_->DeleteItem(1);
        // Three rows are left after the first deletion, numbered 0 to 2, so -1 and 3 lie just
        // outside on either side and must change nothing.
        list_->DeleteItem(-1);
        list_->DeleteItem(3);
        QCOMPARE(Column0(*list_), QStringList({"b", "a", "c"}));
        QCOMPARE(list_->ItemText(1, 2), QStringLiteral("5,000"));

        list_->DeleteAllItems();
        QCOMPARE(list_->ItemCount(), 0);
        QCOMPARE(list_->columnCount(), 3);
    }

    void outOfRangeCellsAreEmptyAndIgnored() {
        list_->InsertItem(-1, QStringLiteral("a"));
        // Writing outside the table must not add rows or columns to make room, which the two
        // counts below confirm.
        list_->SetItemText(5, 0, QStringLiteral("x"));
        list_->SetItemText(0, 9, QStringLiteral("x"));
        list_->SetCellColors(4, 4, Qt::red, Qt::blue);
        list_->SetItemIcon(4, 0, SolidIcon(Qt::red));
        QCOMPARE(list_->ItemCount(), 1);
        QCOMPARE(list_->columnCount(), 3);
        QCOMPARE(list_->ItemText(5, 0), QString());
        QCOMPARE(list_->ItemText(0, 9), QString());
        // An invalid colour marks a cell that does not exist; an existing cell without colours of
        // its own reports white instead.
        QVERIFY(!list_->CellBackground(4, 4).isValid());
    }

    // A number wider than its column is drawn whole, in a smaller font, never cut short: the
    // last digit still shows (a cut one ends in "..." whatever it was).
    void wideNumbersAreFittedNotCut_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("lastDigitChanged");
        QTest::newRow("nine digits") << "123,456,789"
                                     << "123,456,780";
        QTest::newRow("the largest amount") << "2,147,483,647"
                                            << "2,147,483,640";
        QTest::newRow("a negative ten digits") << "-2,147,483,648"
                                               << "-2,147,483,640";
    }
    void wideNumbersAreFittedNotCut() {
        QFETCH(QString, text);
        QFETCH(QString, lastDigitChanged);
        list_->InsertItem(-1, QString());
        list_->SetItemText(0, 2, text);
        list_->show();
        QVERIFY(QTest::qWaitForWindowExposed(list_.get()));
        const QRect cell = list_->visualItemRect(list_->item(0, 2));
        // Grabs the one cell, so that nothing elsewhere in the list can make the two images
        // differ.
        const QImage before = list_->viewport()->grab(cell).toImage();
        list_->SetItemText(0, 2, lastDigitChanged);
        QCoreApplication::processEvents();
        // The two texts differ in the last digit alone, for example 123,456,789 and 123,456,780.
        // If that digit were cut off, both images would be the same.
        QVERIFY(before != list_->viewport()->grab(cell).toImage());
    }

    void iconsAreDrawnAt16Pixels() {
        list_->InsertItem(-1, QString(), SolidIcon(Qt::red));
        list_->InsertItem(-1, QStringLiteral("b"));
        list_->SetItemIcon(1, 1, SolidIcon(Qt::green));
        QCOMPARE(list_->iconSize(), QSize(16, 16));
        // Setting an icon in column 1 must not put one in column 0 of the same row.
        QVERIFY(list_->item(1, 0)->icon().isNull());
        list_->show();
        QVERIFY(QTest::qWaitForWindowExposed(list_.get()));
        const QRect first = list_->visualItemRect(list_->item(0, 0));
        const QRect second = list_->visualItemRect(list_->item(1, 1));
        // Eight pixels in is the middle of a 16-pixel icon that starts at the cell's left edge, so
        // a small margin before the icon does not matter.
        QCOMPARE(PixelAt(*list_, QPoint(first.left() + 8, first.center().y())), QColor(Qt::red));
        QCOMPARE(PixelAt(*list_, QPoint(second.left() + 8, second.center().y())),
                 QColor(Qt::green));
    }

    void cellColoursReadBackAndDrawn() {
        list_->InsertItem(-1, QStringLiteral("a"));
        list_->InsertItem(-1, QStringLiteral("b"));
        const QColor band(220, 255, 255);
        const QColor expense(255, 0, 0);
        list_->SetCellColors(0, 1, band, Qt::black);
        list_->SetCellColors(0, 2, band, expense);
        QCOMPARE(list_->CellBackground(0, 2), band);
        QCOMPARE(list_->CellTextColor(0, 2), expense);
        // Cells without their own colours report what they are drawn with.
        QCOMPARE(list_->CellBackground(0, 0), QColor(Qt::white));
        QCOMPARE(list_->CellTextColor(0, 0), QColor(Qt::black));
        // An invalid colour goes back to the list's own.
        list_->SetCellColors(0, 1, QColor(), QColor());
        QCOMPARE(list_->CellBackground(0, 1), QColor(Qt::white));

        list_->show();
        QVERIFY(QTest::qWaitForWindowExposed(list_.get()));
        const QRect cell = list_->visualItemRect(list_->item(0, 2));
        // Three pixels in from the corner is clear of the cell's edge, and the text cannot be in
        // the way because this column is right-aligned.
        QCOMPARE(PixelAt(*list_, cell.topLeft() + QPoint(3, 3)), band);
        const QRect plain = list_->visualItemRect(list_->item(0, 1));
        // This cell had the band colour before it was reset, so white here shows that the drawing
        // follows the reset and not just the value read back.
        QCOMPARE(PixelAt(*list_, plain.topLeft() + QPoint(3, 3)), QColor(Qt::white));
    }

    // The selected row shows the selection colour over its cells' own backgrounds.
    void selectedRowShowsTheSelection() {
        list_->InsertItem(-1, QStringLiteral("a"));
        list_->SetCellColors(0, 2, QColor(255, 235, 177), Qt::black);
        // The window must be active because the expected colour comes from the palette's Active
        // group; an inactive window may draw its selection in another colour.
        QVERIFY(kov::ui::test::ShowActive(list_.get()));
        list_->SelectRow(0);
        const QRect cell = list_->visualItemRect(list_->item(0, 2));
        QCOMPARE(PixelAt(*list_, cell.topLeft() + QPoint(3, 3)),
                 list_->palette().color(QPalette::Active, QPalette::Highlight));
        // Selecting changes what is drawn but not the stored colour, so the cell can return to it
        // when the selection moves on.
        QCOMPARE(list_->CellBackground(0, 2), QColor(255, 235, 177));
    }

    void selectionAndRowChanged() {
        for (const char* text : {"a", "b", "c"}) list_->InsertItem(-1, QString::fromUtf8(text));
        // Created after the rows are inserted, so that the counts below cover selection changes
        // alone.
        QSignalSpy changed(list_.get(), &CReportList::rowChanged);
        QCOMPARE(list_->SelectedRow(), -1);

        list_->SelectRow(1);
        QCOMPARE(list_->SelectedRow(), 1);
        QCOMPARE(changed.count(), 1);
        // takeFirst also empties the spy, so each later count of 1 refers to its own step and does
        // not add up.
        QCOMPARE(changed.takeFirst().at(0).toInt(), 1);

        list_->show();
        QVERIFY(QTest::qWaitForWindowExposed(list_.get()));
        const QPoint third = list_->visualItemRect(list_->item(2, 1)).center();
        // The tap both moves the selection and is a click on a row, two possible causes for a
        // notice, yet just one may be sent.
        QVERIFY(ClickAt(list_->viewport(), third));
        QCOMPARE(list_->SelectedRow(), 2);
        QCOMPARE(changed.count(), 1);  // a tap that moves the selection is one notice
        QCOMPARE(changed.takeFirst().at(0).toInt(), 2);

        // A tap on the selected row changes nothing but is still told.
        QVERIFY(ClickAt(list_->viewport(), third));
        // The selection did not change, so this notice has to come from the tap itself. Code that
        // handles rowChanged must therefore accept the same row twice in a row.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.takeFirst().at(0).toInt(), 2);

        // Passing -1 clears the selection, and the signal reports it with the same value that
        // SelectedRow uses for no row.
        list_->SelectRow(-1);
        QCOMPARE(list_->SelectedRow(), -1);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.takeFirst().at(0).toInt(), -1);
    }

    void rightClickAsksForTheRowMenu() {
        list_->InsertItem(-1, QStringLiteral("a"));
        list_->InsertItem(-1, QStringLiteral("b"));
        list_->show();
        QVERIFY(QTest::qWaitForWindowExposed(list_.get()));
        QSignalSpy menu(list_.get(), &CReportList::rowMenuRequested);
        const QPoint second = list_->visualItemRect(list_->item(1, 1)).center();
        // The event carries the point twice, in viewport and in global coordinates. The signal
        // passes on the row and the global point, which is the form QMenu needs to open there.
        QContextMenuEvent onRow(QContextMenuEvent::Mouse, second,
                                list_->viewport()->mapToGlobal(second));
        QApplication::sendEvent(list_->viewport(), &onRow);
        QCOMPARE(menu.count(), 1);
        QCOMPARE(menu.at(0).at(0).toInt(), 1);
        QCOMPARE(menu.at(0).at(1).toPoint(), list_->viewport()->mapToGlobal(second));

        const QPoint below(10, list_->viewport()->height() - 2);  // no row there
        QContextMenuEvent offRows(QContextMenuEvent::Mouse, below,
                                  list_->viewport()->mapToGlobal(below));
        QApplication::sendEvent(list_->viewport(), &offRows);
        // Still 1 from the first event: a request below the last row is dropped, not sent with a
        // row of -1.
        QCOMPARE(menu.count(), 1);
    }

    void pressAndHoldAsksForTheRowMenuATapDoesNot() {
        list_->InsertItem(-1, QStringLiteral("a"));
        list_->show();
        QVERIFY(QTest::qWaitForWindowExposed(list_.get()));
        QSignalSpy menu(list_.get(), &CReportList::rowMenuRequested);
        const QPoint row = list_->visualItemRect(list_->item(0, 1)).center();

        QVERIFY(ClickAt(list_->viewport(), row));
        // wait() returns false when the time runs out. The pause gives a hold timer left running
        // by the tap the chance to fire and be noticed.
        QVERIFY(!menu.wait(800));

        // The button stays down while wait() runs the event loop, so the menu request must come
        // during the hold and not at the release.
        QTest::mousePress(list_->viewport(), Qt::LeftButton, {}, row);
        QVERIFY(menu.wait(3000));
        QTest::mouseRelease(list_->viewport(), Qt::LeftButton, {}, row);
        // Counted after the release, which must not ask for the menu a second time.
        QCOMPARE(menu.count(), 1);
        QCOMPARE(menu.at(0).at(0).toInt(), 0);
    }

    void rowHeightAndGridLines() {
        list_->InsertItem(-1, QStringLiteral("a"));
        // Set between the two insertions, so the height has to reach the row already there as well
        // as the one added later.
        list_->SetRowHeight(14);
        list_->InsertItem(-1, QStringLiteral("b"));
        QCOMPARE(list_->rowHeight(0), 14);
        QCOMPARE(list_->rowHeight(1), 14);
        QVERIFY(!list_->showGrid());
        list_->SetGridLines(true);
        QVERIFY(list_->showGrid());
    }

private:
    // Replaced by init and released by cleanup around each test, so rows, colours and selection do
    // not carry over.
    std::unique_ptr<CReportList> list_;
};

QTEST_MAIN(ReportListTest)
#include "tst_reportlist.moc"
