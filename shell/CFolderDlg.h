#pragma once
// The folder chooser: the folders of the file system as a tree under one root item "/", each
// folder listed the first time it is opened.
#include <QIcon>
#include <QString>

#include "ui/CDialog.h"
#include "ui_dialog410.h"

class QTreeWidgetItem;

namespace kov {

class CFolderDlg : public ui::CFormDialog<Ui::Dialog410> {
    Q_OBJECT
public:
    // Control ids of the dialog resource; the tests reach the controls by these.
    static constexpr int kTreeId = 1128;

    enum class Purpose { DataFolder, BackupFolder };

    explicit CFolderDlg(Purpose purpose, QWidget* parent = nullptr);

    // The full path of the selected folder, ending in "/" (the root is "/"). Meaningful after
    // DoModal returned IDOK.
    QString result() const { return result_; }

    // The names from the root down to item, each followed by "/", after a leading "/".
    static QString FullPath(const QTreeWidgetItem* item);

protected:
    void OnInitDialog() override;

private:
    QTreeWidgetItem* AddFolderItem(QTreeWidgetItem* parent, const QString& name);
    void folderOpened(QTreeWidgetItem* item);
    void folderSelected(QTreeWidgetItem* item);

    Purpose purpose_;
    QString result_;
    QIcon folderIcon_;
};

}  // namespace kov
