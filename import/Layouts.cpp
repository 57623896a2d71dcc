/*
 * Recognises which bank or card statement a sheet is by looking for a row that holds a known set
 * of column titles. Sheet cells are reduced to keys by HeaderKey before they are compared with a
 * layout's titles. The result points at the matching layout and maps its roles to column indexes
 * in that row. The built-in layouts are one table built on first use and shared by later callers.
 */
#include "import/Layouts.h"

#include <algorithm>

namespace kov::import {
namespace {

Layout Bank(std::string name, std::vector<std::string> header, std::map<Role, std::string> cols,
            bool newestFirst) {
    return {std::move(name), StatementKind::Bank, std::move(header), std::move(cols), newestFirst};
}
Layout Card(std::string name, std::vector<std::string> header, std::map<Role, std::string> cols,
            bool newestFirst) {
    return {std::move(name), StatementKind::Card, std::move(header), std::move(cols), newestFirst};
}

bool IsSpace(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

// Drops spaces anywhere in the cell, then one trailing won mark, so "이용 금액 (원)" and "이용금액" give
// the same key. The mark is tested last because spaces inside or after it would otherwise hide it.
std::string HeaderKey(std::string_view cell) {
    std::string key;
    for (std::size_t i = 0; i < cell.size(); ++i) {
        const auto c = static_cast<unsigned char>(cell[i]);
        if (IsSpace(c)) continue;
        if (cell.substr(i).starts_with("\xC2\xA0")) {  // a no-break space
            // The loop's own increment skips the second byte; the three-byte space below needs two
            // extra steps for the same reason.
            ++i;
            continue;
        }
        if (cell.substr(i).starts_with("\xE3\x80\x80")) {  // an ideographic space
            i += 2;
            continue;
        }
        key += char(c);
    }
    constexpr std::string_view won = "(원)";
    if (key.ends_with(won)) key.resize(key.size() - won.size());
    return key;
}

// Header titles must be written as HeaderKey returns them, without spaces or a trailing "(원)",
// because Recognise compares them as they stand; only the column texts are normalised there. The
// table is static, so pointers to its layouts stay valid after the call.
const std::vector<Layout>& BuiltinLayouts() {
    using R = Role;
    static const std::vector<Layout> layouts = {
        Bank("kb-bank",
             {"거래일시", "보낸분/받는분", "출금액", "입금액", "잔액", "내통장표시", "적요",
              "처리점", "구분"},
             {{R::DateTime, "거래일시"},
              {R::Place, "보낸분/받는분"},
              {R::Out, "출금액"},
              {R::In, "입금액"},
              {R::Balance, "잔액"},
              {R::Memo, "적요"}},
             true),
        Bank("shinhan-bank", {"거래일시", "적요", "입금액", "출금액", "내용", "잔액", "거래점명"},
             {{R::DateTime, "거래일시"},
              {R::Memo, "적요"},
              {R::In, "입금액"},
              {R::Out, "출금액"},
              {R::Place, "내용"},
              {R::Balance, "잔액"}},
             false),
        Bank(
            "woori-bank",
            {"No.", "거래일시", "적요", "기재내용", "지급", "입금", "거래후잔액", "취급점", "메모"},
            {{R::DateTime, "거래일시"},
             {R::Memo, "적요"},
             {R::Place, "기재내용"},
             {R::Out, "지급"},
             {R::In, "입금"},
             {R::Balance, "거래후잔액"}},
            true),
        Bank("hana-bank",
             {"거래일시", "적요", "의뢰인/수취인", "입금", "출금", "거래후잔액", "구분", "거래점"},
             {{R::DateTime, "거래일시"},
              {R::Memo, "적요"},
              {R::Place, "의뢰인/수취인"},
              {R::In, "입금"},
              {R::Out, "출금"},
              {R::Balance, "거래후잔액"}},
             true),
        Bank("nh-bank",
             {"거래일자", "출금금액", "입금금액", "거래후잔액", "거래내용", "거래기록사항",
              "거래점"},
             {{R::Date, "거래일자"},
              {R::Out, "출금금액"},
              {R::In, "입금금액"},
              {R::Balance, "거래후잔액"},
              {R::Place, "거래내용"},
              {R::Memo, "거래기록사항"}},
             false),
        Card("kb-card",
             {"이용일자", "이용카드", "구분", "이용하신가맹점", "이용금액", "할부개월", "회차",
              "원금", "수수료(이자)"},
             {{R::Date, "이용일자"},
              {R::Cancelled, "구분"},
              {R::Place, "이용하신가맹점"},
              {R::Amount, "이용금액"},
              {R::Instalments, "할부개월"}},
             true),
        Card("samsung-card", {"이용일", "가맹점", "이용금액", "할부개월", "결제원금", "수수료"},
             {{R::Date, "이용일"},
              {R::Place, "가맹점"},
              {R::Amount, "이용금액"},
              {R::Instalments, "할부개월"}},
             false),
        Card("hyundai-card", {"이용일", "이용가맹점", "이용금액", "할부/회차", "결제원금"},
             {{R::Date, "이용일"},
              {R::Place, "이용가맹점"},
              {R::Amount, "이용금액"},
              {R::Instalments, "할부/회차"}},
             true),
        Card("woori-card",
             {"이용일자", "승인번호", "이용카드", "이용가맹점(은행)명", "가맹점주소", "연락처",
              "업종", "사업자번호", "매출구분", "할부개월", "승인금액", "부가세", "취소금액"},
             {{R::Date, "이용일자"},
              {R::Place, "이용가맹점(은행)명"},
              {R::Amount, "승인금액"},
              {R::Instalments, "할부개월"},
              {R::Cancelled, "취소금액"}},
             true),
        Card("shinhan-card", {"이용일자", "이용가맹점", "이용금액", "할부개월", "취소여부"},
             {{R::Date, "이용일자"},
              {R::Place, "이용가맹점"},
              {R::Amount, "이용금액"},
              {R::Instalments, "할부개월"},
              {R::Cancelled, "취소여부"}},
             true),
    };
    return layouts;
}

// Takes the first row that fits a layout, so title lines above the header are passed over. Column
// order is free and extra columns do no harm, but each header title must be present. With forced
// set, the list is ignored. The result keeps a pointer to the layout, so the list or the forced
// layout must outlive it.
Recognised Recognise(const Sheet& sheet, const std::vector<Layout>& layouts, const Layout* forced) {
    for (std::size_t r = 0; r < sheet.rows.size(); ++r) {
        std::vector<std::string> keys;
        for (const std::string& cell : sheet.rows[r]) keys.push_back(HeaderKey(cell));
        Recognised best;
        const auto tryLayout = [&](const Layout& layout) {
            // An empty header has no title that could be missing, so it would match the first row
            // of a sheet.
            if (layout.header.empty()) return;
            for (const std::string& h : layout.header) {
                if (std::find(keys.begin(), keys.end(), h) == keys.end()) return;
            }
            // The longest header wins, since a short one may be contained in a longer one: if
            // titles of 5 and 7 columns both fit, the 7 is kept. On equal length the earlier
            // layout stays.
            if (best.layout && best.layout->header.size() >= layout.header.size()) return;
            Recognised found{&layout, r, {}};
            for (const auto& [role, text] : layout.columns) {
                // With a repeated title, the leftmost column is taken.
                const auto it = std::find(keys.begin(), keys.end(), HeaderKey(text));
                // Leaving here discards only found, so an earlier match in best survives.
                if (it == keys.end()) return;  // a role whose column the row lacks
                found.column[role] = std::size_t(it - keys.begin());
            }
            best = std::move(found);
        };
        if (forced) {
            tryLayout(*forced);
        } else {
            for (const Layout& layout : layouts) tryLayout(layout);
        }
        if (best.layout) return best;
    }
    // No row matched, or the sheet is empty: the result carries no layout, which callers must test
    // before using its columns.
    return {};
}

}  // namespace kov::import
