#include "export/CHtmlExportDlg.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <filesystem>
#include <string>

#include "core/CLedgerApp.h"
#include "platform/Text.h"
#include "ui/CMessageBox.h"
#include "ui/CPropertySheet.h"

namespace kov {

namespace {

constexpr int kPathField = 1158;
constexpr int kChooseFolder = 1156;
constexpr int kFromPicker = 1150;
constexpr int kToPicker = 1142;
constexpr int kBasicListCheck = 1023;
constexpr int kColoursCheck = 1157;
// The button of command 2 (the device's cancel command) is 내보내기; the dialog closes by OK.
constexpr int kExport = ui::CDialog::IDCANCEL;

QDate ToQDate(const Date& d) { return QDate(d.year, d.month, d.day); }
Date FromQDate(const QDate& d) { return Date{d.year(), d.month(), d.day()}; }

}  // namespace

CHtmlExportDlg::CHtmlExportDlg(CLedgerApp& app, FolderChooser chooseFolder, QWidget* parent)
    : CFormDialog(429, parent), app_(app), chooseFolder_(std::move(chooseFolder)) {
    SetCaption(windowTitle());
}

void CHtmlExportDlg::OnInitDialog() {
    const CLedgerApp& app = app_;
    const Date today = app.Today();
    Date from, to;
    HtmlExport::MonthOf(today, from, to);
    Control<QDateEdit>(kFromPicker)->setDate(ToQDate(from));
    Control<QDateEdit>(kToPicker)->setDate(ToQDate(to));
    Control<QLineEdit>(kPathField)
        ->setText(QString::fromStdU16String(
            HtmlExport::SuggestedPath(app.settings.dataPath, today, app.exportCounter)));
    Control<QCheckBox>(kBasicListCheck)->setChecked(true);
    Control<QCheckBox>(kColoursCheck)->setChecked(true);
}

HtmlExportOptions CHtmlExportDlg::options() const {
    HtmlExportOptions options;
    options.from = FromQDate(Control<QDateEdit>(kFromPicker)->date());
    options.to = FromQDate(Control<QDateEdit>(kToPicker)->date());
    options.basicList = Control<QCheckBox>(kBasicListCheck)->isChecked();
    options.colours = Control<QCheckBox>(kColoursCheck)->isChecked();
    return options;
}

void CHtmlExportDlg::OnCommand(int id) {
    switch (id) {
        case kChooseFolder:
            chooseFolder();
            return;
        case kExport:
            exportPage();
            return;
        case IDOK:
            EndDialog(IDOK);
            return;
        default:
            return;  // the check boxes tick themselves
    }
}

void CHtmlExportDlg::chooseFolder() {
    if (!chooseFolder_) return;
    const std::optional<QString> folder = chooseFolder_(this);
    if (!folder) return;
    // The chosen folder with the file name of the current path.
    auto* field = Control<QLineEdit>(kPathField);
    const QString path = field->text();
    field->setText(*folder + path.mid(path.lastIndexOf(QLatin1Char('/')) + 1));
}

void CHtmlExportDlg::exportPage() {
    CLedgerApp& app = app_;
    auto* field = Control<QLineEdit>(kPathField);
    // The path as the field shows it, typed or suggested; a bare name goes into the data folder,
    // where the suggested names go.
    std::u16string shown = field->text().toStdU16String();
    std::filesystem::path file(platform::ToUtf8(shown));
    if (!shown.empty() && file.is_relative())
        file = FolderFile(app.settings.dataPath, platform::ToUtf8(shown).c_str());

    const std::string page = HtmlExport::Page(app.entries, options());
    if (HtmlExport::WriteFile(file, page) != HtmlExport::WriteResult::Written) {
        ui::CMessageBox::Show(QString::fromStdU16String(std::u16string(HtmlExport::kCannotWrite)));
        return;
    }
    ui::CMessageBox::Show(QString::fromStdU16String(std::u16string(HtmlExport::kDone)));
    if (HtmlExport::AdvancePath(shown, app.exportCounter))
        field->setText(QString::fromStdU16String(shown));
}

void CHtmlExportDlg::paintEvent(QPaintEvent*) {
    ui::CPropertyPage::PaintPageLook(this, QStringLiteral("HTML 내보내기"));
}

}  // namespace kov
