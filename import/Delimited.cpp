/*
 * Turns delimited text into rows of cells in one pass, byte by byte. With delimiter 0 the guess is
 * made first, and the scan then moves in and out of quoted cells. Cells collect in a row, and a
 * row joins the sheet at its line break or at the end of the text. A failure drops the rows read
 * so far, so a caller gets a whole sheet or an error.
 */
#include "import/Delimited.h"

#include <algorithm>

namespace kov::import {

char GuessDelimiter(std::string_view text) {
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = text.substr(0, end);
        if (line.find_first_not_of(" \r") != std::string_view::npos) {
            const auto tabs = std::count(line.begin(), line.end(), '\t');
            const auto commas = std::count(line.begin(), line.end(), ',');
            return tabs > commas ? '\t' : ',';
        }
        // Clamped because a last line without a line break has end equal to the size, and removing
        // one more byte would be undefined.
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return ',';
}

DelimitedResult ReadDelimited(std::string_view text, char delimiter) {
    if (delimiter == 0) delimiter = GuessDelimiter(text);
    DelimitedResult out;
    std::vector<std::string> row;
    std::string cell;
    std::size_t cells = 0;
    bool quoted = false;     // inside a quoted cell
    bool wasQuoted = false;  // the cell began with a quote
    const auto fail = [&](const char* why) {
        out.error = why;
        // Counted before the rows are cleared: with two rows finished, the failure is in record 3.
        out.badRow = out.sheet.rows.size() + 1;
        out.sheet.rows.clear();
        return out;
    };
    const auto endCell = [&] {
        row.push_back(std::move(cell));
        cell.clear();
        wasQuoted = false;
        return ++cells <= kMaxCells;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"') {
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    cell += '"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                cell += c;
            }
        } else if (c == '"' && cell.empty() && !wasQuoted) {
            quoted = wasQuoted = true;
        } else if (c == delimiter) {
            if (!endCell()) return fail("칸이 너무 많습니다");
        } else if (c == '\n' || c == '\r') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            if (!endCell()) return fail("칸이 너무 많습니다");
            out.sheet.rows.push_back(std::move(row));
            row.clear();
        } else {
            cell += c;
        }
        if (cell.size() > kMaxCellBytes) return fail("칸의 글이 너무 깁니다");
    }
    if (quoted) return fail("따옴표가 닫히지 않았습니다");
    // A final line break adds no extra row, while a last "a," still gets its empty second cell.
    if (!cell.empty() || !row.empty() || wasQuoted) {
        if (!endCell()) return fail("칸이 너무 많습니다");
        out.sheet.rows.push_back(std::move(row));
    }
    return out;
}

}  // namespace kov::import
