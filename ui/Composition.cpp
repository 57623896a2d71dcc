#include "ui/Composition.h"

#include <QApplication>
#include <QComboBox>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWidget>
#include <utility>

namespace kov::ui {

namespace {

Composition* g_composition = nullptr;

// A late commit comes within a few event loop turns; a second later it is the user typing.
constexpr qint64 kEchoMs = 1000;

}  // namespace

void Composition::Install() {
    if (g_composition || !qApp) return;
    g_composition = new Composition;
    g_composition->setParent(qApp);
    qApp->installEventFilter(g_composition);
}

bool Composition::IsEcho(const QInputMethodEvent& event) {
    // Empty events (the preedit cleared for the new control) come first and say nothing.
    if (echo_.isEmpty() || (event.commitString().isEmpty() && event.preeditString().isEmpty()))
        return false;
    const QString expected = std::exchange(echo_, QString());
    return echoSince_.elapsed() < kEchoMs && event.commitString() == expected &&
           event.preeditString().isEmpty();
}

void Composition::CommitNow() {
    QObject* target = composing_;
    const QString text = preedit_;
    composing_ = nullptr;
    preedit_.clear();
    if (!target || text.isEmpty()) return;
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QCoreApplication::sendEvent(target, &commit);
    // The input method still holds the syllable: IBus commits it again when reset, later;
    // fcitx5 at once, into the same control. Either way it is ours already.
    echo_ = text;
    echoSince_.start();
    QGuiApplication::inputMethod()->reset();
}

bool Composition::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::InputMethod: {
            auto* im = static_cast<QInputMethodEvent*>(event);
            if (IsEcho(*im)) return true;
            if (im->preeditString().isEmpty()) {
                if (watched == composing_) {
                    composing_ = nullptr;
                    preedit_.clear();
                }
            } else {
                composing_ = watched;
                preedit_ = im->preeditString();
            }
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            // Seen first where the window takes the press, before the control under the pen
            // takes the focus; a press on the text being composed is the input method's (a
            // combo's arrow is not: its list replaces the text).
            auto* field = qobject_cast<QWidget*>(composing_);
            if (!field || composing_ != QGuiApplication::focusObject() || preedit_.isEmpty()) break;
            if (auto* combo = qobject_cast<QComboBox*>(field); combo && combo->lineEdit())
                field = combo->lineEdit();
            const QPoint at = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            if (!field->rect().contains(field->mapFromGlobal(at))) CommitNow();
            break;
        }
        case QEvent::FocusAboutToChange:
            // The focus moved by the program (a page hidden, a dialog closed) while composing.
            if (watched == composing_ && !preedit_.isEmpty()) CommitNow();
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace kov::ui
