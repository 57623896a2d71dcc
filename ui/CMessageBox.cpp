/*
 * Shows modal notices and Yes/No questions inside the device frame. Show and Ask first look for a
 * script, which records the text and, for a question, supplies the answer. Without one they log a
 * warning if there is no frame or the program is ending, and otherwise build a dialog on the stack
 * and run it. The dialog sizes itself around the wrapped text, and the id of the pressed button
 * becomes the result of DoModal, which Ask compares with IDYES.
 */
#include "ui/CMessageBox.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTextLayout>
#include <QtGlobal>
#include <cmath>

#include "ui/CDeviceFrame.h"
#include "ui/CDialog.h"
#include "ui/Resources.h"

namespace kov::ui {

namespace {

// Not owned: whoever calls SetScript keeps the script alive until another one, or null, is set.
CMessageBox::Script* g_script = nullptr;

constexpr int kBoxWidth = 200;
constexpr int kMargin = 10;
constexpr int kTextWidth = kBoxWidth - 2 * kMargin;
constexpr int kButtonWidth = 60;
constexpr int kButtonHeight = 22;
constexpr int kButtonGap = 10;
constexpr int kTextToButtons = 12;

// Lays text out in lines of width (words kept whole where they fit, long paths broken
// anywhere); returns the height used.
int LayOut(QTextLayout& layout, int width) {
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    // A line has no usable height until its width is set, so the width comes first; createLine
    // returns an invalid line once the text is used up.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    // Rounded up, so that a fractional height does not cost the last line its bottom pixels.
    return int(std::ceil(y));
}

// The message text, word-wrapped in the screen font; a label, so that tests read its text.
class MessageText final : public QLabel {
public:
    MessageText(const QString& text, QWidget* parent) : QLabel(text, parent) {
        setObjectName(QStringLiteral("id65535"));
        setTextFormat(Qt::PlainText);
        setFont(ScreenFont(12));
    }
    int HeightFor(int width) const {
        QTextLayout layout(text(), font());
        return LayOut(layout, width);
    }

protected:
    // Draws through the same LayOut that HeightFor measures with, so the line breaks match the
    // height reserved for them.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(Qt::black);
        QTextLayout layout(text(), font());
        LayOut(layout, width());
        layout.draw(&painter, QPointF(0, 0));
    }
};

class MessageBoxDialog final : public CDialog {
public:
    MessageBoxDialog(const QString& text, bool question)
        : CDialog(CMessageBox::kDialogId), question_(question) {
        auto* message = new MessageText(text, this);
        const int maxText =
            CDeviceFrame::ClientRect().height() - 2 * kMargin - kTextToButtons - kButtonHeight;
        // At least one line high, even for an empty text, and at most what keeps the buttons and
        // margins inside the client area.
        const int textHeight =
            qBound(message->fontMetrics().height(), message->HeightFor(kTextWidth), maxText);
        message->setGeometry(kMargin, kMargin, kTextWidth, textHeight);

        const int buttonsTop = kMargin + textHeight + kTextToButtons;
        if (question) {
            // Centres the pair: (200 - 120 - 10) / 2 = 35, so the buttons start at 35 and 105, and
            // the right one ends at 165, again 35 from the edge.
            const int left = (kBoxWidth - 2 * kButtonWidth - kButtonGap) / 2;
            AddButton(IDYES, QStringLiteral("예"), left, buttonsTop);
            AddButton(IDNO, QStringLiteral("아니오"), left + kButtonWidth + kButtonGap, buttonsTop);
        } else {
            AddButton(IDOK, QStringLiteral("확인"), (kBoxWidth - kButtonWidth) / 2, buttonsTop);
        }
        const QRect client = CDeviceFrame::ClientRect();
        const QSize size(kBoxWidth, buttonsTop + kButtonHeight + kMargin);
        SetPlacement(QRect(client.topLeft() + QPoint((client.width() - size.width()) / 2,
                                                     (client.height() - size.height()) / 2),
                           size));
        // Comes after the buttons exist, since it connects the layout's controls to OnCommand.
        AttachControls();
    }

protected:
    void OnInitDialog() override { Item(DefaultId())->setFocus(); }
    // The base handler ends the dialog only for IDOK and IDCANCEL; IDYES and IDNO have to end it
    // too.
    void OnCommand(int id) override { EndDialog(id); }
    bool PreTranslateKey(QKeyEvent* event) override {
        if (MoveFocusByArrows(event)) return true;
        if (event->key() != Qt::Key_Escape) return false;
        // A notice closes with Escape; a question needs its answer.
        if (!question_) EndDialog(IDOK);
        return true;
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.setPen(Qt::black);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }

private:
    void AddButton(int id, const QString& text, int left, int top) {
        auto* button = new QPushButton(text, this);
        // Item looks controls up by this name, and OnInitDialog relies on it to find the default
        // button.
        button->setObjectName(QStringLiteral("id%1").arg(id));
        button->setGeometry(left, top, kButtonWidth, kButtonHeight);
        button->setDefault(id == DefaultId());  // drawn as the default
    }
    int DefaultId() const { return question_ ? IDNO : IDOK; }

    bool question_;
};

}  // namespace

void CMessageBox::Notify(const std::u16string& text) { Show(QString::fromStdU16String(text)); }

bool CMessageBox::AskYesNo(const std::u16string& text) {
    return Ask(QString::fromStdU16String(text));
}

void CMessageBox::Show(const QString& text) {
    if (g_script) {
        g_script->shown.push_back(text);
        return;
    }
    if (!CDeviceFrame::Instance() || CDialog::Ending()) {
        qWarning("%s", qUtf8Printable(text));  // no screen to show it on, or no time to read it
        return;
    }
    MessageBoxDialog box(text, false);
    box.DoModal();
}

bool CMessageBox::Ask(const QString& text) {
    if (g_script) {
        g_script->shown.push_back(text);
        if (g_script->answers.empty()) return false;
        const bool yes = g_script->answers.front();
        g_script->answers.pop_front();
        return yes;
    }
    if (!CDeviceFrame::Instance() || CDialog::Ending()) {
        qWarning("%s", qUtf8Printable(text));
        return false;  // only Yes proceeds
    }
    MessageBoxDialog box(text, true);
    // Any other result, such as IDCANCEL when EndAll closes the box, counts as No.
    return box.DoModal() == CDialog::IDYES;
}

void CMessageBox::SetScript(Script* script) { g_script = script; }

}  // namespace kov::ui
