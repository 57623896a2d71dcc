/*
 * Writes the ledger's entries as an HTML page with one table: a row of nine cells per entry in the
 * chosen date range, then a row of totals. WritePage puts the page together in order, gathering
 * UTF-8 in a buffer that it hands to a write function piece by piece; Page collects those pieces
 * in memory, and one form of WriteFile streams them to a file. The Piece methods give the same
 * fragments as UTF-16, with the caller carrying the totals from entry to entry. The path functions
 * suggest a numbered file name and move its number past names already in use.
 */
#include "model/HtmlExport.h"

#include <limits>
#include <system_error>

#include "core/BuiltinData.h"
#include "core/CLedgerApp.h"
#include "model/AmountShare.h"
#include "platform/FileOps.h"
#include "platform/Text.h"

namespace kov {

namespace {

// The rows are written as UTF-8 straight away: a year of a big ledger is tens of megabytes.
constexpr std::string_view kWhite = "#ffffff";
constexpr std::string_view kTotalsBackground = "#ffebb1";

// Cell templates without their contents: start, background, "align" part, text, end.
struct Cell {
    std::string_view width;
    std::string_view align;
};
// Indexed by column, 0 to 8: date, kind, category, place, text, income, expense, other, remarks.
// HeaderRowPiece spells out the same widths, so a change here needs one there.
constexpr Cell kCells[9] = {
    {"70", "center"}, {"40", "center"}, {"80", "left"},  {"70", "left"},  {"180", "left"},
    {"65", "right"},  {"65", "right"},  {"65", "right"}, {"55", "right"},
};

void Utf8(std::string& out, std::u16string_view text) { platform::AppendUtf8Text(out, text); }

// text as UTF-8 with &, <, > and " as entities.
void AppendEscaped(std::string& out, std::u16string_view text) {
    // Start of the run not yet copied. Plain characters go out in whole runs: "a<b" copies "a",
    // adds the entity, moves from to 2, and the line after the loop copies "b".
    std::size_t from = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::string_view entity;
        switch (text[i]) {
            case u'&':
                entity = "&amp;";
                break;
            case u'<':
                entity = "&lt;";
                break;
            case u'>':
                entity = "&gt;";
                break;
            case u'"':
                entity = "&quot;";
                break;
            default:
                // This continues the for loop, so the copying below the switch runs only when an
                // entity was chosen.
                continue;
        }
        // Cut only at these ASCII units: no surrogate pair is split.
        Utf8(out, text.substr(from, i - from));
        out += entity;
        from = i + 1;
    }
    Utf8(out, text.substr(from));
}

void CellStart(std::string& out, int index, std::string_view background) {
    out += "\t<TD width=";
    out += kCells[index].width;
    out += " bgColor=";
    out += background;
    out += " align=\"";
    out += kCells[index].align;
    out += "\">";
}
// Column 8 closes the row as well as the cell, so a row's cells have to be written in order and up
// to the last.
void CellEnd(std::string& out, int index) { out += index == 8 ? "</TD></TR>\n" : "</TD>\n"; }

// The content goes in as it is, in this form and in the UTF-16 one below. That suits fixed words
// and formatted amounts; text typed by the user goes through AppendEscapedCell.
void AppendCell(std::string& out, int index, std::string_view background,
                std::string_view content) {
    CellStart(out, index, background);
    out += content;
    CellEnd(out, index);
}
void AppendCell(std::string& out, int index, std::string_view background,
                std::u16string_view content) {
    CellStart(out, index, background);
    Utf8(out, content);
    CellEnd(out, index);
}
void AppendEscapedCell(std::string& out, int index, std::string_view background,
                       std::u16string_view content) {
    CellStart(out, index, background);
    AppendEscaped(out, content);
    CellEnd(out, index);
}

// "%2d": two places, padded with a space in front.
std::u16string Padded2(std::int32_t value) {
    std::u16string text = DecimalText(value);
    if (text.size() < 2) text.insert(text.begin(), u' ');
    return text;
}

std::string_view KindLabel(std::uint8_t kind) {
    switch (kind) {
        case kCash:
            return "현금";
        case kCard:
            return "카드";
        case kAccount:
            return "계좌";
        case kLoan:
            return "대차";
        // An unknown kind leaves the cell empty, and the row is still written.
        default:
            return {};
    }
}

std::string_view Background(const DatRecord& e, bool colours) {
    if (!colours) return kWhite;
    switch (e.kind) {
        case kCash:
            return "#fffff0";
        case kCard:
            // Grey is for the value 1 alone; any other value of cancelled keeps the card colour.
            return e.cancelled == 1 ? "#e0e0e0" : "#f0fff0";
        case kAccount:
            return "#f0f0ff";
        case kLoan:
            // Only kinds 0 and 1, the loans given and taken, turn grey once settled. The
            // collections and repayments keep the loan colour and show their state in the word
            // from EntryWord.
            return (e.subKind == 0 || e.subKind == 1) && e.settled != 0 ? "#e0e0e0" : "#fff0f0";
        default:
            return kWhite;
    }
}

// The word the export puts before the entry list text, given the text's icon.
std::string_view EntryWord(const DatRecord& e, int icon) {
    // The icon is asked before the kind: 4, 5 and 6 give their word whatever the entry is. The
    // loan words come into play for the other icons only.
    switch (icon) {
        case 4:
            return "입금:";
        case 5:
            return "출금:";
        case 6:
            return "이체:";
        default:
            break;
    }
    if (e.kind != kLoan) return {};
    switch (e.subKind) {
        case 0:
            return "대출:";
        case 1:
            return "차입:";
        case 2:
            return e.settled != 0 ? "회수완료:" : "회수미완료:";
        case 3:
            return e.settled != 0 ? "상환완료:" : "상환미완료:";
        default:
            return {};
    }
}

// The remarks cell's content. memoShown tells whether the list text was the entry's memo (an
// account entry then names its account here).
void AppendRemarks(std::string& out, const DatRecord& e, bool memoShown) {
    switch (e.kind) {
        case kCard: {
            AppendEscaped(out, FieldText(e.cardName));
            // The low seven bits hold the number of instalments, the high bit the mark written in
            // front: 0x83 gives "무 3개월" and 0x03 " 3개월". A count of 0 or 1 writes nothing.
            const int count = e.instalment & 0x7F;
            if (count > 1) {
                out += "<BR>";
                out += (e.instalment & 0x80) ? "무 " : " ";
                Utf8(out, DecimalText(count));
                out += "개월";
            }
            return;
        }
        case kAccount:
            if (memoShown) AppendEscaped(out, FieldText(e.account));
            if (e.fee != 0) {
                // The line break is needed only after an account name. With the memo not shown, or
                // the name empty, the fee starts the cell.
                out += memoShown && e.account[0] != 0 ? "<BR>수:" : "수:";
                Utf8(out, FormatAmount(e.fee));
            }
            return;
        case kLoan:
            // Only medium 1 names an account and shows a fee; for the other media a fee in the
            // entry does not appear in this cell.
            switch (e.medium) {
                case 0:
                    out += "현금";
                    return;
                case 1:
                    AppendEscaped(out, FieldText(e.account));
                    if (e.fee != 0) {
                        out += "<BR>수:";
                        Utf8(out, FormatAmount(e.fee));
                    }
                    return;
                case 2:
                    out += "현물";
                    return;
                default:
                    return;
            }
        default:
            return;
    }
}

// One entry's nine cells; adds its income and expense to totals.
void AppendEntry(std::string& out, const DatRecord& e, bool colours, Contribution& totals) {
    // The entry's own income and expense, as the running totals count it alone.
    Contribution own;
    // own starts empty for each entry, so its cells show this entry's share while totals goes on
    // growing over the calls. Passing an entry twice would count it twice.
    CLedgerApp::EntryContribution(e, own);
    totals.income += own.income;
    totals.expense += own.expense;

    const std::string_view background = Background(e, colours);
    CellStart(out, 0, background);
    Utf8(out, DecimalText(e.year));
    // Tens and units are written apart to get two places, so year 2024, month 3, day 5 reads
    // 2024.03.05. The year goes in unpadded.
    for (const std::int32_t part : {e.month, e.day}) {
        out += '.';
        Utf8(out, DecimalText(part / 10));  // a damaged 123 stays "123", -1 "0-1"
        Utf8(out, DecimalText(part % 10));
    }
    CellEnd(out, 0);
    AppendCell(out, 1, background, KindLabel(e.kind));
    AppendEscapedCell(out, 2, background, FieldText(e.category));
    AppendEscapedCell(out, 3, background, e.kind == kAccount ? u"" : FieldText(e.place));
    std::u16string text;
    // The call fills text and returns its icon, which is used twice: for the word in front of the
    // text and, when it is 0, to tell AppendRemarks that the memo was shown.
    const int icon = EntryListText(e, text);
    // Written by hand rather than with AppendEscapedCell, because the cell joins a fixed word with
    // user text and only the latter is to be escaped.
    CellStart(out, 4, background);
    out += EntryWord(e, icon);
    AppendEscaped(out, text);
    CellEnd(out, 4);
    // The amount goes under 기타 when it is neither income nor expense, whatever its fee does:
    // a withdrawal to cash with a fee shows the fee under 지출 and the amount here.
    const bool other = AmountIsNeither(e);
    // Every amount the totals count shows in its cell, also one below 0 (a card fee entry
    // when less was charged than computed).
    AppendCell(out, 5, background, own.income != 0 ? FormatAmount(own.income) : u"");
    // A 0 leaves the cell empty, so a row shows amounts only in the columns it counts for.
    AppendCell(out, 6, background, own.expense != 0 ? FormatAmount(own.expense) : u"");
    AppendCell(out, 7, background, other ? FormatAmount(e.amount) : u"");
    CellStart(out, 8, background);
    AppendRemarks(out, e, icon == 0);
    CellEnd(out, 8);
}

void AppendTotals(std::string& out, const Contribution& totals) {
    AppendCell(out, 0, kTotalsBackground, std::string_view("합  계"));
    // The empty cells keep the sums under their own columns; without them the income total would
    // slide to the left.
    for (int i = 1; i <= 4; ++i) AppendCell(out, i, kTotalsBackground, std::string_view());
    AppendCell(out, 5, kTotalsBackground, FormatAmount(totals.income));
    AppendCell(out, 6, kTotalsBackground, FormatAmount(totals.expense));
    AppendCell(out, 7, kTotalsBackground, std::string_view());
    AppendCell(out, 8, kTotalsBackground, std::string_view());
}

bool InRange(const DatRecord& e, const HtmlExportOptions& options) {
    const Date date = EntryDate(e);
    // Both end days belong to the range. If from lies after to, no date passes.
    return !(date < options.from) && !(options.to < date);
}

}  // namespace

