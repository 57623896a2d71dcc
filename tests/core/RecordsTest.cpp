/*
 * Pins the byte layout of the ledger's fixed-size records and the text helpers that fill their
 * UTF-16 fields, because the data file holds these structs byte for byte. Records are filled
 * through fields and setters, viewed as raw bytes by BytesOf, and compared with offsets and values
 * written out by hand, so a field that moves, widens or spills fails here before it can misread a
 * stored ledger. The layout, tag and text checks work in memory; the last test sends records
 * through the file writer and reader and expects the same bytes back. The expected values assume
 * little-endian storage.
 */
#include "core/Records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/DataFile.h"
#include "support/TestSupport.h"

namespace kov {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies the whole object representation, padding included, so comparisons also see bytes that
// belong to no field. Record must be trivially copyable.
template <typename Record>
Bytes BytesOf(const Record& r) {
    Bytes b(sizeof r);
    std::memcpy(b.data(), &r, sizeof r);
    return b;
}

// Where each field's bytes stand in a record whose fields were all set: every byte that no
// row names must still be 0, so a field that spills or moves shows.
struct LayoutCase {
    const char* name;
    // A reference, not a copy: the check loop finds a record's rows by comparing this address, so
    // the Bytes must outlive the table.
    const Bytes& record;
    std::size_t offset;
    Bytes expected;
};

TEST(RecordsTest, FieldsStandAtTheirFileOffsets) {
    GrpRecord g{};
    SetTag(g.tag, "GRP");
    // Four different bytes, so the row at offset 4 shows their order: the low byte 4 comes first.
    g.isExpense = 0x01020304;
    SetText(g.name, u"\u4142");
    SetTag(g.endTag, "END");

    PbkRecord p{};
    SetTag(p.tag, "PBK");
    SetText(p.name, u"A");
    // A negative value fills all four bytes (fe ff ff ff), which shows the field's full width.
    p.balance = -2;
    p.inTotal = 1;
    SetTag(p.endTag, "END");

    CrdRecord c{};
    SetTag(c.tag, "CRD");
    SetText(c.name, u"A");
    c.cardType = 1;
    c.payDay = 30;
    SetText(c.company, u"B");
    SetText(c.grade, u"C");
    SetText(c.account, u"D");
    // Four distinct values, so two swapped fields show. In the record, cashFrom stands between
    // useFrom and useTo.
    c.useFrom = 1;
    c.cashFrom = 2;
    c.useTo = 3;
    c.cashTo = 4;
    SetTag(c.endTag, "END");

    DatRecord d{};
    SetTag(d.tag, "DAT");
    d.year = 2006;
    d.month = 5;
    d.day = 17;
    d.kind = kLoan;
    d.subKind = 1;
    SetText(d.category, u"A");
    SetText(d.place, u"B");
    SetText(d.memo, u"C");
    d.amount = 0x11223344;
    d.instalment = 0x83;
    SetText(d.cardName, u"D");
    d.cancelled = 1;
    d.billShift = -2;
    SetText(d.account, u"E");
    SetText(d.toAccount, u"F");
    d.fee = 500;
    SetText(d.counterpart, u"G");
    d.settled = 1;
    d.medium = 2;
    SetTag(d.endTag, "END");

    // The billing date shares bytes with counterpart, so it goes into a record of its own.
    DatRecord bill{};
    bill.setBillYear(2006);
    bill.setBillMonth(6);
    bill.setBillDay(25);

    const Bytes grp = BytesOf(g), pbk = BytesOf(p), crd = BytesOf(c), dat = BytesOf(d),
                billed = BytesOf(bill);
    // The sizes are asserted first because the slices below are cut from these vectors without a
    // bounds check.
    ASSERT_EQ(grp.size(), 44u);
    ASSERT_EQ(pbk.size(), 60u);
    ASSERT_EQ(crd.size(), 220u);
    ASSERT_EQ(dat.size(), 260u);

    // Numbers stand low byte first: the year 2006 is 0x07d6, hence d6 07 00 00, and the fee 500 is
    // 0x01f4, hence f4 01 00 00.
    const LayoutCase cases[] = {
        {"GrpRecord.tag", grp, 0, {'G', 'R', 'P', 0}},
        {"GrpRecord.isExpense", grp, 4, {4, 3, 2, 1}},
        {"GrpRecord.name", grp, 8, {0x42, 0x41}},
        {"GrpRecord.endTag", grp, 40, {'E', 'N', 'D', 0}},
        {"PbkRecord.tag", pbk, 0, {'P', 'B', 'K', 0}},
        {"PbkRecord.name", pbk, 4, {'A', 0}},
        {"PbkRecord.balance", pbk, 20, {0xfe, 0xff, 0xff, 0xff}},
        {"PbkRecord.inTotal", pbk, 24, {1, 0, 0, 0}},
        {"PbkRecord.endTag", pbk, 56, {'E', 'N', 'D', 0}},
        {"CrdRecord.tag", crd, 0, {'C', 'R', 'D', 0}},
        {"CrdRecord.name", crd, 4, {'A', 0}},
        {"CrdRecord.cardType", crd, 20, {1, 0, 0, 0}},
        {"CrdRecord.payDay", crd, 24, {30}},
        {"CrdRecord.company", crd, 26, {'B', 0}},
        {"CrdRecord.grade", crd, 42, {'C', 0}},
        {"CrdRecord.account", crd, 58, {'D', 0}},
        {"CrdRecord.useFrom, cashFrom, useTo, cashTo", crd, 78, {1, 2, 3, 4}},
        {"CrdRecord.endTag", crd, 216, {'E', 'N', 'D', 0}},
        {"DatRecord.tag", dat, 0, {'D', 'A', 'T', 0}},
        {"DatRecord.year, month, day", dat, 4, {0xd6, 0x07, 0, 0, 5, 0, 0, 0, 17, 0, 0, 0}},
        {"DatRecord.kind, subKind", dat, 16, {3, 1}},
        {"DatRecord.category", dat, 18, {'A', 0}},
        {"DatRecord.place", dat, 50, {'B', 0}},
        {"DatRecord.memo", dat, 82, {'C', 0}},
        {"DatRecord.amount", dat, 148, {0x44, 0x33, 0x22, 0x11}},
        {"DatRecord.instalment", dat, 160, {0x83}},
        {"DatRecord.cardName", dat, 162, {'D', 0}},
        {"DatRecord.cancelled, billShift", dat, 180, {1, 0xfe}},
        {"DatRecord.account", dat, 184, {'E', 0}},
        {"DatRecord.toAccount", dat, 200, {'F', 0}},
        {"DatRecord.fee", dat, 216, {0xf4, 0x01, 0, 0}},
        {"DatRecord.counterpart", dat, 220, {'G', 0}},
        {"DatRecord.settled", dat, 248, {1, 0, 0, 0}},
        {"DatRecord.medium", dat, 252, {2}},
        {"DatRecord.endTag, inside the record", dat, 253, {'E', 'N', 'D', 0}},
        {"DatRecord.billYear, billMonth, billDay",
         billed,
         236,
         {0xd6, 0x07, 0, 0, 6, 0, 0, 0, 25, 0, 0, 0}},
    };
    // Each record gets an expected image of zeros into which only its own rows are copied. The
    // slice check names the field that is wrong; the whole comparison after it catches set bytes
    // that no row covers.
    for (const Bytes* record : {&grp, &pbk, &crd, &dat, &billed}) {
        Bytes expected(record->size(), 0);
        for (const LayoutCase& row : cases) {
            if (&row.record != record) continue;
            std::copy(row.expected.begin(), row.expected.end(), expected.begin() + row.offset);
            EXPECT_EQ(Bytes(record->begin() + row.offset,
                            record->begin() + row.offset + row.expected.size()),
                      row.expected)
                << row.name;
        }
        EXPECT_EQ(*record, expected) << "a byte outside the named fields is set";
    }
}

// The end tag starts at 253 and takes four bytes, so the last three of the 260 bytes must be zero
// as well.
TEST(RecordsTest, FreshRecordsCarryBothTagsAndNothingElse) {
    const DatRecord e = MakeDatRecord();
    const Bytes bytes = BytesOf(e);
    Bytes expected(260, 0);
    // Four bytes are copied, so the literal's closing 0 is part of the tag.
    std::memcpy(expected.data(), "DAT", 4);
    std::memcpy(expected.data() + 253, "END", 4);
    EXPECT_EQ(bytes, expected);
    EXPECT_TRUE(TagIs(e.tag, "DAT"));
    EXPECT_FALSE(TagIs(e.tag, "DAX"));

    // Any non-zero isExpense is stored as 1.
    EXPECT_EQ(MakeGrpRecord(7, u"x").isExpense, 1);
    EXPECT_EQ(MakeGrpRecord(0, u"x").isExpense, 0);
}

// The counterpart text starts at byte 220 and the billing year at 236, which is 16 bytes or 8
// units further on. Writing either one therefore changes the other, and a record can hold only a
// short counterpart beside a billing date.
TEST(RecordsTest, BillDateSharesTheTailOfCounterpart) {
    DatRecord e = MakeDatRecord();
    // Units 8 and 9 of counterpart are the bytes of billYear, 10 and 11 of billMonth.
    SetText(e.counterpart, u"abcdefgh\u0002\u0001\u0004\u0003m");
    // The lower unit is the low half: unit 8 is 0x0002 and unit 9 is 0x0001, which read together
    // give 0x00010002.
    EXPECT_EQ(e.billYear(), 0x00010002);
    EXPECT_EQ(e.billMonth(), 0x00030004);

    // The low half 0x58 replaces the 'm' in unit 12 and 0x59 lands in unit 13, directly before
    // settled at byte 248. The text now ends without a 0 unit, and GetText must stop at the
    // field's width.
    e.setBillDay(0x00590058);  // units 12 and 13: 'X', 'Y'
    EXPECT_EQ(GetText(e.counterpart), u"abcdefgh\u0002\u0001\u0004\u0003XY");
    e.setBillYear(0);  // a 0 unit ends the text early
    EXPECT_EQ(GetText(e.counterpart), u"abcdefgh");
}

// Sets texts around the field's width into a field first filled with 0xFFFF units and checks
// the cut and the zero fill.
template <std::size_t N>
void ExpectCutAndZeroFilled(char16_t (&field)[N]) {
    // Must hold at least N + 5 units for the widest field tested: substr would otherwise return
    // less than length, and the checks below would compare against the wrong number.
    const std::u16string source =
        u"가나다라마바사아자차카타파하거너더러머버서어저처커터퍼허고노도로모보소오조초코토포호";
    // Empty, one unit, the longest text that fits, one unit too many, and well past the end. For a
    // field of 8 units these are 0, 1, 7, 8 and 13.
    for (std::size_t length : {std::size_t(0), std::size_t(1), N - 1, N, N + 5}) {
        SCOPED_TRACE("width " + std::to_string(N) + ", length " + std::to_string(length));
        const std::u16string text = source.substr(0, length);
        // With a zeroed field, a SetText that forgot to clear the rest would go unnoticed.
        for (char16_t& unit : field) unit = 0xffff;
        SetText(field, text);
        // The last unit is kept for the 0. With 8 units, a text of 13 is cut to 7 and unit 7 is
        // zero.
        const std::size_t kept = std::min(length, N - 1);
        EXPECT_EQ(std::u16string(field, kept), text.substr(0, kept));
        for (std::size_t i = kept; i < N; ++i) EXPECT_EQ(field[i], 0) << "unit " << i;
        EXPECT_EQ(GetText(field), text.substr(0, kept));
        // FitsField must agree with the cut: true exactly when SetText loses nothing.
        EXPECT_EQ(FitsField(field, text), length <= N - 1);
    }
}

TEST(RecordsTest, SetTextCutsToOneUnitLessThanTheFieldAndZeroFills) {
    GrpRecord g{};
    PbkRecord p{};
    CrdRecord c{};
    DatRecord d{};
    ExpectCutAndZeroFilled(g.name);
    ExpectCutAndZeroFilled(p.name);
    ExpectCutAndZeroFilled(c.account);
    ExpectCutAndZeroFilled(d.category);
    ExpectCutAndZeroFilled(d.memo);
    ExpectCutAndZeroFilled(d.cardName);
    ExpectCutAndZeroFilled(d.counterpart);
}

TEST(RecordsTest, GetTextReadsAFullFieldWithoutTerminator) {
    PbkRecord p{};
    const std::u16string full = u"가나다라마바사아";  // 8 units, no room for a 0
    // Copied in directly, because SetText would cut the text to 7 units and leave a terminator.
    std::memcpy(p.name, full.data(), sizeof p.name);
    // The balance follows the name directly, so a read past the field would add an 'A' to the
    // text.
    p.balance = 0x41;  // the next field must not be read as text
    EXPECT_EQ(GetText(p.name), full);

    p.name[3] = 0;
    EXPECT_EQ(GetText(p.name), u"가나다");
}

TEST(RecordsTest, RecordsGoThroughAFileByteForByte) {
    // Every byte set, padding and reserved bytes included, which the reader must keep.
    auto fill = [](auto& r, std::uint8_t seed) {
        // The step of 7 is odd, so the pattern repeats only after 256 bytes, and bytes shifted
        // within a record would not match. The seeds keep the three records different.
        auto* b = reinterpret_cast<std::uint8_t*>(&r);
        for (std::size_t i = 0; i < sizeof r; ++i) b[i] = std::uint8_t(seed + i * 7);
    };
    LedgerCollections ledger;
    // Each collection gets a single element, so these references stay valid for the comparisons at
    // the end.
    PbkRecord& p = ledger.accounts.emplace_back();
    fill(p, 1);
    // The tags go in after the fill, which has overwritten them.
    SetTag(p.tag, "PBK");
    SetTag(p.endTag, "END");
    CrdRecord& c = ledger.cards.emplace_back();
    fill(c, 2);
    SetTag(c.tag, "CRD");
    SetTag(c.endTag, "END");
    DatRecord& d = ledger.entries.emplace_back();
    fill(d, 3);
    SetTag(d.tag, "DAT");
    SetTag(d.endTag, "END");

    test::TempDir tmp;
    const auto file = tmp / "Money.Dat";
    ASSERT_TRUE(WriteLedgerFile(file, ledger));

    // The file is the records one after another, accounts, then cards, then entries, with nothing
    // between or around them: 60 + 220 + 260 bytes here.
    Bytes expected = BytesOf(p);
    for (const Bytes& more : {BytesOf(c), BytesOf(d)}) {
        expected.insert(expected.end(), more.begin(), more.end());
    }
    EXPECT_EQ(test::ReadBytes(file), expected);

    LedgerCollections back;
    ASSERT_EQ(ReadLedgerFile(file, back), 0);
    // The counts are asserted because front() on an empty collection is undefined.
    ASSERT_EQ(back.accounts.size(), 1u);
    ASSERT_EQ(back.cards.size(), 1u);
    ASSERT_EQ(back.entries.size(), 1u);
    EXPECT_EQ(BytesOf(back.accounts.front()), BytesOf(p));
    EXPECT_EQ(BytesOf(back.cards.front()), BytesOf(c));
    EXPECT_EQ(BytesOf(back.entries.front()), BytesOf(d));
}

}  // namespace
}  // namespace kov
