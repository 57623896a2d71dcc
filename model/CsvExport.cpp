/*
 * Builds the whole table in one string. Table writes the byte order mark and the header, then
 * passes the entries in range to AppendRow, which makes the cells of a row and joins them. Stored
 * texts go through Text, which converts to UTF-8 before Field decides on quoting; numbers and
 * dates are added as they are. Nothing is sorted, so rows keep the list's order.
 */
#include "model/CsvExport.h"

#include "core/Records.h"
#include "model/IsoDay.h"
#include "platform/Text.h"

namespace kov {
namespace {

std::string Text(std::u16string_view text) { return CsvExport::Field(platform::ToUtf8(text)); }

constexpr const char* kHeader =
    "date,kind,subKind,category,place,memo,amount,instalment,cardName,cancelled,billShift,"
    "account,toAccount,fee,counterpart,billDate,settled,medium\r\n";

void AppendRow(std::string& out, const DatRecord& e) {
    const bool card = e.kind == kCard;
    // A card entry's billing date and any other entry's counterpart share bytes: each row has
    // only the one its kind gives.
    const bool billed = card && (e.billYear() != 0 || e.billMonth() != 0 || e.billDay() != 0);
    // The cells must stay in the order of kHeader. One without a value is an empty string, so the
    // later columns do not shift. The instalment is the raw byte: three interest-free months print
    // as 131 (128 + 3).
    const std::string fields[] = {
        IsoDay(EntryDate(e)),
        std::to_string(e.kind),
        std::to_string(e.subKind),
        Text(FieldText(e.category)),
        Text(FieldText(e.place)),
        Text(FieldText(e.memo)),
        std::to_string(e.amount),
        std::to_string(e.instalment),
        Text(FieldText(e.cardName)),
        std::to_string(e.cancelled),
        std::to_string(e.billShift),
        Text(FieldText(e.account)),
        Text(FieldText(e.toAccount)),
        std::to_string(e.fee),
        card ? std::string() : Text(FieldText(e.counterpart)),
        billed ? IsoDay({e.billYear(), e.billMonth(), e.billDay()}) : std::string(),
        std::to_string(e.settled),
        std::to_string(e.medium),
    };
    bool first = true;
    for (const std::string& field : fields) {
        if (!first) out += ',';
        out += field;
        first = false;
    }
    out += "\r\n";
}

}  // namespace

std::string CsvExport::Field(std::string_view text) {
    const bool quoted = text.find_first_of(",\"\r\n") != std::string_view::npos ||
                        (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!quoted) return std::string(text);
    // A text a"b comes out as "a""b", and an empty text stays empty without quotes.
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + '"';
}

std::string CsvExport::Table(const EntryList& entries, const std::optional<Date>& from,
                             const std::optional<Date>& to, std::size_t* listed) {
    std::string out = "\xEF\xBB\xBF";
    out += kHeader;
    std::size_t rows = 0;
    for (const DatRecord& e : entries) {
        const Date date = EntryDate(e);
        // The list need not be in date order: an entry out of range is skipped and the scan goes
        // on.
        if ((from && date < *from) || (to && *to < date)) continue;
        AppendRow(out, e);
        ++rows;
    }
    if (listed) *listed = rows;
    return out;
}

}  // namespace kov
