#pragma once
// The HTML export without its dialog: the page of a date range as the file holds it, the file
// names the dialog suggests, and the one way the page is written. The dialog and kovarin-cli
// both call it, so they write the same bytes.
//
// The page is made of fixed pieces (head, range line, style, table start, header row, one piece
// per entry, totals row, table end, end). Every text that comes from the user is HTML-escaped,
// so nothing typed into the ledger can add an element or an attribute; the template's own
// markup (<BR> in the remarks) stays markup. The file is UTF-8 and begins with a byte order
// mark: the head declares no character set, and the mark is what tells a browser.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/EntryList.h"
#include "core/Format.h"
#include "core/Records.h"
#include "core/Summaries.h"
#include "platform/FileOps.h"
#include "platform/OutputFile.h"

namespace kov {

struct HtmlExportOptions {
    Date from;
    Date to;
    bool basicList = true;  // "1. 기본 조회": without it the page holds only its head and end
    bool colours = true;    // "배경색 넣기": row backgrounds by kind
};

class HtmlExport {
public:
    static constexpr std::u16string_view kCannotWrite = u"HTML 파일을 작성할 수 없습니다";
    static constexpr std::u16string_view kDone = u"HTML 내보내기를 완료했습니다";

    // The range the dialog opens with: the first to the last day of today's month.
    static void MonthOf(const Date& today, Date& from, Date& to);
    // "<folder>/kv<year><month><day>_<counter>.html", month and day without leading zeros
    // (12 July 2006 gives kv2006712_0.html); the folder "" is the root.
    static std::u16string SuggestedPath(std::u16string_view folder, const Date& today, int counter);
    // After an export: when the file name holds "_", the counter goes up by one and the name
    // becomes its part before the last "_" followed by "_<counter>.html", so the next export
    // makes a new file. Only the file name is looked at, not its folder. False (nothing
    // changed) when the name holds no "_".
    static bool AdvancePath(std::u16string& path, int& counter);
    // Moves path on as AdvancePath does for as long as a file (or a link, even a dangling one)
    // of that name exists, so that a suggested name never replaces an earlier page: the counter
    // starts at 0 every run, and 11 January and 1 November share their names. A relative path
    // is looked up in folder. Nothing changes for a name without "_" (the user typed it, and is
    // asked before it is replaced).
    static void SkipTaken(std::u16string& path, int& counter, std::u16string_view folder);

    // The pieces, as UTF-16 text.
    static std::u16string HeadPiece();
    static std::u16string RangePiece(const Date& from, const Date& to);
    static std::u16string StylePiece();
    static std::u16string TableStartPiece();
    static std::u16string HeaderRowPiece();
    // One entry's nine cells; adds its income and expense to totals.
    static std::u16string EntryPiece(const DatRecord& entry, bool colours, Contribution& totals);
    static std::u16string TotalsPiece(const Contribution& totals);
    static std::u16string TableEndPiece();
    static std::u16string EndPiece();

    // text with &, <, > and " as entities.
    static std::u16string Escaped(std::u16string_view text);

    // The whole file: a byte order mark, then every piece in UTF-8. The entries of the range
    // in list order (which is date order); from after to gives no entry and totals of 0.
    // listed, when given, is set to how many entries the page lists.
    static std::string Page(const EntryList& entries, const HtmlExportOptions& options,
                            std::size_t* listed = nullptr);
    // What a page written in pieces held.
    struct Written {
        std::size_t listed = 0;  // entries
        std::uint64_t bytes = 0;
    };
    // The same bytes handed to write in pieces of about a megabyte; false as soon as a write
    // fails.
    static bool WritePage(const EntryList& entries, const HtmlExportOptions& options,
                          const platform::WriteFunction& write, Written* written = nullptr);

    // Writes page as file (0600), whole or not at all, under the rule of every output
    // (platform/OutputFile.h): never one of own's files, never through another account's link,
    // an existing file only when replace says so.
    static platform::OutputResult WriteFile(const std::filesystem::path& file,
                                            const std::string& page, const platform::OwnFiles& own,
                                            bool replace);
    // The page of the entries written as file under that rule, streamed: never held whole.
    static platform::OutputResult WriteFile(const std::filesystem::path& file,
                                            const EntryList& entries,
                                            const HtmlExportOptions& options,
                                            const platform::OwnFiles& own, bool replace,
                                            Written* written = nullptr);
};

}  // namespace kov
