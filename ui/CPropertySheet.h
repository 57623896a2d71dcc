#pragma once
// Property sheets and pages. A sheet shows tabs along the bottom of its area; a page's window
// is created (its layout built and OnInitDialog run) only when its tab is first shown, and
// only created pages are told that the sheet closes (OnSheetClosing, where settings pages store
// what changed). Every page paints the common look: white, its header in navy at
// (7, 5)-(235, 19), a black line at y 22.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "ui/CDialog.h"

class QStackedLayout;
class QTabBar;

namespace kov::ui {

class CPropertyPage : public CDialog {
    Q_OBJECT
public:
    CPropertyPage(int dialogId, const QString& tabTitle, const QString& header);
    QString tabTitle() const { return tabTitle_; }
    QString header() const { return header_; }
    bool created() const { return created_; }

    // Builds the page's window: layout, AttachControls, OnInitDialog. Runs once.
    void Create();
    // The sheet closes (only for created pages).
    virtual void OnSheetClosing() {}
    // The page becomes the visible one.
    virtual void OnSetActive() {}

    // Draws the common page look; pages that paint more call it first.
    static void PaintPageLook(QWidget* page, const QString& header);

protected:
    // The page keys of every settings and register page: Enter or Right to the next control,
    // Left to the previous one, Escape swallowed so it never closes the sheet.
    bool PreTranslateKey(QKeyEvent* event) override;
    // Builds the layout into this widget (the form pages' setupUi); called by Create.
    virtual void BuildLayout() = 0;
    void paintEvent(QPaintEvent* event) override;

private:
    QString tabTitle_;
    QString header_;
    bool created_ = false;
};

// A page whose layout is a Designer form.
template <class Form>
class CFormPage : public CPropertyPage {
public:
    using CPropertyPage::CPropertyPage;

protected:
    void BuildLayout() override { form.setupUi(this); }
    Form form;
};

class CPropertySheet : public CDialog {
    Q_OBJECT
public:
    explicit CPropertySheet(const QString& caption, QWidget* parent = nullptr);
    // Hands the pages that are still alive back to no parent, so they outlive it unharmed.
    ~CPropertySheet() override;
    // The sheet does not own the pages (screens keep them as members, as the device did).
    void AddPage(CPropertyPage* page);
    int PageCount() const { return int(pages_.size()); }
    CPropertyPage* Page(int index) const { return pages_[size_t(index)]; }
    void SetActivePage(int index);
    int ActivePageIndex() const { return active_; }

protected:
    void OnInitDialog() override;
    void OnDestroyDialog() override;

private:
    // Creates the page on its first showing, shows it, tells it it is active.
    void ShowPage(int index);

    std::vector<QPointer<CPropertyPage>> pages_;  // a page may go before the sheet
    QStackedLayout* stack_ = nullptr;
    QTabBar* tabs_ = nullptr;
    int active_ = -1;  // before the sheet runs: the page it starts on
    bool initialised_ = false;
};

}  // namespace kov::ui
