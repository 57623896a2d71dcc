#include "ui/CPropertySheet.h"

#include <algorithm>

#include <QBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QStackedLayout>
#include <QTabBar>
#include <QToolButton>

#include "ui/Resources.h"

namespace kov::ui {

namespace {

constexpr int kTabRowHeight = 22;
constexpr int kOkWidth = 28;

// The first control of the page that takes focus by tabbing, in tab order.
QWidget* FirstControl(QWidget* page) {
    QWidget* widget = page->nextInFocusChain();
    for (int guard = 0; widget && widget != page && guard < 10000; ++guard) {
        if (page->isAncestorOf(widget) && widget->isEnabled() && widget->isVisibleTo(page) &&
            (widget->focusPolicy() & Qt::TabFocus))
            return widget;
        widget = widget->nextInFocusChain();
    }
    return nullptr;
}

}  // namespace

CPropertyPage::CPropertyPage(int dialogId, const QString& tabTitle, const QString& header)
    : CDialog(dialogId, nullptr), tabTitle_(tabTitle), header_(header) {}

void CPropertyPage::Create() {
    if (created_) return;
    created_ = true;
    BuildLayout();
    AttachControls();
    OnInitDialog();
}

bool CPropertyPage::PreTranslateKey(QKeyEvent* event) { return HandleFormKeys(event); }

void CPropertyPage::PaintPageLook(QWidget* page, const QString& header) {
    QPainter painter(page);
    painter.fillRect(page->rect(), Qt::white);
    painter.setFont(ScreenFont());
    painter.setPen(QColor(0, 0, 128));
    painter.drawText(QRect(7, 5, 228, 14), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     header);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawLine(0, 22, 239, 22);
}

void CPropertyPage::paintEvent(QPaintEvent*) { PaintPageLook(this, header_); }

// The sheet fills its area with the pages, the tab row along the bottom. The device closed
// its sheets with an "ok" in the title bar; here the title bar belongs to the frame (caption
// and clock), so the "ok" sits at the right end of the tab row, where it is always in reach.
CPropertySheet::CPropertySheet(const QString& caption, QWidget* parent) : CDialog(0, parent) {
    SetCaption(caption);

    auto* column = new QVBoxLayout(this);
    column->setSizeConstraint(QLayout::SetNoConstraint);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* pageArea = new QWidget(this);
    stack_ = new QStackedLayout(pageArea);
    stack_->setSizeConstraint(QLayout::SetNoConstraint);
    column->addWidget(pageArea, 1);

    auto* tabRow = new QHBoxLayout;
    tabRow->setContentsMargins(0, 0, 0, 0);
    tabRow->setSpacing(0);
    tabs_ = new QTabBar(this);
    tabs_->setShape(QTabBar::RoundedSouth);
    tabs_->setExpanding(false);
    tabs_->setUsesScrollButtons(true);
    tabs_->setElideMode(Qt::ElideNone);
    tabs_->setFocusPolicy(Qt::NoFocus);  // Left and Right belong to the page's controls
    tabs_->setFixedHeight(kTabRowHeight);
    // Narrow tabs: the settings sheet's five must fit 240 pixels beside the "ok".
    tabs_->setStyleSheet(QStringLiteral(
        "QTabBar::tab { border: 1px solid #808080; border-top: none; background: #e4e4e4;"
        " padding: 2px 6px 3px 6px; margin-right: 1px; }"
        "QTabBar::tab:selected { background: white; }"));
    tabRow->addWidget(tabs_, 1);
    auto* ok = new QToolButton(this);
    ok->setObjectName(QStringLiteral("id%1").arg(IDOK));
    ok->setText(QStringLiteral("ok"));
    ok->setFocusPolicy(Qt::NoFocus);
    ok->setFixedSize(kOkWidth, kTabRowHeight);
    tabRow->addWidget(ok);
    column->addLayout(tabRow);

    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) { ShowPage(index); });
    connect(ok, &QToolButton::clicked, this, [this] { OnCommand(IDOK); });
}

CPropertySheet::~CPropertySheet() {
    for (CPropertyPage* page : pages_)
        if (page) page->setParent(nullptr);
}

void CPropertySheet::AddPage(CPropertyPage* page) {
    if (!page || std::find(pages_.begin(), pages_.end(), page) != pages_.end()) return;
    pages_.push_back(page);
    stack_->addWidget(page);
    {
        // The first tab becomes current as it is added; that is no showing of the page.
        const QSignalBlocker quiet(tabs_);
        tabs_->addTab(page->tabTitle());
        if (active_ >= 0) tabs_->setCurrentIndex(active_);
    }
    if (initialised_ && active_ < 0) ShowPage(0);
}

void CPropertySheet::SetActivePage(int index) {
    if (index < 0 || index >= PageCount()) return;
    if (initialised_) {
        ShowPage(index);
        return;
    }
    active_ = index;  // the page the sheet opens on
    const QSignalBlocker quiet(tabs_);
    tabs_->setCurrentIndex(index);
}

void CPropertySheet::ShowPage(int index) {
    if (index < 0 || index >= PageCount()) return;
    CPropertyPage* page = pages_[size_t(index)];
    if (!page) return;
    if (index == active_ && page->created() && stack_->currentWidget() == page) return;
    active_ = index;
    page->Create();
    stack_->setCurrentWidget(page);
    {
        const QSignalBlocker quiet(tabs_);
        tabs_->setCurrentIndex(index);
    }
    if (QWidget* first = FirstControl(page))
        first->setFocus(Qt::TabFocusReason);
    else
        page->setFocus(Qt::OtherFocusReason);
    page->OnSetActive();
}

void CPropertySheet::OnInitDialog() {
    CDialog::OnInitDialog();
    initialised_ = true;
    if (!pages_.empty()) ShowPage(active_ >= 0 ? active_ : 0);
}

void CPropertySheet::OnDestroyDialog() {
    // Pages that were never shown have no window to close and store nothing.
    for (CPropertyPage* page : pages_)
        if (page && page->created()) page->OnSheetClosing();
    CDialog::OnDestroyDialog();
}

}  // namespace kov::ui
