#pragma once
// The statement of one account or one credit card as an OFX 1.0.2 file (SGML, UTF-8, CURDEF
// KRW), for the programs that import statements: one transaction per entry that moved it, as
// the ledger computes it, a FITID per entry that stays the same from one export to the next
// (from what the entry is, not where it stands), and the closing balance.
#include <cstddef>
#include <optional>
#include <string>

#include "core/CLedgerApp.h"
#include "core/Format.h"

namespace kov {

struct OfxOptions {
    std::u16string account;  // an account's statement, or
    std::u16string card;     // a credit card's
    std::optional<Date> from;
    std::optional<Date> to;
    Date today;  // the server date of the file
};

class OfxExport {
public:
    static constexpr std::u16string_view kNoAccount = u"등록되지 않은 계좌입니다";
    static constexpr std::u16string_view kNoCard = u"등록되지 않은 카드입니다";
    static constexpr std::u16string_view kCheckCard =
        u"체크카드의 사용 내역은 연결 계좌의 명세서에 있습니다";

    // The file, or "" with why in error (an unknown account or card, a check card).
    static std::string Statement(const CLedgerApp& app, const OfxOptions& options,
                                 std::u16string& error, std::size_t* listed = nullptr);
    // text with &, < and > as entities.
    static std::string Escaped(std::string_view text);
};

}  // namespace kov