void HtmlExport::MonthOf(const Date& today, Date& from, Date& to) {
    from = Date{today.year, today.month, 1};
    // Day 0 of the next month stands for the last day of this one, and December asks for month 13.
    // NormalizeDate has to carry both: for February 2024 it gets 2024, 3, 0 and should give 29
    // February.
    to = NormalizeDate(today.year, today.month + 1, 0);
}

std::u16string HtmlExport::SuggestedPath(std::u16string_view folder, const Date& today,
                                         int counter) {
    std::u16string path(folder);
    path += u"/kv";
    path += DecimalText(today.year);
    // Month and day are not padded: 5 March 2024 with counter 1 gives "kv202435_1.html" in the
    // folder.
    path += DecimalText(today.month);
    path += DecimalText(today.day);
    path += u'_';
    path += DecimalText(counter);
    path += u".html";
    return path;
}

bool HtmlExport::AdvancePath(std::u16string& path, int& counter) {
    const std::size_t slash = path.rfind(u'/');
    const std::size_t nameStart = slash == std::u16string::npos ? 0 : slash + 1;
    const std::size_t mark = path.rfind(u'_');
    // Only an underscore in the file name counts, not one in a folder's name. Without one, path
    // and counter stay as they were and the caller learns that the name cannot be numbered.
    if (mark == std::u16string::npos || mark < nameStart) return false;
    ++counter;
    // Everything after the last underscore is replaced, the extension too, and the new number
    // comes from counter, not from the name: with counter 1, "kv202435_1.html" becomes
    // "kv202435_2.html" and "list_old.txt" becomes "list_2.html".
    path.resize(mark + 1);
    path += DecimalText(counter);
    path += u".html";
    return true;
}

