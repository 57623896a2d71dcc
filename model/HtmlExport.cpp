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

constexpr std::u16string_view kWhite = u"#ffffff";
constexpr std::u16string_view kTotalsBackground = u"#ffebb1";

// Cell templates without their contents: start, background, "align" part, text, end.
struct Cell {
    std::u16string_view width;
    std::u16string_view align;
};
constexpr Cell kCells[9] = {
    {u"70", u"center"}, {u"40", u"center"}, {u"80", u"left"},  {u"70", u"left"},  {u"180", u"left"},
    {u"65", u"right"},  {u"65", u"right"},  {u"65", u"right"}, {u"55", u"right"},
};

void AppendCell(std::u16string& piece, int index, std::u16string_view background,
                std::u16string_view content) {
    piece += u"\t<TD width=";
    piece += kCells[index].width;
    piece += u" bgColor=";
    piece += background;
    piece += u" align=\"";
    piece += kCells[index].align;
    piece += u"\">";
    piece += content;
    piece += index == 8 ? u"</TD></TR>\n" : u"</TD>\n";
}

// "%2d": two places, padded with a space in front.
std::u16string Padded2(std::int32_t value) {
    std::u16string text = DecimalText(value);
    if (text.size() < 2) text.insert(text.begin(), u' ');
    return text;
}

std::u16string KindLabel(std::uint8_t kind) {
    switch (kind) {
        case kCash:
            return u"현금";
        case kCard:
            return u"카드";
        case kAccount:
            return u"계좌";
        case kLoan:
            return u"대차";
        default:
            return {};
    }
}

std::u16string_view Background(const DatRecord& e, bool colours) {
    if (!colours) return kWhite;
    switch (e.kind) {
        case kCash:
            return u"#fffff0";
        case kCard:
            return e.cancelled == 1 ? u"#e0e0e0" : u"#f0fff0";
        case kAccount:
            return u"#f0f0ff";
        case kLoan:
            return (e.subKind == 0 || e.subKind == 1) && e.settled != 0 ? u"#e0e0e0" : u"#fff0f0";
        default:
            return kWhite;
    }
}

// The entry list text with the word the export puts before it. memoShown tells whether the
// text is the entry's memo (an account entry then names its account under the remarks).
std::u16string EntryText(const DatRecord& e, bool& memoShown) {
    std::u16string text;
    const int icon = EntryListText(e, text);
    memoShown = icon == 0;
    std::u16string shown = HtmlExport::Escaped(text);
    switch (icon) {
        case 4:
            return u"입금:" + shown;
        case 5:
            return u"출금:" + shown;
        case 6:
            return u"이체:" + shown;
        default:
            break;
    }
    if (e.kind != kLoan) return shown;
    switch (e.subKind) {
        case 0:
            return u"대출:" + shown;
        case 1:
            return u"차입:" + shown;
        case 2:
            return (e.settled != 0 ? u"회수완료:" : u"회수미완료:") + shown;
        case 3:
            return (e.settled != 0 ? u"상환완료:" : u"상환미완료:") + shown;
        default:
            return shown;
    }
}

std::u16string Remarks(const DatRecord& e, bool memoShown) {
    switch (e.kind) {
        case kCard: {
            std::u16string remarks = HtmlExport::Escaped(FieldText(e.cardName));
            const int count = e.instalment & 0x7F;
            if (count > 1) {
                remarks += u"<BR>";
                remarks += (e.instalment & 0x80) ? u"무 " : u" ";
                remarks += DecimalText(count) + u"개월";
            }
            return remarks;
        }
        case kAccount: {
            std::u16string remarks;
            if (memoShown) remarks = HtmlExport::Escaped(FieldText(e.account));
            if (e.fee != 0)
                remarks += (remarks.empty() ? u"수:" : u"<BR>수:") + FormatAmount(e.fee);
            return remarks;
        }
        case kLoan:
            switch (e.medium) {
                case 0:
                    return u"현금";
                case 1: {
                    std::u16string remarks = HtmlExport::Escaped(FieldText(e.account));
                    if (e.fee != 0) remarks += u"<BR>수:" + FormatAmount(e.fee);
                    return remarks;
                }
                case 2:
                    return u"현물";
                default:
                    return {};
            }
        default:
            return {};
    }
}

bool InRange(const DatRecord& e, const HtmlExportOptions& options) {
    const Date date = EntryDate(e);
    return !(date < options.from) && !(options.to < date);
}

void AppendUtf8(std::string& out, std::u16string_view piece) {
    platform::AppendUtf8Text(out, piece);
}

}  // namespace

void HtmlExport::MonthOf(const Date& today, Date& from, Date& to) {
    from = Date{today.year, today.month, 1};
    to = NormalizeDate(today.year, today.month + 1, 0);
}

