#include "export/CHtmlExportDlg.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <filesystem>
#include <string>

#include "core/CLedgerApp.h"
#include "core/OutputFiles.h"
#include "platform/Text.h"
#include "ui/CMessageBox.h"
#include "ui/CPropertySheet.h"

namespace kov {

namespace {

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
    // The suggested name moves on past the pages earlier runs left that day.
    std::u16string path =
        HtmlExport::SuggestedPath(app.settings.dataPath, today, app_.exportCounter);
    HtmlExport::SkipTaken(path, app_.exportCounter, app.settings.dataPath);
    Control<QLineEdit>(kPathField)->setText(QString::fromStdU16String(path));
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

    const platform::OwnFiles own = LedgerOwnFiles(app);
    const platform::OutputTarget target = platform::InspectOutput(file, own);
    if (target.result == platform::OutputResult::Written && target.exists &&
        !ui::CMessageBox::Ask(
            QStringLiteral("같은 이름의 파일이 이미 있습니다. 바꾸시겠습니까?"))) {
        return;
    }
    const platform::OutputResult written =
        HtmlExport::WriteFile(file, app.entries, options(), own, true);
    if (written != platform::OutputResult::Written) {
        // Refusals name their reason; a file that could not be written keeps the old text.
        const std::u16string text = written == platform::OutputResult::OwnFile ||
                                            written == platform::OutputResult::UnsafeLink
                                        ? OutputRefusal(written, file, HtmlExport::kCannotWrite)
                                        : std::u16string(HtmlExport::kCannotWrite);
        ui::CMessageBox::Show(QString::fromStdU16String(text));
        return;
    }
    ui::CMessageBox::Show(QString::fromStdU16String(std::u16string(HtmlExport::kDone)));
    if (HtmlExport::AdvancePath(shown, app.exportCounter)) {
        HtmlExport::SkipTaken(shown, app.exportCounter, app.settings.dataPath);
        field->setText(QString::fromStdU16String(shown));
    }
}

void CHtmlExportDlg::paintEvent(QPaintEvent*) {
    ui::CPropertyPage::PaintPageLook(this, QStringLiteral("HTML 내보내기"));
}

}  // namespace kov