void HtmlExport::SkipTaken(std::u16string& path, int& counter, std::u16string_view folder) {
    const auto taken = [&] {
        std::filesystem::path file(platform::ToUtf8(path));
        // The folder is joined on for the check alone; path itself stays relative.
        if (file.is_relative()) file = std::filesystem::path(platform::ToUtf8(folder)) / file;
        // A folder that cannot be looked into counts as free: the write then says so.
        std::error_code ec;
        // The link itself is examined and not its target, so a link that leads nowhere still
        // counts as taken.
        const std::filesystem::file_type type = std::filesystem::symlink_status(file, ec).type();
        return type != std::filesystem::file_type::not_found &&
               type != std::filesystem::file_type::none;
    };
    // The limit keeps AdvancePath from counting past the largest int. If the name has no number to
    // advance, the loop ends and the path may still be a taken one.
    while (counter < std::numeric_limits<int>::max() && taken()) {
        if (!AdvancePath(path, counter)) return;
    }
}

std::u16string HtmlExport::HeadPiece() {
    return u"<html>\n<head><title>Kovarin HTML Exporter</title></head>\n<body "
           u"bgcolor=#ffffff>\n";
}

std::u16string HtmlExport::RangePiece(const Date& from, const Date& to) {
    return u"<font size=\"2\" face=\"돋움체\">조회기간: " + DecimalText(from.year) + u"년 " +
           Padded2(from.month) + u"월 " + Padded2(from.day) + u"일" + u" ~ " +
           DecimalText(to.year) + u"년 " + Padded2(to.month) + u"월 " + Padded2(to.day) +
           u"일<BR><BR></font>\n";
}

