#pragma once
// Dialogs for the layer's own tests: every handler records what reached it, and a test sets
// the behaviour it needs through the std::function members.
#include <QKeyEvent>
#include <QString>
#include <functional>
#include <vector>

#include "ui/CDialog.h"
#include "ui_smalldialog.h"
#include "ui_testdialog.h"

namespace kov::ui::test {

template <class Form>
class RecordingDialog : public CFormDialog<Form> {
public:
    explicit RecordingDialog(int dialogId, QWidget* parent = nullptr)
        : CFormDialog<Form>(dialogId, parent) {}

    std::vector<QString> log;  // init, message m p, destroy, and what the hooks add
    std::vector<int> keys;     // as PreTranslateKey saw them
    std::vector<int> commands;
    std::vector<int> selChanges;
    std::vector<int> appButtons;
    std::vector<int> ticks;

    std::function<void()> onInit;
    std::function<bool(QKeyEvent*)> onKey;
    std::function<void(int)> onCommand;  // unset: the base handler (IDOK, IDCANCEL end)
    std::function<void(int, int)> onMessage;
    std::function<void(int)> onTimer;
    std::function<void()> onDestroy;

    using CDialog::AttachControls;
    using CDialog::MoveFocusByArrows;

protected:
    void OnInitDialog() override {
        log.push_back(QStringLiteral("init"));
        if (onInit) onInit();
    }
    bool PreTranslateKey(QKeyEvent* event) override {
        keys.push_back(event->key());
        return onKey ? onKey(event) : false;
    }
    void OnCommand(int id) override {
        commands.push_back(id);
        if (onCommand)
            onCommand(id);
        else
            CDialog::OnCommand(id);
    }
    void OnSelChange(int id) override { selChanges.push_back(id); }
    void OnAppButton(int number) override { appButtons.push_back(number); }
    void OnMessage(int message, int param) override {
        log.push_back(QStringLiteral("message %1 %2").arg(message).arg(param));
        if (onMessage) onMessage(message, param);
    }
    void OnTimer(int id) override {
        ticks.push_back(id);
        if (onTimer) onTimer(id);
    }
    void OnDestroyDialog() override {
        log.push_back(QStringLiteral("destroy"));
        if (onDestroy) onDestroy();
    }
};

using TestDialog = RecordingDialog<Ui::TestDialog>;    // full client area, controls 1001..1006
using SmallDialog = RecordingDialog<Ui::SmallDialog>;  // 120 x 80, button 1101

}  // namespace kov::ui::test
