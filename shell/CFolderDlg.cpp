#include "shell/CFolderDlg.h"

#include <QDir>
#include <QFileIconProvider>
#include <QGuiApplication>
#include <QTreeWidget>

namespace kov {

namespace {

// Set on an item once its folder was listed, so that closing and opening it again keeps what
// was found.
constexpr int kListedRole = Qt::UserRole + 1;

const QString kRootText = QStringLiteral("/");

}  // namespace

CFolderDlg::CFolderDlg(Purpose purpose, QWidget* parent)
    : CFormDialog(410, parent), purpose_(purpose) {
    SetCaption(windowTitle());
    auto* tree = Control<QTreeWidget>(kTreeId);
    connect(tree, &QTreeWidget::itemExpanded, this, &CFolderDlg::folderOpened);
    connect(tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { folderSelected(current); });
}

QString CFolderDlg::FullPath(const QTreeWidgetItem* item) {
    QString path;
    for (; item; item = item->parent())
        if (item->text(0) != kRootText) path.prepend(item->text(0) + QLatin1Char('/'));
    return kRootText + path;
}

void CFolderDlg::OnInitDialog() {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The desktop's own folder icon, as the file manager shows it.
    folderIcon_ = QFileIconProvider().icon(QAbstractFileIconProvider::Folder);
    if (purpose_ == Purpose::BackupFolder) SetCaption(QStringLiteral("백업파일 저장 폴더 선택"));

    auto* tree = Control<QTreeWidget>(kTreeId);
    tree->clear();
    QTreeWidgetItem* root = AddFolderItem(nullptr, kRootText);
    // The root starts selected, so that what OK gives is what the tree shows.
    tree->setCurrentItem(root);
    tree->setFocus();
    QGuiApplication::restoreOverrideCursor();
}

QTreeWidgetItem* CFolderDlg::AddFolderItem(QTreeWidgetItem* parent, const QString& name) {
    auto* item = parent ? new QTreeWidgetItem(parent, {name})
                        : new QTreeWidgetItem(Control<QTreeWidget>(kTreeId), {name});
    item->setIcon(0, folderIcon_);
    // Whether it has subfolders is found out when it is opened.
    item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return item;
}

void CFolderDlg::folderOpened(QTreeWidgetItem* item) {
    if (item->data(0, kListedRole).toBool()) return;
    item->setData(0, kListedRole, true);
    // Without QDir::Hidden the listing leaves out the names starting with ".".
    const QStringList names =
        QDir(FullPath(item)).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names) AddFolderItem(item, name);
    item->setChildIndicatorPolicy(names.isEmpty()
                                      ? QTreeWidgetItem::DontShowIndicator
                                      : QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

void CFolderDlg::folderSelected(QTreeWidgetItem* item) {
    if (item) result_ = FullPath(item);
}

}  // namespace kov