std::u16string HtmlExport::StylePiece() {
    return u"<style type=\"text/css\">\n.table { COLOR: #000000; FONT-FAMILY: \"돋움체\"; "
           u"FONT-SIZE: 9pt }\n</style>\n";
}

std::u16string HtmlExport::TableStartPiece() {
    // The row opened here is filled and closed by HeaderRowPiece, which therefore has to come
    // next. The dark table background shows through the cell spacing of 1 as the grid lines.
    return u"<TABLE class=\"table\" cellSpacing=1 cellPadding=4 align=left bgColor=#333333 "
           u"border=0><TBODY><TR align=middle>\n";
}

std::u16string HtmlExport::HeaderRowPiece() {
    return u"\t<TD width=70 bgColor=#ffffff>일 자</TD>\n"
           u"\t<TD width=40 bgColor=#ffffff>구 분</TD>\n"
           u"\t<TD width=80 bgColor=#ffffff>분 류</TD>\n"
           u"\t<TD width=70 bgColor=#ffffff>장 소</TD>\n"
           u"\t<TD width=180 bgColor=#ffffff>내 역</TD>\n"
           u"\t<TD width=65 bgColor=#ffffff>수 입</TD>\n"
           u"\t<TD width=65 bgColor=#ffffff>지 출</TD>\n"
           u"\t<TD width=65 bgColor=#ffffff>기 타</TD><TD width=55 bgColor=#ffffff>비 "
           u"고</TD></TR>\n";
}

// Goes through the same AppendEntry as the file output, so both give the same row. The caller
// starts with an empty Contribution and passes it on from entry to entry, then to TotalsPiece.
std::u16string HtmlExport::EntryPiece(const DatRecord& e, bool colours, Contribution& totals) {
    std::string piece;
    AppendEntry(piece, e, colours, totals);
    return platform::FromUtf8(piece);
}

std::u16string HtmlExport::TotalsPiece(const Contribution& totals) {
    std::string piece;
    AppendTotals(piece, totals);
    return platform::FromUtf8(piece);
}

