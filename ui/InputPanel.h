#pragma once
// The soft input panel. The desktop has none, so it reports itself hidden; tests simulate it.
#include <QObject>

namespace kov::ui {

class InputPanel : public QObject {
    Q_OBJECT
public:
    static InputPanel& Instance();
    bool shown() const { return shown_; }
    bool docked() const { return docked_; }
    int height() const { return height_; }
    // Test hook: the panel goes up or down; screens get the notice.
    void Simulate(bool shown, int height = 80, bool docked = true);
    // Asks the panel to go down and waits (100 ms steps) while it still reports itself shown
    // and docked; gives up after 5 s.
    void WaitDown();

signals:
    void changed(bool shown, int height);

private:
    bool shown_ = false;
    bool docked_ = true;
    int height_ = 0;
};

}  // namespace kov::ui
