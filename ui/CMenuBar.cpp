#include "ui/CMenuBar.h"

#include <QEvent>
#include <QFile>
#include <QMenu>
#include <QScreen>

#include "ui/Resources.h"

namespace kov::ui {

namespace {

// The check mark a screen put on an item. Only a checked item is checkable, so that the others
// show no empty box; a checkable QAction flips itself when chosen, the device's menu items
// never did, so every choice puts this state back.
const char* const kCheckedProperty = "kovChecked";

void PutCheck(QAction* action, bool checked) {
    action->setProperty(kCheckedProperty, checked);
    action->setCheckable(checked);
    action->setChecked(checked);
}

// The bar sits at the bottom of the screen, so its menus open upwards over the client area.
class PopUpwards : public QObject {
public:
    explicit PopUpwards(QMenuBar* bar) : QObject(bar), bar_(bar) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show) return false;
        auto* menu = static_cast<QMenu*>(watched);
        const QRect item = bar_->actionGeometry(menu->menuAction());
        if (item.isEmpty()) return false;
        const QPoint top = bar_->mapToGlobal(item.topLeft());
        const QRect screen = menu->screen()->availableGeometry();
        if (top.y() - menu->height() >= screen.top()) menu->move(top.x(), top.y() - menu->height());
        return false;
    }

private:
    QMenuBar* bar_;
};

// "&" is a mnemonic marker for Qt; the resource texts are shown as written.
QString Shown(const QString& text) {
    QString shown = text;
    return shown.replace(QLatin1Char('&'), QLatin1String("&&"));
}

// "<id> <text...>" with a positive id and a non-empty text; false when the line is malformed.
bool SplitIdAndText(const QString& rest, int* id, QString* text) {
    const qsizetype space = rest.indexOf(QLatin1Char(' '));
    if (space <= 0) return false;
    bool ok = false;
    *id = rest.left(space).toInt(&ok);
    *text = rest.mid(space + 1).trimmed();
    return ok && *id > 0 && !text->isEmpty();
}

// Strips a trailing flag word ("grayed", "checked") from text; true when it was there.
bool TakeFlag(QString* text, QLatin1String flag) {
    if (!text->endsWith(QLatin1Char(' ') + flag)) return false;
    text->chop(flag.size() + 1);
    *text = text->trimmed();
    return true;
}

QIcon ButtonIcon(const QString& name) {
    bool numbered = false;
    const int number = name.toInt(&numbered);
    if (numbered) {
        const QIcon icon = Icon(number);
        if (!icon.isNull()) return icon;
    }
    const QPixmap bitmap = Bitmap(name);
    return bitmap.isNull() ? QIcon() : QIcon(bitmap);
}

QString MenuSource(int menuId) {
    QFile file(QStringLiteral(":/menus/%1.menu").arg(menuId));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace

CMenuBar::CMenuBar(int menuId, QWidget* parent) : CMenuBar(menuId, MenuSource(menuId), parent) {}

CMenuBar::CMenuBar(int menuId, const QString& source, QWidget* parent)
    : QMenuBar(parent), menuId_(menuId) {
    setNativeMenuBar(false);
    setFont(ScreenFont(12));
    setStyleSheet(
        QStringLiteral("QMenuBar { border-top: 1px solid #808080; }"
                       "QMenuBar::item { padding: 3px 8px; }"));
    Parse(source, false);
}

void CMenuBar::AddButtons(int toolbarId) { Parse(MenuSource(toolbarId), true); }

void CMenuBar::Parse(const QString& source, bool buttonsOnly) {
    auto* upwards = buttonsOnly ? nullptr : new PopUpwards(this);

    const QStringList lines = source.split(QLatin1Char('\n'));

    // open[n] is the popup that takes the lines indented by 2 * (n + 1) spaces.
    std::vector<QMenu*> open;
    for (QString line : lines) {
        while (!line.isEmpty() && line.back().isSpace()) line.chop(1);
        if (line.isEmpty()) continue;
        qsizetype indent = 0;
        while (indent < line.size() && line[indent] == QLatin1Char(' ')) ++indent;
        if (indent % 2 != 0 || line[indent].isSpace()) continue;  // malformed: skip the line
        const size_t level = size_t(indent / 2);
        if (level > open.size()) continue;  // deeper than any open popup
        open.resize(level);

        line = line.mid(indent);
        const qsizetype space = line.indexOf(QLatin1Char(' '));
        const QString keyword = space < 0 ? line : line.left(space);
        const QString rest = space < 0 ? QString() : line.mid(space + 1).trimmed();
        int id = 0;
        QString text;

        if (buttonsOnly && keyword != QLatin1String("button")) continue;
        if (keyword == QLatin1String("popup") && !rest.isEmpty()) {
            QMenu* menu = open.empty() ? addMenu(Shown(rest)) : open.back()->addMenu(Shown(rest));
            menu->setFont(font());
            if (open.empty()) menu->installEventFilter(upwards);
            open.push_back(menu);
        } else if (keyword == QLatin1String("separator")) {
            if (!open.empty()) open.back()->addSeparator();
        } else if (keyword == QLatin1String("item") && SplitIdAndText(rest, &id, &text) &&
                   !actions_.count(id)) {
            bool grayed = false;
            bool checked = false;
            for (bool more = true; more;) {
                const bool g = TakeFlag(&text, QLatin1String("grayed"));
                const bool c = TakeFlag(&text, QLatin1String("checked"));
                grayed |= g;
                checked |= c;
                more = g || c;
            }
            QAction* action =
                open.empty() ? addAction(Shown(text)) : open.back()->addAction(Shown(text));
            AddCommand(action, id);
            PutCheck(action, checked);
            action->setEnabled(!grayed);
        } else if (keyword == QLatin1String("button") && open.empty() &&
                   SplitIdAndText(rest, &id, &text)) {
            AddButton(id, text);
        }
        // Anything else is malformed and skipped.
    }
}

void CMenuBar::AddButton(int commandId, const QString& text) {
    if (actions_.count(commandId)) return;  // the first of an id only
    QAction* action = addAction(Shown(text));
    action->setIcon(ButtonIcon(text));
    AddCommand(action, commandId);
}

void CMenuBar::AddCommand(QAction* action, int commandId) {
    action->setData(commandId);
    actions_[commandId] = action;  // the first item of an id; later ones are skipped
    connect(action, &QAction::triggered, this, [this, action, commandId] {
        action->setChecked(action->property(kCheckedProperty).toBool());
        emit command(commandId);
    });
}

void CMenuBar::SetChecked(int commandId, bool checked) {
    if (QAction* action = Action(commandId)) PutCheck(action, checked);
}

bool CMenuBar::IsChecked(int commandId) const {
    const QAction* action = Action(commandId);
    return action && action->isChecked();
}

void CMenuBar::SetEnabled(int commandId, bool enabled) {
    if (QAction* action = Action(commandId)) action->setEnabled(enabled);
}

bool CMenuBar::IsEnabled(int commandId) const {
    const QAction* action = Action(commandId);
    return action && action->isEnabled();
}

void CMenuBar::Trigger(int commandId) {
    QAction* action = Action(commandId);
    if (action && action->isEnabled()) action->trigger();  // a grayed item cannot be chosen
}

QAction* CMenuBar::Action(int commandId) const {
    const auto found = actions_.find(commandId);
    return found == actions_.end() ? nullptr : found->second;
}

}  // namespace kov::ui
