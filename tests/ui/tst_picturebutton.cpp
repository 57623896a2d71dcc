// Picture buttons: the normal face, the focused face while the button has the keyboard focus,
// and a framed box with the caption when the pictures are missing.
#include <QLineEdit>
#include <QTest>

#include "UiTestSupport.h"
#include "ui/CPictureButton.h"
#include "ui/Resources.h"

using kov::ui::CPictureButton;

namespace {

// Paints CPictureButton into an image with grab() and judges it by its pixels. Most checks give
// the button one-colour faces made by Face and sample the middle with Centre, so red or blue tells
// which face is up. Keyboard focus is moved between the button and a line edit beside it, which
// works only because init has made their window active.
QPixmap Face(const QColor& colour) {
    QPixmap face(75, 60);
    face.fill(colour);
    return face;
}

QColor Centre(CPictureButton& button) {
    return button.grab().toImage().pixelColor(button.width() / 2, button.height() / 2);
}

}  // namespace

class PictureButtonTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        // The window is the parent of both controls, so deleting it in cleanup frees all three.
        window_ = new QWidget;
        button_ = new CPictureButton(window_);
        other_ = new QLineEdit(window_);
        // Placed below the 60-pixel-high faces, so that it does not cover the part of the button
        // being sampled.
        other_->move(0, 70);
        window_->resize(100, 100);
        QVERIFY(kov::ui::test::ShowActive(window_));
    }
    void cleanup() { delete window_; }

    void focusedFaceFollowsTheFocus() {
        button_->SetFaces(Face(Qt::red), Face(Qt::blue));
        // The size hint follows the face, and a button of exactly that size has its centre inside
        // the picture.
        button_->resize(button_->sizeHint());
        QCOMPARE(button_->sizeHint(), QSize(75, 60));
        other_->setFocus();
        QCOMPARE(Centre(*button_), QColor(Qt::red));
        button_->setFocus();
        QVERIFY(button_->hasFocus());
        QCOMPARE(Centre(*button_), QColor(Qt::blue));
        other_->setFocus();
        QCOMPARE(Centre(*button_), QColor(Qt::red));
    }

    // The faces come from the bitmaps named after the caption (the test's KOVTESTU, no F).
    void facesLoadFromTheBitmapsOfTheCaption() {
        const QImage expected = kov::ui::Bitmap(QStringLiteral("KOVTESTU")).toImage();
        // Guards the yardstick: a null image has no pixels to compare with.
        QVERIFY(!expected.isNull());
        button_->LoadFaces(QStringLiteral("KOVTEST"));
        QVERIFY(button_->hasFaces());
        QCOMPARE(button_->sizeHint(), expected.size());
        button_->resize(button_->sizeHint());
        button_->setFocus();  // no focused face: the normal one stays up
        const QImage drawn = button_->grab().toImage();
        // Two opposite corners and the middle would show a picture that was shifted, scaled or
        // framed.
        for (const QPoint at : {QPoint(0, 0), QPoint(expected.width() / 2, expected.height() / 2),
                                QPoint(expected.width() - 1, expected.height() - 1)})
            QCOMPARE(drawn.pixelColor(at), expected.pixelColor(at));
    }

    void withoutAFocusedFaceTheNormalOneStays() {
        button_->SetFaces(Face(Qt::red), QPixmap());
        button_->resize(75, 60);
        button_->setFocus();
        QCOMPARE(Centre(*button_), QColor(Qt::red));
    }

    // Missing pictures: a box with a dark frame and the caption in it.
    void missingPicturesGiveAFramedCaption() {
        button_->LoadFaces(QStringLiteral("NoSuchPicture"));
        QVERIFY(!button_->hasFaces());
        QCOMPARE(button_->text(), QStringLiteral("NoSuchPicture"));
        const QSize hint = button_->sizeHint();
        // The hint must exceed the caption's width to leave room for the frame.
        QVERIFY(hint.width() > button_->fontMetrics().horizontalAdvance(button_->text()));
        button_->resize(hint);
        // Takes the focus away from the button so that no focus mark can alter the pixels read
        // below.
        other_->setFocus();
        const QImage image = button_->grab().toImage();
        const QColor frame = button_->palette().color(QPalette::WindowText);
        QCOMPARE(image.pixelColor(0, 0), frame);
        QCOMPARE(image.pixelColor(hint.width() - 1, hint.height() - 1), frame);
        const QColor face = button_->palette().color(QPalette::Button);
        // Two pixels in, the frame has ended and the caption has not begun, so the plain face
        // colour shows.
        QCOMPARE(image.pixelColor(2, hint.height() / 2), face);
        int ink = 0;  // the caption's pixels inside the box
        // Leaves out three pixels along each edge so that the frame is not counted. The low
        // threshold of 20 proves that text was drawn without depending on the font.
        for (int y = 3; y < hint.height() - 3; ++y)
            for (int x = 3; x < hint.width() - 3; ++x)
                if (image.pixelColor(x, y) != face) ++ink;
        QVERIFY(ink > 20);
    }

    void picturesReplaceTheFallback() {
        button_->LoadFaces(QStringLiteral("NoSuchPicture"));
        button_->SetFaces(Face(Qt::green), Face(Qt::blue));
        QVERIFY(button_->hasFaces());
        button_->resize(button_->sizeHint());
        other_->setFocus();
        // The corner held the frame colour in the fallback box, so green here shows that the frame
        // is gone as well.
        QCOMPARE(button_->grab().toImage().pixelColor(0, 0), QColor(Qt::green));
    }

private:
    QWidget* window_ = nullptr;
    CPictureButton* button_ = nullptr;
    QLineEdit* other_ = nullptr;
};

QTEST_MAIN(PictureButtonTest)
#include "tst_picturebutton.moc"