std::u16string HtmlExport::TableEndPiece() { return u"</TBODY></TABLE></FONT><BR><BR><BR>\n"; }

std::u16string HtmlExport::EndPiece() { return u"</body></html>\n"; }

std::u16string HtmlExport::Escaped(std::u16string_view text) {
    std::u16string out;
    // A lower bound only: an entity takes more room than its character, and the string then grows.
    // AppendEscaped replaces the same four characters, so the two have to change together.
    out.reserve(text.size());
    for (const char16_t c : text) {
        switch (c) {
            case u'&':
                out += u"&amp;";
                break;
            case u'<':
                out += u"&lt;";
                break;
            case u'>':
                out += u"&gt;";
                break;
            case u'"':
                out += u"&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string HtmlExport::Page(const EntryList& entries, const HtmlExportOptions& options,
                             std::size_t* listed) {
    std::string page;
    Written written;
    WritePage(
        entries, options,
        [&page](const void* data, std::size_t size) {
            page.append(static_cast<const char*>(data), size);
            // Appending never reports a failure, so WritePage runs to its end and written is
            // filled by the time it is read below.
            return true;
        },
        &written);
    if (listed) *listed = written.listed;
    return page;
}

bool HtmlExport::WritePage(const EntryList& entries, const HtmlExportOptions& options,
                           const platform::WriteFunction& write, Written* written) {
    // The size in bytes from which the buffer is handed on, 1 MiB. It is tested after a whole
    // entry, so a piece may be somewhat longer, which is what the extra room in the reserve is
    // for.
    constexpr std::size_t kPiece = std::size_t{1} << 20;
    std::size_t count = 0;
    std::uint64_t bytes = 0;
    // The byte order mark is what tells a browser that the page is UTF-8, as none of the pieces
    // names a character set.
    std::string page = "\xEF\xBB\xBF";
    page.reserve(kPiece + 4096);
    bool ok = true;
    // Hands the buffer on once it holds atLeast bytes, and does nothing after a failed write.
    // Clearing it afterwards keeps the same bytes from going out twice.
    const auto pass = [&page, &write, &ok, &bytes](std::size_t atLeast) {
        if (page.size() < atLeast || !ok) return;
        ok = write(page.data(), page.size());
        bytes += page.size();
        page.clear();
    };
    Utf8(page, HeadPiece());
    // Without the basic list the page is just its head and its end, and the count stays 0.
    if (options.basicList) {
        Utf8(page, RangePiece(options.from, options.to));
        Utf8(page, StylePiece());
        Utf8(page, TableStartPiece());
        Utf8(page, HeaderRowPiece());
        Contribution totals;
        for (const DatRecord& e : entries) {
            // Entries outside the range are left out of the totals and the count as well as the
            // table.
            if (!InRange(e, options)) continue;
            AppendEntry(page, e, options.colours, totals);
            ++count;
            pass(kPiece);
            // A failure here returns before written is set, so the caller should rely on it only
            // when the result is true.
            if (!ok) return false;
        }
        AppendTotals(page, totals);
        Utf8(page, TableEndPiece());
    }
    Utf8(page, EndPiece());
    // With a limit of 0 this sends whatever is left, at least the end piece just added. Without it
    // a page shorter than one piece would never be written.
    pass(0);
    if (written) *written = {count, bytes};
    return ok;
}

platform::OutputResult HtmlExport::WriteFile(const std::filesystem::path& file,
                                             const std::string& page, const platform::OwnFiles& own,
                                             bool replace) {
    return platform::WriteOutputFile(file, page.data(), page.size(), own, replace);
}

platform::OutputResult HtmlExport::WriteFile(const std::filesystem::path& file,
                                             const EntryList& entries,
                                             const HtmlExportOptions& options,
                                             const platform::OwnFiles& own, bool replace,
                                             Written* written) {
    return platform::WriteOutputFile(
        file,
        [&](const platform::WriteFunction& write) {
            // written is filled from inside the write, while the page is being produced; bytes
            // includes the byte order mark.
            return WritePage(entries, options, write, written);
        },
        own, replace);
}

}  // namespace kov
