#pragma once
// A recognised sheet's rows read by their layout: dates, amounts and signs, instalments,
// 무이자 and cancellations, totals and blank rows told apart.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/Layouts.h"

namespace kov::import {

struct StatementRow {
    enum class What { Entry, Total, Blank, Invalid };
    std::size_t row = 0;  // 1-based record number in the sheet
    What what = What::Entry;
    std::string reason;  // why it is invalid
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    bool out = false;         // bank: a withdrawal (else a deposit)
    std::int64_t amount = 0;  // positive
    std::string place, memo;
    int instalments = 1;
    bool interestFree = false;
    bool cancelled = false;
    std::optional<std::int64_t> balance;  // the bank's own running balance
};

// "2025.01.03 12:34:56", "2025-01-03 12:34", "25.01.03", "20250103", "2025년 01월 03일",
// "2025/01/03": false when it is none of these or the day does not exist.
bool ParseStatementDate(std::string_view text, StatementRow& row);

// "1,234", "1,234원", "-5,600", "△5,600": false when not an amount or past the stored range
// (amounts are 32-bit in the ledger).
bool ParseAmount(std::string_view text, std::int64_t& amount);

// "" and 일시불: 1; "3", "3개월", "3/1", "무이자 3개월": 3. False when not such a text.
bool ParseInstalments(std::string_view text, int& instalments);

// The rows below the header, in file order.
std::vector<StatementRow> ReadStatementRows(const Sheet& sheet, const Recognised& recognised);

}  // namespace kov::import
