#include "cli/EntryJson.h"

#include "platform/Text.h"

namespace kov::cli {
namespace {

template <std::size_t N>
std::string Text(const char16_t (&field)[N]) {
    return platform::ToUtf8(GetText(field));
}

}  // namespace

nlohmann::ordered_json EntryToJson(const DatRecord& e) {
    // counterpart and the billing date share bytes: a card entry has only the date, every other
    // kind only the counterpart.
    const bool card = e.kind == kCard;
    return nlohmann::ordered_json{
        {"year", e.year},
        {"month", e.month},
        {"day", e.day},
        {"kind", e.kind},
        {"subKind", e.subKind},
        {"category", Text(e.category)},
        {"place", Text(e.place)},
        {"memo", Text(e.memo)},
        {"amount", e.amount},
        {"instalment", e.instalment},
        {"cardName", Text(e.cardName)},
        {"cancelled", e.cancelled},
        {"billShift", e.billShift},
        {"account", Text(e.account)},
        {"toAccount", Text(e.toAccount)},
        {"fee", e.fee},
        {"counterpart", card ? std::string() : Text(e.counterpart)},
        {"billYear", card ? e.billYear() : 0},
        {"billMonth", card ? e.billMonth() : 0},
        {"billDay", card ? e.billDay() : 0},
        {"settled", e.settled},
        {"medium", e.medium},
    };
}

}  // namespace kov::cli
