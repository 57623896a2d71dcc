#include "fields/CListDateDlg.h"

#include <QDate>
#include <QDateEdit>
#include <QEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>

#include "core/CLedgerApp.h"
#include "ui/InputPanel.h"

namespace kov {

namespace {

// The picker's own typing writes digits section by section and drops slashes and composed
// text; typed here, a date reads as it does in the date fields (2006/5/3, or 20060503), and the
// picker shows it as soon as the typed text is a valid date.
class TypedDate : public QObject {
public:
    TypedDate(QDateEdit* picker, int currentYear)
        : QObject(picker), picker_(picker), currentYear_(currentYear) {
        picker->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::FocusIn:
                typed_.clear();
                return false;
            case QEvent::InputMethod: {
                auto* method = static_cast<QInputMethodEvent*>(event);
                for (const QChar c : method->commitString()) Type(c);
                method->accept();
                return true;
            }
            case QEvent::KeyPress: {
                auto* key = static_cast<QKeyEvent*>(event);
                if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
                if (key->key() == Qt::Key_Backspace && !typed_.isEmpty()) {
                    typed_.chop(1);
                    Show();
                    return true;
                }
                const QString text = key->text();
                if (text.size() == 1 && (text[0].isDigit() || text[0] == u'/')) {
                    Type(text[0]);
                    return true;
                }
                // Any other key (the arrows, the calendar) works on the picker's date.
                if (!text.isEmpty() || key->key() < Qt::Key_Shift || key->key() > Qt::Key_Meta)
                    typed_.clear();
                return false;
            }
            default:
                return false;
        }
    }

private:
    void Type(QChar c) {
        if ((c >= u'0' && c <= u'9') || c == u'/') typed_ += c;
        Show();
    }

    void Show() {
        QString text = typed_;
        if (text.size() == 8 && !text.contains(u'/'))
            text = text.left(4) + u'/' + text.mid(4, 2) + u'/' + text.mid(6);
        const QDate shown = picker_->date();
        Date date{shown.year(), shown.month(), shown.day()};
        if (ParseDate(text.toStdU16String(), date, currentYear_) == 1)
            picker_->setDate(QDate(date.year, date.month, date.day));
    }

    QDateEdit* picker_;
    int currentYear_;
    QString typed_;
};

}  // namespace

CListDateDlg::CListDateDlg(CLedgerApp& app, QWidget* parent)
    : CFormDialog(kDialogId, parent), app_(app) {
    SetCaption(QStringLiteral("리스트 시작 일자"));
}

void CListDateDlg::OnInitDialog() {
    date_ = app_.Today();
    QDateEdit* picker = Control<QDateEdit>(kPicker);
    picker->setDate(QDate(date_.year, date_.month, date_.day));
    if (!typing_) typing_ = new TypedDate(picker, date_.year);
}

void CListDateDlg::OnCommand(int id) {
    if (id != kChoose) {
        CFormDialog::OnCommand(id);
        return;
    }
    const QDate picked = Control<QDateEdit>(kPicker)->date();
    date_ = Date{picked.year(), picked.month(), picked.day()};
    ui::InputPanel::Instance().WaitDown();
    EndDialog(IDOK);
}

void CListDateDlg::paintEvent(QPaintEvent* event) {
    CFormDialog::paintEvent(event);
    // A small dialog over a page: its edge, as a message box has.
    QPainter painter(this);
    painter.setPen(Qt::black);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace kov
