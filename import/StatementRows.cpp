/*
 * Walks the records below a recognised header and turns each into exactly one StatementRow, so an
 * unreadable record is reported in its place and does not stop the rest. ReadStatementRows sorts
 * out blank and total rows first, then looks cells up by role and hands their text to the date,
 * amount and instalment parsers. Those parsers write their result only on success, so a failed one
 * leaves the caller's value as it was. After the date, bank and card layouts take separate
 * branches and meet again at the balance.
 */
#include "import/StatementRows.h"

#include <algorithm>
#include <limits>

namespace kov::import {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Copies nothing: the result points into the caller's text and lives only as long as that does.
std::string_view Trim(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

bool LeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
// m must be 1 to 12, since it indexes the table; ParseStatementDate tests the month before it
// calls this.
int DaysIn(int y, int m) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && LeapYear(y) ? 29 : days[m - 1];
}

// The runs of digits in text, each with its length; false past a few or an overlong run.
bool DigitGroups(std::string_view text, std::vector<std::string_view>& groups) {
    std::size_t i = 0;
    while (i < text.size()) {
        if (!IsDigit(text[i])) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < text.size() && IsDigit(text[j])) ++j;
        // Eight digits are enough for a compact date and keep Number within an int; six groups are
        // year, month, day, hour, minute and second.
        if (j - i > 8 || groups.size() >= 6) return false;
        groups.push_back(text.substr(i, j - i));
        i = j;
    }
    return true;
}

int Number(std::string_view digits) {
    int n = 0;
    for (char c : digits) n = n * 10 + (c - '0');
    return n;
}

// The separators a date may use between its numbers.
bool DateText(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (IsDigit(c) || c == '.' || c == '-' || c == '/' || c == ':' || c == ' ') continue;
        const std::string_view rest = text.substr(i);
        if (rest.starts_with("년") || rest.starts_with("월") || rest.starts_with("일")) {
            // The loop's own ++i steps over the third byte.
            i += 2;  // three bytes each in UTF-8
            continue;
        }
        return false;
    }
    return true;
}

// A role the layout lacks, a record too short to reach the column and an empty cell all come back
// as an empty view. Callers that must tell a missing column from an empty cell ask HasColumn. The
// view points into the sheet's cell.
std::string_view Cell(const std::vector<std::string>& cells, const Recognised& r, Role role) {
    const auto it = r.column.find(role);
    if (it == r.column.end() || it->second >= cells.size()) return {};
    return Trim(cells[it->second]);
}

bool HasColumn(const Recognised& r, Role role) { return r.column.count(role) != 0; }

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

}  // namespace

bool ParseStatementDate(std::string_view text, StatementRow& row) {
    text = Trim(text);
    if (text.empty() || !DateText(text)) return false;
    std::vector<std::string_view> g;
    if (!DigitGroups(text, g) || g.empty()) return false;
    int y = 0, m = 0, d = 0;
    std::size_t next = 0;
    // The length of the first digit group decides the form: eight digits hold the whole date,
    // while two or four are a year that needs two more groups.
    if (g[0].size() == 8) {  // 20250103
        y = Number(g[0].substr(0, 4));
        m = Number(g[0].substr(4, 2));
        d = Number(g[0].substr(6, 2));
        // next is the index of the first group belonging to the time.
        next = 1;
    } else if (g.size() >= 3 && (g[0].size() == 4 || g[0].size() == 2) && g[1].size() <= 2 &&
               g[2].size() <= 2) {
        y = Number(g[0]);
        if (g[0].size() == 2) y += 2000;
        m = Number(g[1]);
        d = Number(g[2]);
        next = 3;
    } else {
        return false;
    }
    // The month is tested before DaysIn uses it. 2025.02.29 fails here, 2024.02.29 passes.
    if (m < 1 || m > 12 || d < 1 || d > DaysIn(y, m)) return false;
    int parts[3] = {0, 0, 0};
    const std::size_t timeParts = g.size() - next;
    // A time is absent, hour and minute, or all three; an hour alone is refused. "2025.01.03
    // 12:34" gives five groups with next at 3, so two time parts, and the seconds stay 0.
    if (timeParts == 1 || timeParts > 3) return false;
    for (std::size_t k = 0; k < timeParts; ++k) {
        if (g[next + k].size() > 2) return false;
        parts[k] = Number(g[next + k]);
    }
    if (parts[0] > 23 || parts[1] > 59 || parts[2] > 59) return false;
    // row is written only once everything has passed, so a failed parse leaves its date and time
    // untouched.
    row.year = y, row.month = m, row.day = d;
    row.hour = parts[0], row.minute = parts[1], row.second = parts[2];
    return true;
}

