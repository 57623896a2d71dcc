#pragma once
// "HTML 출력": the output file, the range and the sections of the HTML export; 내보내기 writes
// the page (model/HtmlExport) and leaves the dialog up, with the next file name suggested.
#include <QString>
#include <array>
#include <functional>
#include <optional>

#include "core/CLedgerApp.h"
#include "model/HtmlExport.h"
#include "ui/CDialog.h"
#include "ui_dialog429.h"

namespace kov {

class CHtmlExportDlg : public ui::CFormDialog<Ui::Dialog429> {
    Q_OBJECT
public:
    // Control ids of the dialog resource; the tests reach the controls by these.
    static constexpr int kPathField = 1158;
    static constexpr int kChooseFolder = 1156;
    static constexpr int kFromPicker = 1150;
    static constexpr int kToPicker = 1142;
    static constexpr int kBasicListCheck = 1023;
    static constexpr int kColoursCheck = 1157;
    // 2. 분류별 조회 .. 6. 자산 그래프: offered greyed and unchecked, the page holds the basic list
    // only.
    static constexpr std::array<int, 5> kGreyedChecks = {1013, 1025, 1026, 1027, 1155};

    // Runs the folder chooser over parent: the chosen folder ending in "/", or nothing when it
    // was cancelled. The chooser belongs to the shell, which opens this dialog.
    using FolderChooser = std::function<std::optional<QString>(QWidget* parent)>;

    CHtmlExportDlg(CLedgerApp& app, FolderChooser chooseFolder, QWidget* parent = nullptr);

    // What 내보내기 would write now: the range and the sections as the controls show them.
    HtmlExportOptions options() const;

protected:
    void OnInitDialog() override;
    void OnCommand(int id) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void chooseFolder();
    void exportPage();

    CLedgerApp& app_;
    FolderChooser chooseFolder_;
};

}  // namespace kov
