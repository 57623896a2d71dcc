#pragma once
// The folder chooser as the user works it: the tree opened down to a folder, that folder
// picked, the dialog answered from a script when it opens.
#include <QString>
#include <QTreeWidget>
#include <filesystem>
#include <functional>

#include "UiTestSupport.h"
#include "shell/CFolderDlg.h"
#include "ui/CDialog.h"

namespace kov::ui::test {

// The child of item named name, after opening item as the user would.
inline QTreeWidgetItem* OpenChild(QTreeWidgetItem* item, const QString& name) {
    item->setExpanded(true);
    for (int i = 0; i < item->childCount(); ++i)
        if (item->child(i)->text(0) == name) return item->child(i);
    return nullptr;
}

// Opens the tree down to folder (an absolute path) and returns its item.
inline QTreeWidgetItem* OpenPath(QTreeWidget* tree, const std::filesystem::path& folder) {
    QTreeWidgetItem* item = tree->topLevelItem(0);
    for (const QString& name :
         QString::fromStdString(folder.string()).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (!item) return nullptr;
        item = OpenChild(item, name);
    }
    return item;
}

// Opens the tree down to folder, taps it and OK; false when the folder is not in the tree.
inline bool PickFolder(kov::CFolderDlg& dialog, const std::filesystem::path& folder) {
    auto* tree = dialog.Control<QTreeWidget>(kov::CFolderDlg::kTreeId);
    QTreeWidgetItem* item = OpenPath(tree, folder);
    if (!item) return false;
    tree->scrollToItem(item);
    return ClickAt(tree->viewport(), tree->visualItemRect(item).center()) &&
           ClickId(&dialog, kov::ui::CDialog::IDOK);
}

// Answers the folder chooser with script each time it opens; a chooser the script leaves up
// is cancelled.
inline void WhenFolderDialogOpens(const std::function<void(kov::CFolderDlg&)>& script) {
    kov::ui::CDialog::SetStartHook([script](kov::ui::CDialog* dialog) {
        if (dialog->dialogId() != 410) return;
        script(*static_cast<kov::CFolderDlg*>(dialog));
        if (dialog->running()) dialog->EndDialog(kov::ui::CDialog::IDCANCEL);
    });
}

}  // namespace kov::ui::test