std::u16string HtmlExport::SuggestedPath(std::u16string_view folder, const Date& today,
                                         int counter) {
    std::u16string path(folder);
    path += u"/kv";
    path += DecimalText(today.year);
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
    if (mark == std::u16string::npos || mark < nameStart) return false;
    ++counter;
    path.resize(mark + 1);
    path += DecimalText(counter);
    path += u".html";
    return true;
}

void HtmlExport::SkipTaken(std::u16string& path, int& counter, std::u16string_view folder) {
    const auto taken = [&] {
        std::filesystem::path file(platform::ToUtf8(path));
        if (file.is_relative()) file = std::filesystem::path(platform::ToUtf8(folder)) / file;
        // A folder that cannot be looked into counts as free: the write then says so.
        std::error_code ec;
        const std::filesystem::file_type type = std::filesystem::symlink_status(file, ec).type();
        return type != std::filesystem::file_type::not_found &&
               type != std::filesystem::file_type::none;
    };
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

std::u16string HtmlExport::EntryPiece(const DatRecord& e, bool colours, Contribution& totals) {
    // The entry's own income and expense, as the running totals count it alone.
    Contribution own;
    CLedgerApp::EntryContribution(e, own);
    totals.income += own.income;
    totals.expense += own.expense;

    const std::u16string_view background = Background(e, colours);
    const std::u16string date = DecimalText(e.year) + u"." + DecimalText(e.month / 10) +
                                DecimalText(e.month % 10) + u"." + DecimalText(e.day / 10) +
                                DecimalText(e.day % 10);
    bool memoShown = true;
    const std::u16string text = EntryText(e, memoShown);
    // The amount goes under 기타 when it is neither income nor expense, whatever its fee does:
    // a withdrawal to cash with a fee shows the fee under 지출 and the amount here.
    const bool other = AmountIsNeither(e);

    std::u16string piece;
    piece.reserve(640);
    AppendCell(piece, 0, background, date);
    AppendCell(piece, 1, background, KindLabel(e.kind));
    AppendCell(piece, 2, background, Escaped(FieldText(e.category)));
    AppendCell(piece, 3, background, e.kind == kAccount ? u"" : Escaped(FieldText(e.place)));
    AppendCell(piece, 4, background, text);
    AppendCell(piece, 5, background, own.income > 0 ? FormatAmount(own.income) : u"");
    AppendCell(piece, 6, background, own.expense > 0 ? FormatAmount(own.expense) : u"");
    AppendCell(piece, 7, background, other ? FormatAmount(e.amount) : u"");
    AppendCell(piece, 8, background, Remarks(e, memoShown));
    return piece;
}

std::u16string HtmlExport::TotalsPiece(const Contribution& totals) {
    std::u16string piece;
    AppendCell(piece, 0, kTotalsBackground, u"합  계");
    for (int i = 1; i <= 4; ++i) AppendCell(piece, i, kTotalsBackground, u"");
    AppendCell(piece, 5, kTotalsBackground, FormatAmount(totals.income));
    AppendCell(piece, 6, kTotalsBackground, FormatAmount(totals.expense));
    AppendCell(piece, 7, kTotalsBackground, u"");
    AppendCell(piece, 8, kTotalsBackground, u"");
    return piece;
}

std::u16string HtmlExport::TableEndPiece() { return u"</TBODY></TABLE></FONT><BR><BR><BR>\n"; }

std::u16string HtmlExport::EndPiece() { return u"</body></html>\n"; }

std::u16string HtmlExport::Escaped(std::u16string_view text) {
    std::u16string out;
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
    std::size_t count = 0;
    std::string page = "\xEF\xBB\xBF";
    AppendUtf8(page, HeadPiece());
    if (options.basicList) {
        AppendUtf8(page, RangePiece(options.from, options.to));
        AppendUtf8(page, StylePiece());
        AppendUtf8(page, TableStartPiece());
        AppendUtf8(page, HeaderRowPiece());
        Contribution totals;
        for (const DatRecord& e : entries) {
            if (!InRange(e, options)) continue;
            AppendUtf8(page, EntryPiece(e, options.colours, totals));
            ++count;
        }
        AppendUtf8(page, TotalsPiece(totals));
        AppendUtf8(page, TableEndPiece());
    }
    AppendUtf8(page, EndPiece());
    if (listed) *listed = count;
    return page;
}

platform::OutputResult HtmlExport::WriteFile(const std::filesystem::path& file,
                                             const std::string& page, const platform::OwnFiles& own,
                                             bool replace) {
    return platform::WriteOutputFile(file, page.data(), page.size(), own, replace);
}

}  // namespace kov
