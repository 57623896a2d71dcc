#pragma once
// A menu bar built from a menu resource (resources/menus/<number>.menu), shown at the bottom of
// the device frame. Choosing an item sends its command id to the owning dialog.
//
// Menu resource form, one line per item, indentation two spaces per level:
//   popup 파일
//     item 32863 HTML 내보내기
//     separator
//     item 32850 대차 내역 grayed
//   button 1234 DATE        (a tool button on the bar itself, optional)
#include <QMenuBar>
#include <QString>
#include <map>

namespace kov::ui {

class CMenuBar : public QMenuBar {
    Q_OBJECT
public:
    // Builds the bar of menu resource menuId. An unknown menu gives an empty bar.
    explicit CMenuBar(int menuId, QWidget* parent = nullptr);
    // Builds the bar from resource text given directly (tests). Malformed lines are skipped.
    CMenuBar(int menuId, const QString& source, QWidget* parent = nullptr);
    int menuId() const { return menuId_; }
    // Appends the tool buttons ("button" lines) of another resource, a toolbar such as 186,
    // after what the bar holds.
    void AddButtons(int toolbarId);
    // Appends one tool button, as a "button <commandId> <text>" line would (the icon or
    // bitmap named text, else the text itself).
    void AddButton(int commandId, const QString& text);

    void SetChecked(int commandId, bool checked);
    bool IsChecked(int commandId) const;
    void SetEnabled(int commandId, bool enabled);
    bool IsEnabled(int commandId) const;
    // Test hook: as if the user chose the item.
    void Trigger(int commandId);
    QAction* Action(int commandId) const;

signals:
    void command(int commandId);

private:
    void Parse(const QString& source, bool buttonsOnly);
    void AddCommand(QAction* action, int commandId);

    int menuId_;
    std::map<int, QAction*> actions_;
};

}  // namespace kov::ui
