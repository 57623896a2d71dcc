/*
 * Converts ledger entries to JSON objects and one JSON line back to an entry. EntryToJson builds a
 * document while WriteEntryJson streams the same keys in the same order, so the two have to change
 * together. Reading goes through EntryFromJson: limits on length and nesting, the parse, a check
 * of the keys against those EntryToJson writes, then the fields through a FieldReader and last the
 * rules that span several fields. Its result is the reason for a refusal, or an empty string when
 * the entry was taken.
 */
#include "cli/EntryJson.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <set>

#include "cli/CliSupport.h"
#include "core/BuiltinData.h"
#include "platform/Text.h"

namespace kov::cli {
namespace {

using nlohmann::json;

template <std::size_t N>
std::string Text(const char16_t (&field)[N]) {
    return platform::ToUtf8(GetText(field));
}

// The default bounds of FieldReader::Int, so that casting its result to a 32-bit field loses
// nothing.
constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();

// Takes the fields out of a parsed object one by one; the first fault found is kept.
class FieldReader {
public:
    // Keeps only a reference, so the parsed object must outlive the reader.
    explicit FieldReader(const json& object) : object_(object) {}

    bool ok() const { return reason_.empty(); }
    const std::string& reason() const { return reason_; }
    void Refuse(std::string reason) {
        // After the first fault Int returns 0 and Text leaves its field alone, so a run of reads
        // needs just one ok() check at its end.
        if (ok()) reason_ = std::move(reason);
    }

    // An integer in [min, max]; 0 when the key is missing.
    std::int64_t Int(const char* key, std::int64_t min = kInt32Min, std::int64_t max = kInt32Max) {
        const auto it = object_.find(key);
        // A missing key gives 0 without being held against min, so a caller that needs a value has
        // to check for it itself.
        if (!ok() || it == object_.end()) return 0;
        std::optional<std::int64_t> value;
        // The parser stores non-negative integers as unsigned, and is_number_integer is true for
        // those too, so this case comes first. A number such as 5.0 is a float and fails both
        // tests.
        if (it->is_number_unsigned()) {
            const std::uint64_t u = it->get<std::uint64_t>();
            // A number above the 64-bit signed maximum leaves value empty and is refused below as
            // out of range, instead of wrapping to a negative one.
            if (u <= std::uint64_t(std::numeric_limits<std::int64_t>::max())) value = u;
        } else if (it->is_number_integer()) {
            value = it->get<std::int64_t>();
        } else {
            Refuse(std::string("정수가 아닙니다: ") + key);
            return 0;
        }
        if (!value || *value < min || *value > max) {
            Refuse(std::string("범위를 벗어났습니다: ") + key + " (" + std::to_string(min) + "~" +
                   std::to_string(max) + ")");
            return 0;
        }
        return *value;
    }

    // A text that fits the field; empty when the key is missing.
    template <std::size_t N>
    void Text(const char* key, char16_t (&field)[N]) {
        const auto it = object_.find(key);
        if (!ok() || it == object_.end()) return;
        if (!it->is_string()) {
            Refuse(std::string("문자열이 아닙니다: ") + key);
            return;
        }
        const std::u16string text = platform::FromUtf8(it->get_ref<const std::string&>());
        // A zero inside the text would end it early in a zero-terminated field, so it is refused
        // rather than cut.
        if (text.find(u'\0') != std::u16string::npos) {
            Refuse(std::string("글자 U+0000은 쓸 수 없습니다: ") + key);
        } else if (!FitsField(field, text)) {
            Refuse(std::string("너무 깁니다: ") + key + " (" + std::to_string(N - 1) + "자 이하)");
        } else {
            SetText(field, text);
        }
    }

