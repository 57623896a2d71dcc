#pragma once
// The four fixed-size records of Money.Dat. They are at once the file format and the in-memory
// form: records are copied byte for byte into and out of the file, so every size and offset is
// pinned below. Integers are little-endian; text fields are UTF-16LE arrays ending in a 0 unit
// unless full.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace kov {

static_assert(std::endian::native == std::endian::little,
              "records are stored as they lie in memory, which must be little-endian");

using Tag = char[4];

inline bool TagIs(const Tag& tag, const char (&want)[4]) { return std::memcmp(tag, want, 4) == 0; }
inline void SetTag(Tag& tag, const char (&value)[4]) { std::memcpy(tag, value, 4); }

// A text field as it reads: the units up to the first 0 or to the end of the array. The view
// builds no string, for the walks that compare names over every entry of the ledger.
template <std::size_t N>
std::u16string_view FieldText(const char16_t (&field)[N]) {
    std::size_t n = 0;
    while (n < N && field[n] != 0) ++n;
    return std::u16string_view(field, n);
}

// Reads a text field into a string.
template <std::size_t N>
std::u16string GetText(const char16_t (&field)[N]) {
    return std::u16string(FieldText(field));
}

// Writes a text field: at most N-1 units, the rest 0.
template <std::size_t N>
void SetText(char16_t (&field)[N], std::u16string_view text) {
    const std::size_t n = text.size() < N - 1 ? text.size() : N - 1;
    std::memcpy(field, text.data(), n * sizeof(char16_t));
    std::memset(field + n, 0, (N - n) * sizeof(char16_t));
}

// True when text fits a field of N units without being cut.
template <std::size_t N>
constexpr bool FitsField(const char16_t (&)[N], std::u16string_view text) {
    return text.size() <= N - 1;
}

// A category (44 bytes).
struct GrpRecord {
    Tag tag;                 // "GRP"
    std::int32_t isExpense;  // 0 income, otherwise expense
    char16_t name[16];
    Tag endTag;  // "END"
};

// A bank account (60 bytes).
struct PbkRecord {
    Tag tag;  // "PBK"
    char16_t name[8];
    std::int32_t balance;
    std::int32_t inTotal;  // 1: counts in the total balance
    std::uint8_t reserved[28];
    Tag endTag;  // "END"
};

// A card (220 bytes).
struct CrdRecord {
    Tag tag;  // "CRD"
    char16_t name[8];
    std::int32_t cardType;  // 0 credit, 1 check
    std::uint8_t payDay;    // 1..30, 30 = month end
    std::uint8_t padding1;
    char16_t company[8];
    char16_t grade[8];
    char16_t account[10];
    std::uint8_t useFrom;
    std::uint8_t cashFrom;
    std::uint8_t useTo;
    std::uint8_t cashTo;
    std::uint8_t reserved[134];
    Tag endTag;  // "END"
};

enum EntryKind : std::uint8_t { kCash = 0, kCard = 1, kAccount = 2, kLoan = 3 };

// The values of subKind per kind, and of medium, as stored.
namespace cash {
inline constexpr std::uint8_t kIncome = 0;
inline constexpr std::uint8_t kExpense = 1;
}  // namespace cash
namespace card {
inline constexpr std::uint8_t kPurchase = 0;  // a card entry's only subKind
}  // namespace card
namespace account {
inline constexpr std::uint8_t kDeposit = 0;
inline constexpr std::uint8_t kWithdrawal = 1;
inline constexpr std::uint8_t kTransfer = 2;
inline constexpr std::uint8_t kReset = 3;  // the balance is set to the amount
// Accepted in files: adding one moves nothing; taking it out reverses a deposit (4) or a
// withdrawal (5).
inline constexpr std::uint8_t kKeptDeposit = 4;
inline constexpr std::uint8_t kKeptWithdrawal = 5;
}  // namespace account
namespace loan {
inline constexpr std::uint8_t kLend = 0;     // money given
inline constexpr std::uint8_t kBorrow = 1;   // money received
inline constexpr std::uint8_t kCollect = 2;  // lent money comes back
inline constexpr std::uint8_t kRepay = 3;    // borrowed money is paid back
// medium
inline constexpr std::uint8_t kByCash = 0;
inline constexpr std::uint8_t kByAccount = 1;
inline constexpr std::uint8_t kInKind = 2;
}  // namespace loan

// An entry (260 bytes). Its end tag stands at 253, inside the record. The card billing date
// (billYear/Month/Day at 236..247) shares bytes with the tail of counterpart, which only loan
// entries use, so it is reached through accessors.
struct DatRecord {
    Tag tag;  // "DAT"
    std::int32_t year;
    std::int32_t month;
    std::int32_t day;
    std::uint8_t kind;
    std::uint8_t subKind;
    char16_t category[16];
    char16_t place[16];
    char16_t memo[33];
    std::int32_t amount;
    std::uint8_t reserved1[8];
    std::uint8_t instalment;  // card: bits 0..6 months (1 lump sum), bit 7 interest-free
    std::uint8_t padding1;
    char16_t cardName[9];
    std::uint8_t cancelled;
    std::int8_t billShift;  // -2..+2
    std::uint8_t padding2[2];
    char16_t account[8];
    char16_t toAccount[8];
    std::int32_t fee;
    char16_t counterpart[14];
    std::int32_t settled;
    std::uint8_t medium;  // loan: 0 cash, 1 account, 2 in kind
    Tag endTag;           // "END"
    std::uint8_t padding3[3];

    std::int32_t billYear() const { return BillField(0); }
    std::int32_t billMonth() const { return BillField(1); }
    std::int32_t billDay() const { return BillField(2); }
    void setBillYear(std::int32_t v) { SetBillField(0, v); }
    void setBillMonth(std::int32_t v) { SetBillField(1, v); }
    void setBillDay(std::int32_t v) { SetBillField(2, v); }

private:
    static constexpr std::size_t kBillOffset = 236;
    std::int32_t BillField(int i) const {
        std::int32_t v;
        std::memcpy(&v, reinterpret_cast<const std::uint8_t*>(this) + kBillOffset + 4 * i, 4);
        return v;
    }
    void SetBillField(int i, std::int32_t v) {
        std::memcpy(reinterpret_cast<std::uint8_t*>(this) + kBillOffset + 4 * i, &v, 4);
    }
};

// Fresh records: tags set, everything else 0.
GrpRecord MakeGrpRecord(std::int32_t isExpense, std::u16string_view name);
PbkRecord MakePbkRecord();
CrdRecord MakeCrdRecord();
DatRecord MakeDatRecord();

}  // namespace kov
