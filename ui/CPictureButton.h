#pragma once
// A button drawn with pictures named after its caption: caption + "U" is the normal face,
// caption + "F" the face with keyboard focus (e.g. "M1U" / "M1F").
#include <QAbstractButton>
#include <QPixmap>

namespace kov::ui {

class CPictureButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit CPictureButton(QWidget* parent = nullptr);
    // Loads the two faces from the bitmap resources named after text.
    void LoadFaces(const QString& caption);
    // The two faces given directly (tests, generated pictures); a null face means none.
    void SetFaces(const QPixmap& normal, const QPixmap& focused);
    // Optional faces for a disabled button and for one held down (or checked).
    void SetDisabledFace(const QPixmap& face);
    void SetPressedFace(const QPixmap& face);
    bool hasFaces() const { return !normal_.isNull(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap normal_;
    QPixmap focused_;
    QPixmap disabled_;
    QPixmap pressed_;
};

}  // namespace kov::ui