    bool Has(const char* key) const { return object_.contains(key); }

private:
    const json& object_;
    std::string reason_;
};

// The last subKind of each kind: cash income/expense, card 0, the six account kinds, the four
// loan kinds.
constexpr int kLastSubKind[] = {cash::kExpense, card::kPurchase, account::kKeptWithdrawal,
                                loan::kRepay};

const std::set<std::string>& Keys() {
    static const std::set<std::string> keys = [] {
        std::set<std::string> names;
        // Keys come from a fresh entry, so a key added to EntryToJson is accepted here at once,
        // and EntryFromJson must then read it as well. The document needs a name because items()
        // only refers to it.
        const nlohmann::ordered_json fresh = EntryToJson(MakeDatRecord());
        for (const auto& [key, value] : fresh.items()) names.insert(key);
        return names;
    }();
    return keys;
}

// An entry is one flat object; a few levels more still get the reason of the key they are in
// ("문자열이 아닙니다: memo"), anything deeper is refused before the parser builds it.
constexpr int kMaxNesting = 4;

// How deep the brackets outside strings go, stopping as soon as it passes kMaxNesting.
int Nesting(std::string_view line) {
    int depth = 0, deepest = 0;
    bool inString = false;
    // {"memo":["["]} has depth 2, as the bracket in the string does not count. Once deepest
    // reaches 5 the answer is settled and the rest of the line is not scanned.
    for (std::size_t i = 0; i < line.size() && deepest <= kMaxNesting; ++i) {
        const char c = line[i];
        if (inString) {
            if (c == '\\') {
                // Skips the escaped character, so that \" does not end the string.
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            deepest = std::max(deepest, ++depth);
        } else if (c == '}' || c == ']') {
            // An unmatched closing bracket can take depth below zero; such a line is not valid
            // JSON and the parser refuses it.
            --depth;
        }
    }
    return deepest;
}

}  // namespace

// Shared by EntryFromJson and the line reader of `add`, which gives this reason for a line it
// skipped without keeping it.
std::string OverlongLineReason() {
    return "줄이 너무 깁니다 (" + std::to_string(kMaxEntryLine) + "바이트 이하)";
}

nlohmann::ordered_json EntryToJson(const DatRecord& e) {
    // counterpart and the billing date share bytes: a card entry has only the date, every other
    // kind only the counterpart.
    const bool card = e.kind == kCard;
    // The values that do not apply are written as "" or 0 and not left out, so each entry has the
    // same keys; EntryFromJson takes these empty values back for either kind.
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

// Passes views of the text fields to the writer, without the document and the strings that
// EntryToJson builds.
void WriteEntryJson(JsonWriter& out, const DatRecord& e) {
    const bool card = e.kind == kCard;
    out.Object()
        .Field("year", e.year)
        .Field("month", e.month)
        .Field("day", e.day)
        .Field("kind", e.kind)
        .Field("subKind", e.subKind)
        .Field("category", FieldText(e.category))
        .Field("place", FieldText(e.place))
        .Field("memo", FieldText(e.memo))
        .Field("amount", e.amount)
        .Field("instalment", e.instalment)
        .Field("cardName", FieldText(e.cardName))
        .Field("cancelled", e.cancelled)
        .Field("billShift", e.billShift)
        .Field("account", FieldText(e.account))
        .Field("toAccount", FieldText(e.toAccount))
        .Field("fee", e.fee)
        .Field("counterpart", card ? std::u16string_view() : FieldText(e.counterpart))
        .Field("billYear", card ? e.billYear() : 0)
        .Field("billMonth", card ? e.billMonth() : 0)
        .Field("billDay", card ? e.billDay() : 0)
        .Field("settled", e.settled)
        .Field("medium", e.medium)
        .End();
}

// A refusal before the reset below leaves e as it was, while a later one leaves it partly filled,
// so e is to be used only when the returned reason is empty.
std::string EntryFromJson(std::string_view line, DatRecord& e) {
    if (line.size() > kMaxEntryLine) return OverlongLineReason();
    if (Nesting(line) > kMaxNesting) {
        return "JSON이 너무 깊게 중첩되어 있습니다 (내역은 평평한 객체 하나)";
    }
    // With exceptions off, a syntax error comes back as a discarded value, which is tested next.
    const json object = json::parse(line, nullptr, false);
    if (object.is_discarded()) return "JSON이 올바르지 않습니다";
    if (!object.is_object()) return "JSON 객체가 아닙니다";
    for (const auto& [key, value] : object.items()) {
        // Unknown keys are refused because a misspelt "ammount" would otherwise be dropped and the
        // amount silently become 0.
        if (!Keys().contains(key)) return "알 수 없는 키입니다: " + key;
    }

    e = MakeDatRecord();
    FieldReader r(object);
    e.year = std::int32_t(r.Int("year"));
    e.month = std::int32_t(r.Int("month"));
    e.day = std::int32_t(r.Int("day"));
    e.kind = std::uint8_t(r.Int("kind", 0, 3));
    // kind has to be read first, as it picks the largest subKind. Its own bound of 3 keeps the
    // index inside the four entries of kLastSubKind.
    e.subKind = std::uint8_t(r.Int("subKind", 0, r.ok() ? kLastSubKind[e.kind] : 0));
    r.Text("category", e.category);
    r.Text("place", e.place);
    r.Text("memo", e.memo);
    e.amount = std::int32_t(r.Int("amount"));
    e.instalment = std::uint8_t(r.Int("instalment", 0, 255));
    r.Text("cardName", e.cardName);
    e.cancelled = std::uint8_t(r.Int("cancelled", 0, 1));
    e.billShift = std::int8_t(r.Int("billShift", -2, 2));
    r.Text("account", e.account);
    r.Text("toAccount", e.toAccount);
    e.fee = std::int32_t(r.Int("fee"));
    e.settled = std::int32_t(r.Int("settled"));
    e.medium = std::uint8_t(r.Int("medium", loan::kByCash, loan::kInKind));
    // Checked before the rules below, so that a field with the wrong type is reported as such and
    // not as the 0 it was read as.
    if (!r.ok()) return r.reason();
    // The screens enter no amount or fee below 0 but one: the card payment's fee entry, a
    // withdrawal under "카드수수료", is negative when less was charged than computed.
    const bool cardFee =
        e.kind == kAccount && e.subKind == account::kWithdrawal && GetText(e.category) == kCardFee;
    if (e.amount < 0 && !cardFee) {
        return "음수입니다: amount (0 이상, 카드수수료 출금만 음수 가능)";
    }
    if (e.fee < 0) return "음수입니다: fee (0 이상)";
    // This makes the date required: a missing year, month or day was read as 0, which is no real
    // date.
    if (!IsRealDate(e.year, e.month, e.day)) {
        return "없는 날짜입니다: " + IsoDate(EntryDate(e)) + " (1970년 이후의 실제 날짜)";
    }

    // The billing date lies in the bytes of counterpart, so an entry has one or the other.
    const std::int64_t billYear = r.Int("billYear");
    const std::int64_t billMonth = r.Int("billMonth");
    const std::int64_t billDay = r.Int("billDay");
    if (!r.ok()) return r.reason();
    // Three zeros, or three missing keys, mean no billing date. A billYear of 2024 alone counts as
    // one, and a card entry is then refused for its month 0.
    const bool billed = billYear != 0 || billMonth != 0 || billDay != 0;
    if (e.kind == kCard) {
        // A card's counterpart never goes through r.Text, so its type is checked here, before
        // get_ref, which throws when the value is not a string.
        if (r.Has("counterpart") && !object.at("counterpart").is_string()) {
            return "문자열이 아닙니다: counterpart";
        }
        if (r.Has("counterpart") &&
            !object.at("counterpart").get_ref<const std::string&>().empty()) {
            return "카드 내역에는 counterpart를 쓸 수 없습니다 (billYear, billMonth, billDay와 "
                   "같은 자리)";
        }
        if (billed && !IsRealDate(billYear, billMonth, billDay)) {
            return "없는 결제일입니다: billYear, billMonth, billDay (모두 0이거나 실제 날짜)";
        }
        // Written even when all are 0. The range check in Int has already made these casts
        // lossless.
        e.setBillYear(std::int32_t(billYear));
        e.setBillMonth(std::int32_t(billMonth));
        e.setBillDay(std::int32_t(billDay));
    } else {
        if (billed) {
            return "카드 내역이 아니면 billYear, billMonth, billDay를 쓸 수 없습니다 "
                   "(counterpart와 같은 자리)";
        }
        // Read only in this branch, since for a card it would overwrite the billing date. It comes
        // after the last ok() check, hence one more.
        r.Text("counterpart", e.counterpart);
        if (!r.ok()) return r.reason();
    }
    return {};
}

}  // namespace kov::cli