bool ParseAmount(std::string_view text, std::int64_t& amount) {
    text = Trim(text);
    bool negative = false;
    if (text.starts_with("△") || text.starts_with("▲")) {
        negative = true;
        // Both triangles take three bytes in UTF-8, as does 원 below.
        text.remove_prefix(3);
    } else if (text.starts_with("-")) {
        negative = true;
        text.remove_prefix(1);
    }
    if (text.ends_with("원")) text.remove_suffix(3);
    // Trimmed again because blanks may stand between the sign and the digits or before 원.
    text = Trim(text);
    std::int64_t value = 0;
    bool digits = false;
    for (char c : text) {
        // Commas are skipped wherever they stand; their grouping is not checked.
        if (c == ',') continue;
        if (!IsDigit(c)) return false;
        digits = true;
        value = value * 10 + (c - '0');
        // Testing after each digit keeps a long run of digits from overflowing the 64-bit value.
        // The limit applies to the magnitude, so 2,147,483,647 is the largest accepted with either
        // sign.
        if (value > std::numeric_limits<std::int32_t>::max()) return false;
    }
    // Text without a digit, such as an empty cell or a lone "-", is no amount, so callers that
    // allow empty cells must test for them first.
    if (!digits) return false;
    amount = negative ? -value : value;
    return true;
}

bool ParseInstalments(std::string_view text, int& instalments) {
    text = Trim(text);
    // 무이자 is nine bytes in UTF-8. Standing alone it leaves nothing, which counts as one payment.
    if (text.starts_with("무이자")) text = Trim(text.substr(9));
    if (text.empty() || text == "일시불") {
        instalments = 1;
        return true;
    }
    std::size_t i = 0;
    int n = 0;
    while (i < text.size() && IsDigit(text[i]) && i < 3) n = n * 10 + (text[i++] - '0');
    if (i == 0) return false;
    const std::string_view rest = text.substr(i);
    // For "3/1" the count is the 3; what follows the slash must be one to three digits but is
    // otherwise dropped. A fourth leading digit ends up in rest and is refused here.
    if (!rest.empty() && rest != "개월" && !rest.starts_with("/")) return false;
    if (rest.starts_with("/")) {
        const std::string_view round = rest.substr(1);
        if (round.empty() || round.size() > 3 ||
            !std::all_of(round.begin(), round.end(), IsDigit)) {
            return false;
        }
    }
    if (n < 1 || n > 99) return false;
    instalments = n;
    return true;
}

