/*
 * Runs the export command, turning ledger entries into one document in the chosen format and
 * sending it to standard output or to a file. Define binds the options to members, Check turns the
 * date texts into dates and refuses combinations that do not fit, and Run relies on both having
 * happened. Run either builds the whole text in memory or, for an HTML file, lets the writer
 * produce it while writing. A short summary follows as text or JSON, unless the document itself
 * went to standard output.
 */
#include "cli/ExportCommands.h"

#include <filesystem>
#include <ostream>

#include "cli/CliSupport.h"
#include "cli/JsonWriter.h"
#include "core/CLedgerApp.h"
#include "core/OutputFiles.h"
#include "model/CsvExport.h"
#include "model/HtmlExport.h"
#include "model/JournalExport.h"
#include "model/OfxExport.h"
#include "platform/Text.h"

namespace kov::cli {

namespace {
// Used for journal, csv and ofx files; HTML passes its own text to OutputRefusal.
constexpr std::u16string_view kCannotWriteOther = u"내보낼 파일을 작성할 수 없습니다";
}  // namespace

// The parser fills the bound members directly, so this object has to outlive the parse. Dates
// arrive as plain text here and are parsed in Check. Chosen reads export_, so it may be called
// only after this.
void ExportCommands::Define(CLI::App& cli, Options& options) {
    export_ = cli.add_subcommand(
        "export", "HTML 내보내기: 기간의 내역을 HTML 파일로 (UTF-8, 바이트 순서 표시로 시작)");
    export_
        ->add_option("--format", format_,
                     "html (기본), journal (hledger와 ledger), csv, ofx (--account 또는 --card)")
        ->check(CLI::IsMember({"html", "journal", "csv", "ofx"}));
    export_->add_option("--account", account_, "ofx: 이 계좌의 명세서");
    export_->add_option("--card", card_, "ofx: 이 신용카드의 명세서");
    export_->add_option("--from", fromText_, "시작일 YYYY-MM-DD (기본: 이번 달 1일)");
    export_->add_option("--to", toText_, "종료일 YYYY-MM-DD (기본: 이번 달 말일)");
    export_->add_flag("--no-basic", noBasic_, "\"1. 기본 조회\" 없이 (머리와 끝만)");
    export_->add_flag("--no-colours", noColours_, "배경색 없이");
    export_->add_option("-o,--output", output_,
                        "출력 파일 (기본: 자료 폴더의 kvYYYYMD_N.html, 아직 없는 첫 번호 N; -는 "
                        "표준 출력; journal, csv, ofx는 반드시 주어야 함)");
    export_->add_flag("--force", force_, "-o의 파일이 이미 있으면 바꿈");
    export_->add_flag("--json", options.json, "결과를 JSON으로 출력");
}

void ExportCommands::Check() {
    // As in the dialog, a start after the end is no error: the table then lists nothing.
    if (fromText_) from_ = ParseIsoDate(*fromText_);
    // A date not given stays unset, and Run depends on that difference: HTML falls back to the
    // current month, the other formats to an open end.
    if (toText_) to_ = ParseIsoDate(*toText_);
    if (output_ && output_->empty()) throw CliError{"-o에 파일을 주십시오"};
    // Equal has_value results mean both names or neither were given, so exactly one passes.
    if (format_ == "ofx" && account_.has_value() == card_.has_value())
        throw CliError{"--format ofx에는 --account NAME과 --card NAME 중 하나를 주십시오"};
    if (format_ != "ofx" && (account_ || card_))
        throw CliError{"--account와 --card는 --format ofx에만 씁니다"};
    // HTML alone has a suggested file name to fall back on, so Run can count on output_ being set
    // for the other formats.
    if (format_ != "html" && !output_)
        throw CliError{"--format " + format_ + "에는 -o FILE 또는 -o -를 주십시오"};
}

int ExportCommands::Run(Runner& runner) {
    CLedgerApp& app = runner.app();
    const Date today = app.Today();
    HtmlExportOptions options;
    // Both ends are filled first, then each given date replaces its own side. With today
    // 2024-05-10, --from 2024-03-01 alone gives 2024-03-01 to 2024-05-31.
    HtmlExport::MonthOf(today, options.from, options.to);
    if (from_) options.from = *from_;
    if (to_) options.to = *to_;
    options.basicList = !noBasic_;
    options.colours = !noColours_;
    std::size_t entries = 0;
    std::string page;
    // A page going to a file is written as it is made.
    const bool streamed = format_ == "html" && !(output_ && *output_ == "-");
    if (format_ == "html") {
        // When streamed, page stays empty and entries stays 0 until the file has been written.
        if (!streamed) page = HtmlExport::Page(app.entries, options, &entries);
    } else {
        // The other formats take the whole ledger unless a range is given.
        const std::optional<Date> from = from_, to = to_;
        if (format_ == "journal") {
            page = JournalExport::Journal(app, JournalOptions{from, to}, &entries);
        } else if (format_ == "ofx") {
            // Check let one of the two names through; the other is passed as an empty text.
            const OfxOptions ofx{platform::FromUtf8(account_.value_or("")),
                                 platform::FromUtf8(card_.value_or("")), from, to, today};
            std::u16string error;
            page = OfxExport::Statement(app, ofx, error, &entries);
            // A refused statement ends here, before any output is opened, so no file is left
            // behind.
            if (!error.empty()) return runner.Fail(platform::ToUtf8(error));
        } else {
            page = CsvExport::Table(app.entries, from, to, &entries);
        }
    }

    // Returns before the summary, so nothing follows the document on standard output.
    if (output_ && *output_ == "-") {
        runner.out().write(page.data(), std::streamsize(page.size()));
        // Flushed before the stream is tested, so that a failure while emptying the buffer also
        // counts.
        runner.out().flush();
        return runner.out() ? 0 : runner.Fail(HtmlExport::kCannotWrite);
    }
    std::u16string suggested;
    if (!output_) {
        // A fresh run counts from 0 again: the first name no earlier page has taken.
        suggested = HtmlExport::SuggestedPath(app.settings.dataPath, today, app.exportCounter);
        HtmlExport::SkipTaken(suggested, app.exportCounter, app.settings.dataPath);
    }
    const std::filesystem::path file = output_ ? std::filesystem::path(*output_)
                                               : std::filesystem::path(platform::ToUtf8(suggested));
    // A file named with -o is replaced only with --force; a suggested name is always new.
    const bool replace = output_ && force_;
    HtmlExport::Written streamedPage;
    // Both overloads return the same result type, so one refusal path below serves them. The
    // streaming one reports its entry count and byte size through streamedPage.
    const platform::OutputResult written =
        streamed ? HtmlExport::WriteFile(file, app.entries, options, LedgerOwnFiles(app), replace,
                                         &streamedPage)
                 : HtmlExport::WriteFile(file, page, LedgerOwnFiles(app), replace);
    // The summary would otherwise report 0 entries for a streamed page.
    if (streamed) entries = streamedPage.listed;
    if (written != platform::OutputResult::Written) {
        std::u16string text = OutputRefusal(
            written, file, format_ == "html" ? HtmlExport::kCannotWrite : kCannotWriteOther);
        // The hint is given only for a file named with -o, because --force has no effect on a
        // suggested name.
        if (written == platform::OutputResult::Exists && output_) text += u" (바꾸려면 --force)";
        return runner.Fail(text);
    }
    if (runner.json()) {
        ChunkedOut chunks(runner.out());
        JsonWriter json(chunks.text());
        json.Object()
            .Field("file", file.string())
            .Field("format", format_)
            // The other formats take the whole ledger without a range: "" for an open end.
            .Field("from", format_ == "html" ? IsoDate(options.from)
                           : from_           ? IsoDate(*from_)
                                             : "")
            .Field("to", format_ == "html" ? IsoDate(options.to)
                         : to_             ? IsoDate(*to_)
                                           : "")
            .Field("entries", entries)
            .Field("bytes", streamed ? streamedPage.bytes : std::uint64_t(page.size()))
            .End();
        // The newline goes into the same buffer as the object; written straight to runner.out() it
        // could come out ahead of it.
        chunks.text() += '\n';
        return 0;
    }
    // An open end prints as nothing: a journal from 2024-03-01 with 12 entries shows "2024-03-01 ~
    // , 12건".
    if (format_ != "html") {
        runner.out() << format_ << " 내보내기를 완료했습니다: " << ShownText(file.string()) << " ("
                     << (from_ ? IsoDate(*from_) : std::string()) << " ~ "
                     << (to_ ? IsoDate(*to_) : std::string()) << ", " << entries << "건)\n";
        return 0;
    }
    runner.out() << platform::ToUtf8(HtmlExport::kDone) << ": " << ShownText(file.string()) << " ("
                 << IsoDate(options.from) << " ~ " << IsoDate(options.to) << ", " << entries
                 << "건)\n";
    return 0;
}

}  // namespace kov::cli
