// Statement layouts recognised by their header rows, and rows read by them.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "import/Delimited.h"
#include "import/Layouts.h"
#include "import/StatementRows.h"

namespace kov::import {
namespace {

// The reference points into the list BuiltinLayouts returns, and a later test compares its address
// with the layout Recognise found, so the list must be the same object at each call. An unknown
// name records a failure without stopping the test, and the first layout is returned only because
// a reference has to be.
const Layout& Builtin(const std::string& name) {
    for (const Layout& l : BuiltinLayouts()) {
        if (l.name == name) return l;
    }
    ADD_FAILURE() << "no layout " << name;
    return BuiltinLayouts().front();
}

// HeaderKey gives the form in which headers are compared: "거래 후 잔액(원)" loses both inner spaces and
// the unit at its end. Only the won unit goes; other text in brackets, such as "(이자)", is part of
// the name and stays.
TEST(LayoutsTest, HeaderKeysDropSpacesLineBreaksAndWon) {
    EXPECT_EQ(HeaderKey(" 출금액(원) "), "출금액");
    EXPECT_EQ(HeaderKey("이용\n일자"), "이용일자");
    EXPECT_EQ(HeaderKey("거래 후 잔액(원)"), "거래후잔액");
    EXPECT_EQ(HeaderKey("수수료(이자)"), "수수료(이자)");
    EXPECT_EQ(HeaderKey("(원)금액"), "(원)금액");  // only a trailing one
}

// Every built-in layout is found by its header as the issuer writes it (spaces, line breaks and
// "(원)" as shown), below title rows, and no other layout takes its place.
TEST(LayoutsTest, EachBuiltinHeaderFindsItsLayoutBelowTitleRows) {
    // The headers are kept raw, with their spaces, units and line breaks, because taking a
    // layout's own header from the table would leave the clean-up of real files untested.
    const std::map<std::string, std::vector<std::string>> written = {
        {"kb-bank",
         {"거래일시", "보낸분/받는분", "출금액(원)", "입금액(원)", "잔액(원)", "내 통장 표시",
          "적요", "처리점", "구분"}},
        {"shinhan-bank", {"거래일시", "적요", "입금액", "출금액", "내용", "잔액", "거래점명"}},
        {"woori-bank",
         {"No.", "거래일시", "적요", "기재내용", "지급(원)", "입금(원)", "거래후 잔액(원)",
          "취급점", "메모"}},
        {"hana-bank",
         {"거래일시", "적요", "의뢰인/수취인", "입금", "출금", "거래후잔액", "구분", "거래점"}},
        {"nh-bank",
         {"거래일자", "출금금액(원)", "입금금액(원)", "거래 후 잔액(원)", "거래내용",
          "거래기록사항", "거래점"}},
        {"kb-card",
         {"이용일자", "이용카드", "구분", "이용하신 가맹점", "이용금액", "할부개월", "회차", "원금",
          "수수료(이자)"}},
        {"samsung-card", {"이용일", "가맹점", "이용금액", "할부개월", "결제원금", "수수료"}},
        {"hyundai-card", {"이용일", "이용가맹점", "이용금액", "할부/회차", "결제원금"}},
        {"woori-card",
         {"이용\n일자", "승인번호", "이용카드", "이용가맹점\n(은행)명", "가맹점 주소", "연락처",
          "업종", "사업자번호", "매출\n구분", "할부\n개월", "승인금액", "부가세", "취소금액"}},
        {"shinhan-card", {"이용일자", "이용가맹점", "이용금액", "할부개월", "취소여부"}},
    };
    // With this count equal and each name looked up below, a layout added to the built-in list
    // fails here until its header is written above.
    ASSERT_EQ(written.size(), BuiltinLayouts().size());
    for (const auto& [name, header] : written) {
        SCOPED_TRACE(name);
        Sheet sheet;
        // Two title rows and an empty one come first, so the header is at index 3. headerRow
        // counts from 0, unlike StatementRow::row, which counts from 1.
        sheet.rows = {{"거래내역조회"}, {"계좌번호", "123-456"}, {}, header, {"1"}};
        const Recognised r = Recognise(sheet, BuiltinLayouts());
        ASSERT_NE(r.layout, nullptr);
        EXPECT_EQ(r.layout->name, name);
        EXPECT_EQ(r.headerRow, 3u);
        // The column list runs parallel to the layout's own columns, one place for each.
        EXPECT_EQ(r.column.size(), r.layout->columns.size());
    }
}

TEST(LayoutsTest, AHeaderOfNoLayoutAndAForcedLayout) {
    Sheet sheet;
    // A header that fits no layout gives a null layout, not the nearest match.
    sheet.rows = {{"날짜", "금액"}, {"2025-01-03", "100"}};
    EXPECT_EQ(Recognise(sheet, BuiltinLayouts()).layout, nullptr);
    // A layout given by name is the only one tried.
    sheet.rows = {{"이용일자", "이용가맹점", "이용금액", "할부개월", "취소여부"}};
    // The header fits shinhan-card, yet forcing kb-card gives null: a forced layout must still
    // match its header, and there is no falling back to the others.
    EXPECT_EQ(Recognise(sheet, BuiltinLayouts(), &Builtin("kb-card")).layout, nullptr);
    EXPECT_EQ(Recognise(sheet, BuiltinLayouts(), &Builtin("shinhan-card")).layout->name,
              "shinhan-card");
}

// The whole text has to be a date: one stray letter at the end refuses it. A two-digit year is
// taken as 20xx, so "25.01.03" is 2025, and a missing time or missing seconds read as 0. Days are
// checked against the calendar, so 29 February passes in 2024 and fails in 2025, and hour 24 is
// refused.
TEST(StatementRowsTest, Dates) {
    const struct {
        const char* text;
        bool ok;
        int y = 0, m = 0, d = 0, h = 0, min = 0, s = 0;
    } cases[] = {
        {"2025.01.03 12:34:56", true, 2025, 1, 3, 12, 34, 56},
        {"2025-01-03 12:34", true, 2025, 1, 3, 12, 34, 0},
        {"25.01.03", true, 2025, 1, 3, 0, 0, 0},
        {"20250103", true, 2025, 1, 3, 0, 0, 0},
        {"2025년 01월 03일", true, 2025, 1, 3, 0, 0, 0},
        {"2025/01/03", true, 2025, 1, 3, 0, 0, 0},
        {"2024.02.29", true, 2024, 2, 29, 0, 0, 0},
        {"2025.02.29", false},  // no such day
        {"2025.13.01", false},
        {"2025.01.03 24:00", false},
        {"2025.01.03 12", false},  // an hour without minutes
        {"합계", false},
        {"", false},
        {"2025.01.03x", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A new row for each case keeps the time of an earlier case from showing up in a date-only
        // one.
        StatementRow row;
        ASSERT_EQ(ParseStatementDate(c.text, row), c.ok);
        if (!c.ok) continue;
        // Comparing all six numbers as one vector makes a failure print the whole date and time.
        EXPECT_EQ(
            (std::vector<int>{row.year, row.month, row.day, row.hour, row.minute, row.second}),
            (std::vector<int>{c.y, c.m, c.d, c.h, c.min, c.s}));
    }
}

// An amount must stay within 2147483647, the largest signed 32-bit value, although it is held in
// 64 bits; one more is refused. The twenty-digit case would not fit 64 bits either, so the parser
// has to refuse it rather than wrap round. Both "-" and "△" make an amount negative, but a sign
// with no digits is no amount.
TEST(StatementRowsTest, AmountsAndInstalments) {
    const struct {
        const char* text;
        bool ok;
        std::int64_t amount;
    } amounts[] = {
        {"1,234", true, 1234},    {"5,600원", true, 5600},
        {"-5,600", true, -5600},  {"△5,600", true, -5600},
        {" 0 ", true, 0},         {"2147483647", true, 2147483647},
        {"2147483648", false, 0}, {"99999999999999999999", false, 0},
        {"12a", false, 0},        {"", false, 0},
        {"-", false, 0},
    };
    for (const auto& c : amounts) {
        SCOPED_TRACE(c.text);
        // 77 is expected by no case, so a parser that reports success without storing a value
        // fails the comparison below.
        std::int64_t amount = 77;
        ASSERT_EQ(ParseAmount(c.text, amount), c.ok);
        if (c.ok) {
            EXPECT_EQ(amount, c.amount);
        }
    }
    // An empty cell and "일시불" both mean a single payment, 1. In "3/1" the count is the number
    // before the slash, and "무이자" in front is passed over. Zero is refused, as is text left over
    // after "개월".
    const struct {
        const char* text;
        bool ok;
        int instalments;
    } instalments[] = {
        {"", true, 1},    {"일시불", true, 1},       {"3", true, 3},          {"3개월", true, 3},
        {"3/1", true, 3}, {"무이자 3개월", true, 3}, {"무이자 3/1", true, 3}, {"12", true, 12},
        {"0", false, 0},  {"세달", false, 0},        {"3개월분", false, 0},
    };
    for (const auto& c : instalments) {
        SCOPED_TRACE(c.text);
        int n = 77;
        ASSERT_EQ(ParseInstalments(c.text, n), c.ok);
        if (c.ok) {
            EXPECT_EQ(n, c.instalments);
        }
    }
}

// One row of a layout, its cells given by header text (the others empty).
Sheet OneRow(const std::vector<std::string>& header,
             const std::map<std::string, std::string>& cells) {
    Sheet sheet;
    sheet.rows.push_back(header);
    // The row is as wide as the header, so the column indexes found in the header are valid in it
    // too.
    std::vector<std::string> row(header.size());
    for (std::size_t i = 0; i < header.size(); ++i) {
        // The match is on the exact text of layout.header, so a case must write "이용하신가맹점" without
        // the space the issuer prints. A name that matches no header is ignored without a failure
        // and its cell stays empty.
        const auto it = cells.find(header[i]);
        if (it != cells.end()) row[i] = it->second;
    }
    sheet.rows.push_back(row);
    return sheet;
}

TEST(StatementRowsTest, RowsOfEachKindOfLayout) {
    using W = StatementRow::What;
    // Members left out keep the defaults below, so an Invalid, Total or Blank case stops after its
    // kind. The amount expected is never negative: on a card row a minus or "△" sets cancelled
    // instead, so "-5,600" gives 5600 and true. On a bank row, out tells a withdrawal from a
    // deposit, and a "0" in the other amount column counts as no amount.
    const struct {
        const char* name;
        const char* layout;
        std::map<std::string, std::string> cells;
        W what = W::Entry;
        bool out = false;
        std::int64_t amount = 0;
        int instalments = 1;
        bool interestFree = false, cancelled = false;
        std::string place = {}, memo = {};
        std::optional<std::int64_t> balance = std::nullopt;
    } cases[] = {
        {"kb-bank withdrawal",
         "kb-bank",
         {{"거래일시", "2025.01.03 12:34:56"},
          {"출금액", "5,600"},
          {"입금액", "0"},
          {"잔액", "94,400"},
          {"보낸분/받는분", "스타벅스"},
          {"적요", "체크카드"}},
         W::Entry,
         true,
         5600,
         1,
         false,
         false,
         "스타벅스",
         "체크카드",
         94400},
        {"shinhan-bank deposit",
         "shinhan-bank",
         {{"거래일시", "2025-01-03 12:34:56"},
          {"입금액", "3,000,000"},
          {"내용", "급여"},
          {"잔액", "3,100,000"}},
         W::Entry,
         false,
         3000000,
         1,
         false,
         false,
         "급여",
         "",
         3100000},
        {"nh-bank date only",
         "nh-bank",
         {{"거래일자", "2025/01/03"}, {"입금금액", "10"}},
         W::Entry,
         false,
         10,
         1,
         false,
         false,
         "",
         "",
         std::nullopt},
        {"bank row with both amounts",
         "shinhan-bank",
         {{"거래일시", "2025-01-03 12:34:56"}, {"입금액", "1"}, {"출금액", "2"}},
         W::Invalid},
        {"bank row with none", "shinhan-bank", {{"거래일시", "2025-01-03 12:34:56"}}, W::Invalid},
        {"a day that does not exist",
         "shinhan-bank",
         {{"거래일시", "2025-02-30 12:00:00"}, {"입금액", "1"}},
         W::Invalid},
        {"an amount past the range",
         "shinhan-bank",
         {{"거래일시", "2025-01-03 12:00:00"}, {"입금액", "3,000,000,000"}},
         W::Invalid},
        {"kb-card 3 months interest-free in 구분",
         "kb-card",
         {{"이용일자", "25.01.03"},
          {"구분", "무이자"},
          {"이용하신가맹점", "가전"},
          {"이용금액", "300,000"},
          {"할부개월", "3"}},
         W::Entry,
         false,
         300000,
         3,
         true,
         false,
         "가전"},
        {"kb-card cancelled in 구분",
         "kb-card",
         {{"이용일자", "25.01.03"}, {"구분", "취소"}, {"이용금액", "5,600"}},
         W::Entry,
         false,
         5600,
         1,
         false,
         true},
        {"samsung-card negative amount",
         "samsung-card",
         {{"이용일", "20250103"}, {"이용금액", "-5,600"}, {"할부개월", "일시불"}},
         W::Entry,
         false,
         5600,
         1,
         false,
         true},
        {"samsung-card total row",
         "samsung-card",
         {{"이용일", "합계"}, {"이용금액", "100,000"}},
         W::Total},
        {"hyundai-card △ and 3/1 interest-free",
         "hyundai-card",
         {{"이용일", "2025년 01월 03일"}, {"이용금액", "△9,000"}, {"할부/회차", "무이자 3/1"}},
         W::Entry,
         false,
         9000,
         3,
         true,
         true},
        {"woori-card 취소금액",
         "woori-card",
         {{"이용일자", "2025.01.03"},
          {"승인금액", "12,000"},
          {"할부개월", "3개월"},
          {"취소금액", "12,000"}},
         W::Entry,
         false,
         12000,
         3,
         false,
         true},
        {"woori-card not cancelled",
         "woori-card",
         {{"이용일자", "2025.01.03"}, {"승인금액", "12,000"}, {"취소금액", "0"}},
         W::Entry,
         false,
         12000,
         1,
         false,
         false},
        {"shinhan-card 취소여부 Y",
         "shinhan-card",
         {{"이용일자", "2025.01.03"}, {"이용금액", "5,600"}, {"취소여부", "Y"}},
         W::Entry,
         false,
         5600,
         1,
         false,
         true},
        {"card instalments unreadable",
         "shinhan-card",
         {{"이용일자", "2025.01.03"}, {"이용금액", "5,600"}, {"할부개월", "세달"}},
         W::Invalid},
        {"blank row", "shinhan-card", {}, W::Blank},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Layout& layout = Builtin(c.layout);
        const Sheet sheet = OneRow(layout.header, c.cells);
        // No layout is forced, so each case also shows that its header leads to its own layout
        // among all the built-in ones.
        const Recognised r = Recognise(sheet, BuiltinLayouts());
        // This compares addresses: the result must point at the element of the built-in list, not
        // at a copy.
        ASSERT_EQ(r.layout, &layout);
        const std::vector<StatementRow> rows = ReadStatementRows(sheet, r);
        ASSERT_EQ(rows.size(), 1u);
        const StatementRow& row = rows.front();
        // The header is record 1, so the only data row is 2.
        EXPECT_EQ(row.row, 2u);
        ASSERT_EQ(row.what, c.what) << row.reason;
        // An Invalid row is still returned, with its reason, and is not dropped from the list.
        if (c.what == W::Invalid) {
            EXPECT_NE(row.reason, "");
        }
        if (c.what != W::Entry) continue;
        EXPECT_EQ(row.out, c.out);
        EXPECT_EQ(row.amount, c.amount);
        EXPECT_EQ(row.instalments, c.instalments);
        EXPECT_EQ(row.interestFree, c.interestFree);
        EXPECT_EQ(row.cancelled, c.cancelled);
        EXPECT_EQ(row.place, c.place);
        EXPECT_EQ(row.memo, c.memo);
        EXPECT_EQ(row.balance, c.balance);
        // Every Entry case is dated 3 January 2025 in its issuer's own style, so one number serves
        // them all: 2025 * 10000 + 1 * 100 + 3. A new Entry case has to use that day.
        EXPECT_EQ(row.year * 10000 + row.month * 100 + row.day, 20250103);
    }
}

// Row numbers count records: a header cell with a line break does not shift them.
TEST(StatementRowsTest, RowNumbersCountRecordsOfTheFile) {
    const std::string text =
        "우리카드 이용내역\n\"이용\n일자\",승인번호,이용카드,\"이용가맹점\n(은행)명\",가맹점 "
        "주소,연락처,"
        "업종,사업자번호,\"매출\n구분\",\"할부\n개월\",승인금액,부가세,취소금액\n"
        "2025.01.03,1,,커피,,,,,,,\"5,600\",,0\n2025.01.03,2,,커피,,,,,,,\"5,600\",,0\n";
    // The title line holds neither a comma nor a tab, so reading this file also needs the comma as
    // the choice when nothing decides.
    const DelimitedResult read = ReadDelimited(text);
    ASSERT_EQ(read.error, "");
    const Recognised r = Recognise(read.sheet, BuiltinLayouts());
    ASSERT_NE(r.layout, nullptr);
    EXPECT_EQ(r.layout->name, "woori-card");
    const std::vector<StatementRow> rows = ReadStatementRows(read.sheet, r);
    // The size is asserted first because the checks below index both rows.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].row, 3u);
    EXPECT_EQ(rows[1].row, 4u);
    EXPECT_EQ(rows[1].place, "커피");
}

}  // namespace
}  // namespace kov::import