std::vector<StatementRow> ReadStatementRows(const Sheet& sheet, const Recognised& r) {
    std::vector<StatementRow> rows;
    // Without a layout there is no header row or column to go by, so the result is empty.
    if (!r.layout) return rows;
    const bool bank = r.layout->kind == StatementKind::Bank;
    for (std::size_t i = r.headerRow + 1; i < sheet.rows.size(); ++i) {
        const std::vector<std::string>& cells = sheet.rows[i];
        StatementRow row;
        row.row = i + 1;
        // Keeps whatever was already read into row, such as the date and place, beside the reason.
        // Each caller must continue afterwards, or the record would be added twice.
        const auto invalid = [&](std::string why) {
            row.what = StatementRow::What::Invalid;
            row.reason = std::move(why);
            rows.push_back(row);
        };
        const bool blank = std::all_of(cells.begin(), cells.end(),
                                       [](const std::string& c) { return Trim(c).empty(); });
        if (blank) {
            row.what = StatementRow::What::Blank;
            rows.push_back(row);
            continue;
        }
        // first is never end() here, because a record with no filled cell was handled as blank
        // above.
        const auto first = std::find_if(cells.begin(), cells.end(),
                                        [](const std::string& c) { return !Trim(c).empty(); });
        // HeaderKey drops inner whitespace, so "합 계" is recognised as well. This comes before the
        // date is parsed, since a total row would otherwise be reported as an unreadable date.
        const std::string firstText = HeaderKey(*first);
        if (firstText.starts_with("합계") || firstText.starts_with("소계") ||
            firstText.starts_with("총")) {
            row.what = StatementRow::What::Total;
            rows.push_back(row);
            continue;
        }

        std::string dateText(
            Cell(cells, r, HasColumn(r, Role::DateTime) ? Role::DateTime : Role::Date));
        // Joined into one text so that ParseStatementDate checks both. An empty time cell leaves
        // only a trailing blank, which is trimmed, and the time stays 00:00:00.
        if (HasColumn(r, Role::Time)) dateText += " " + std::string(Cell(cells, r, Role::Time));
        if (!ParseStatementDate(dateText, row)) {
            invalid("날짜를 읽을 수 없습니다: " + dateText);
            continue;
        }
        row.place = Cell(cells, r, Role::Place);
        row.memo = Cell(cells, r, Role::Memo);

        if (bank) {
            std::int64_t out = 0, in = 0;
            const std::string_view outText = Cell(cells, r, Role::Out);
            const std::string_view inText = Cell(cells, r, Role::In);
            if ((!outText.empty() && !ParseAmount(outText, out)) ||
                (!inText.empty() && !ParseAmount(inText, in))) {
                invalid("금액을 읽을 수 없습니다");
                continue;
            }
            // Exactly one side must be nonzero. A 0 counts like an empty cell, so "5,000" beside
            // "0" is a plain withdrawal or deposit.
            if ((out != 0) == (in != 0)) {
                invalid(out != 0 ? "입금과 출금이 한 줄에 모두 있습니다" : "금액이 없습니다");
                continue;
            }
            row.out = out != 0;
            // A negative amount in a column undoes the other way.
            const std::int64_t signed_ = out != 0 ? out : in;
            // A withdrawal cell of -5,000 becomes a deposit of 5,000; the stored amount stays
            // positive.
            if (signed_ < 0) row.out = !row.out;
            row.amount = signed_ < 0 ? -signed_ : signed_;
        } else {
            std::int64_t amount = 0;
            if (!ParseAmount(Cell(cells, r, Role::Amount), amount) || amount == 0) {
                invalid("금액을 읽을 수 없습니다");
                continue;
            }
            // On a card the sign marks a cancellation and is then removed; the cancellation column
            // below can set the flag but never clear it.
            row.cancelled = amount < 0;
            row.amount = amount < 0 ? -amount : amount;
            const std::string_view instalments = Cell(cells, r, Role::Instalments);
            if (!ParseInstalments(instalments, row.instalments)) {
                invalid("할부 개월을 읽을 수 없습니다: " + std::string(instalments));
                continue;
            }
            const std::string_view cancel = Cell(cells, r, Role::Cancelled);
            std::int64_t cancelAmount = 0;
            // The column may hold an amount or a word. "0" parses and leaves the flag alone; an
            // empty cell fails to parse and matches none of the words.
            if (ParseAmount(cancel, cancelAmount)) {
                if (cancelAmount != 0) row.cancelled = true;  // a 취소금액 column
            } else if (Contains(cancel, "취소") || cancel == "Y" || cancel == "y") {
                row.cancelled = true;
            }
            // 무이자 stands in the instalment cell or in a column of its own: the whole row.
            row.interestFree = std::any_of(cells.begin(), cells.end(), [](const std::string& c) {
                return Contains(c, "무이자");
            });
        }
        const std::string_view balance = Cell(cells, r, Role::Balance);
        // An empty balance cell leaves the optional unset, which differs from a balance of 0.
        // Negative balances keep their sign.
        if (HasColumn(r, Role::Balance) && !balance.empty()) {
            std::int64_t b = 0;
            if (!ParseAmount(balance, b)) {
                invalid("잔액을 읽을 수 없습니다");
                continue;
            }
            row.balance = b;
        }
        rows.push_back(row);
    }
    return rows;
}

}  // namespace kov::import
