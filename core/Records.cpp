/*
 * Pins the byte layout of the four ledger records at compile time and makes blank records to fill
 * in. The assertions run no code: a field moved, resized or added so that a pinned size or offset
 * changes stops the build before a file can be read or written wrongly. The Make functions zero a
 * record, then set its two tags.
 */
#include "core/Records.h"

#include <type_traits>

namespace kov {

// Copying a record byte for byte is defined only for trivially copyable types, and offsetof is
// dependable only for standard layout. A virtual function or a std::string member would break
// this.
static_assert(std::is_trivially_copyable_v<GrpRecord> && std::is_standard_layout_v<GrpRecord>);
static_assert(std::is_trivially_copyable_v<PbkRecord> && std::is_standard_layout_v<PbkRecord>);
static_assert(std::is_trivially_copyable_v<CrdRecord> && std::is_standard_layout_v<CrdRecord>);
static_assert(std::is_trivially_copyable_v<DatRecord> && std::is_standard_layout_v<DatRecord>);

static_assert(sizeof(GrpRecord) == 44);
static_assert(offsetof(GrpRecord, isExpense) == 4);
static_assert(offsetof(GrpRecord, name) == 8);
static_assert(offsetof(GrpRecord, endTag) == 40);

static_assert(sizeof(PbkRecord) == 60);
static_assert(offsetof(PbkRecord, name) == 4);
static_assert(offsetof(PbkRecord, balance) == 20);
static_assert(offsetof(PbkRecord, inTotal) == 24);
static_assert(offsetof(PbkRecord, reserved) == 28);
static_assert(offsetof(PbkRecord, endTag) == 56);

static_assert(sizeof(CrdRecord) == 220);
static_assert(offsetof(CrdRecord, name) == 4);
static_assert(offsetof(CrdRecord, cardType) == 20);
static_assert(offsetof(CrdRecord, payDay) == 24);
static_assert(offsetof(CrdRecord, company) == 26);
static_assert(offsetof(CrdRecord, grade) == 42);
static_assert(offsetof(CrdRecord, account) == 58);
static_assert(offsetof(CrdRecord, useFrom) == 78);
static_assert(offsetof(CrdRecord, cashFrom) == 79);
static_assert(offsetof(CrdRecord, useTo) == 80);
static_assert(offsetof(CrdRecord, cashTo) == 81);
static_assert(offsetof(CrdRecord, reserved) == 82);
static_assert(offsetof(CrdRecord, endTag) == 216);

// The memo's 33 units fill 82..147, so amount lands on a multiple of 4 without hidden padding. The
// counterpart covers 220..247, and the billing date read at 236 therefore begins at its ninth
// unit.
static_assert(sizeof(DatRecord) == 260);
static_assert(offsetof(DatRecord, year) == 4);
static_assert(offsetof(DatRecord, month) == 8);
static_assert(offsetof(DatRecord, day) == 12);
static_assert(offsetof(DatRecord, kind) == 16);
static_assert(offsetof(DatRecord, subKind) == 17);
static_assert(offsetof(DatRecord, category) == 18);
static_assert(offsetof(DatRecord, place) == 50);
static_assert(offsetof(DatRecord, memo) == 82);
static_assert(offsetof(DatRecord, amount) == 148);
static_assert(offsetof(DatRecord, reserved1) == 152);
static_assert(offsetof(DatRecord, instalment) == 160);
static_assert(offsetof(DatRecord, cardName) == 162);
static_assert(offsetof(DatRecord, cancelled) == 180);
static_assert(offsetof(DatRecord, billShift) == 181);
static_assert(offsetof(DatRecord, account) == 184);
static_assert(offsetof(DatRecord, toAccount) == 200);
static_assert(offsetof(DatRecord, fee) == 216);
static_assert(offsetof(DatRecord, counterpart) == 220);
static_assert(offsetof(DatRecord, settled) == 248);
static_assert(offsetof(DatRecord, medium) == 252);
static_assert(offsetof(DatRecord, endTag) == 253);

// Any nonzero isExpense is stored as 1. SetText keeps at most 15 units of the name, so a longer
// one is cut without notice.
GrpRecord MakeGrpRecord(std::int32_t isExpense, std::u16string_view name) {
    GrpRecord r{};
    SetTag(r.tag, "GRP");
    r.isExpense = isExpense ? 1 : 0;
    SetText(r.name, name);
    SetTag(r.endTag, "END");
    return r;
}

PbkRecord MakePbkRecord() {
    PbkRecord r{};
    SetTag(r.tag, "PBK");
    SetTag(r.endTag, "END");
    return r;
}

CrdRecord MakeCrdRecord() {
    CrdRecord r{};
    SetTag(r.tag, "CRD");
    SetTag(r.endTag, "END");
    return r;
}

DatRecord MakeDatRecord() {
    // The empty braces zero the reserved and padding bytes too, so no stray memory reaches the
    // file.
    DatRecord r{};
    SetTag(r.tag, "DAT");
    SetTag(r.endTag, "END");
    return r;
}

}  // namespace kov
