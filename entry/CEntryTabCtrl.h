#pragma once
// The tab control of the new-entry screen: the tabs 현금, 카드, 계좌, 대차 over the four entry
// pages. The cash page is made when the screen opens, each other one the first time its tab is
// chosen; the pages sit in the display area below the strip.
#include <QWidget>
#include <array>

class QTabBar;

namespace kov {

class CEntryPage;
class CLedgerApp;
class EntryHost;

class CEntryTabCtrl : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTabs = 4;

    explicit CEntryTabCtrl(QWidget* parent = nullptr);

    // The four tabs, the cash page made and shown, tab 0 current.
    void Open(EntryHost& host, CLedgerApp& app);

    // Switches to index and marks it in the strip.
    void selectTab(int index);
    void nextTab();
    int currentTab() const { return currentTab_; }
    // The page of a tab; null while it was not made yet.
    CEntryPage* page(int index) const;
    CEntryPage* currentPage() const { return page(currentTab_); }
    QTabBar* tabBar() const { return bar_; }
    // Where the pages go: the display area below the strip, less a pixel at the top.
    QRect pageRect() const;

signals:
    // A tab was tapped (after the switch).
    void tabTapped();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void switchTo(int index);
    CEntryPage* make(int index);

    QTabBar* bar_;
    EntryHost* host_ = nullptr;
    CLedgerApp* app_ = nullptr;
    std::array<CEntryPage*, kTabs> pages_{};
    int currentTab_ = 0;
};

}  // namespace kov
