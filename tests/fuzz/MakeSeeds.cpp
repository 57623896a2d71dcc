// Writes the fuzzer's seed files into a folder: small ledgers that reach every branch of the
// reader (each section, the step back after a failed tag, skipped and damaged blocks, a cut
// tail), so the fuzzer starts from valid structure instead of random bytes.
//   make-seeds <folder>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/Records.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace kov;

// Appends the record's in-memory bytes as they stand, so a seed has the layout and byte order of
// the machine that builds it. Record must be trivially copyable, with no pointers inside. The
// record must not live in the buffer it is added to, since insert may move that buffer.
template <typename Record>
void Put(Bytes& out, const Record& r) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&r);
    out.insert(out.end(), p, p + sizeof r);
}

PbkRecord Account(std::u16string_view name, std::int32_t balance, std::int32_t inTotal) {
    PbkRecord r = MakePbkRecord();
    SetText(r.name, name);
    r.balance = balance;
    r.inTotal = inTotal;
    return r;
}

// The account is linked by name alone, so the text passed here has to match the name given to
// Account() for the two to belong together.
CrdRecord Card(std::u16string_view name, std::int32_t type, std::u16string_view account) {
    CrdRecord r = MakeCrdRecord();
    SetText(r.name, name);
    r.cardType = type;
    r.payDay = 25;
    SetText(r.company, u"국민");
    SetText(r.grade, u"골드");
    SetText(r.account, account);
    r.useFrom = 1;
    r.cashFrom = 1;
    r.useTo = 30;
    r.cashTo = 30;
    return r;
}

DatRecord Entry(int month, int day, std::uint8_t kind, std::uint8_t subKind,
                std::u16string_view category, std::u16string_view memo, std::int32_t amount) {
    DatRecord r = MakeDatRecord();
    r.year = 2006;
    r.month = month;
    r.day = day;
    r.kind = kind;
    r.subKind = subKind;
    SetText(r.category, category);
    SetText(r.memo, memo);
    r.amount = amount;
    return r;
}

// One entry or more for each kind, in date order, each filling the fields its kind uses.
// DamagedEntries() picks its victims by index, so a new entry belongs at the end unless those
// indices are adjusted too.
std::vector<DatRecord> SomeEntries() {
    std::vector<DatRecord> out;
    DatRecord wallet = Entry(1, 1, kCash, 0, u"정산수입", u"초기정산", 50000);
    SetText(wallet.place, u"내지갑");
    out.push_back(wallet);

    DatRecord lunch = Entry(1, 3, kCash, 1, u"식비", u"점심", 6500);
    SetText(lunch.place, u"김밥천국");
    out.push_back(lunch);

    DatRecord card = Entry(1, 5, kCard, 0, u"의류", u"겨울 외투", 240000);
    SetText(card.cardName, u"국민카드");
    // The low bits hold 3 and the top bit is set as a flag, giving 0x83.
    card.instalment = 3 | 0x80;
    // The bill date agrees with the shift: a purchase on 5 January moved by 1 month falls on 25
    // February, the payDay that Card() sets.
    card.billShift = 1;
    card.setBillYear(2006);
    card.setBillMonth(2);
    card.setBillDay(25);
    out.push_back(card);

    DatRecord transfer = Entry(1, 10, kAccount, 2, u"이체", u"", 100000);
    SetText(transfer.account, u"급여통장");
    SetText(transfer.toAccount, u"적금");
    transfer.fee = 500;
    out.push_back(transfer);

    DatRecord lend = Entry(1, 12, kLoan, 0, u"", u"빌려줌", 30000);
    SetText(lend.counterpart, u"홍길동");
    lend.medium = 1;
    SetText(lend.account, u"급여통장");
    out.push_back(lend);

    DatRecord borrow = Entry(1, 14, kLoan, 1, u"", u"빌림", 20000);
    SetText(borrow.counterpart, u"이몽룡");
    out.push_back(borrow);

    // The memo repeats the date, counterpart and amount of the loan of 12 January above, so the
    // two entries form a pair.
    DatRecord collect = Entry(1, 20, kLoan, 2, u"", u"1/12 홍길동 30,000", 30000);
    SetText(collect.counterpart, u"홍길동");
    collect.settled = 1;
    out.push_back(collect);
    return out;
}

// Income categories (flag 0) come before expense ones (flag 1). Their names include those used by
// the cash and card entries.
Bytes Categories() {
    Bytes out;
    Put(out, MakeGrpRecord(0, u"급여"));
    Put(out, MakeGrpRecord(0, u"정산수입"));
    Put(out, MakeGrpRecord(1, u"식비"));
    Put(out, MakeGrpRecord(1, u"의류"));
    Put(out, MakeGrpRecord(1, u"정산지출"));
    return out;
}

// Sections follow one another with no header or count between them: categories, accounts, cards,
// entries. Cards and entries refer to accounts and cards by the names written here.
Bytes FullLedger() {
    Bytes out = Categories();
    Put(out, Account(u"급여통장", 1200000, 1));
    Put(out, Account(u"적금", 5000000, 0));
    Put(out, Card(u"국민카드", 0, u"급여통장"));
    Put(out, Card(u"체크", 1, u"급여통장"));
    for (const DatRecord& e : SomeEntries()) Put(out, e);
    return out;
}

// The first byte already belongs to an entry, with no category, account or card ahead of it.
Bytes EntriesOnly() {
    Bytes out;
    for (const DatRecord& e : SomeEntries()) Put(out, e);
    return out;
}

// The second category's end tag is broken: one category, then 260-byte steps from there.
Bytes DamagedCategory() {
    Bytes out = FullLedger();
    // Skipping one whole GrpRecord lands in the second; only the first unit of its end tag
    // changes, and the file keeps its length.
    out[sizeof(GrpRecord) + offsetof(GrpRecord, endTag)] = 'X';
    return out;
}

// An expense flag of 7, a name that fills its field with no 0 unit, a broken account tag.
Bytes OddFields() {
    Bytes out;
    GrpRecord odd = MakeGrpRecord(1, u"");
    odd.isExpense = 7;
    for (char16_t& c : odd.name) c = u'가';
    Put(out, odd);
    PbkRecord account = Account(u"통장", 1000, 1);
    Put(out, account);
    // The same account is written twice, first intact and then with the bad tag, so a good record
    // comes right before the broken one.
    account.tag[0] = 'Q';
    Put(out, account);
    for (const DatRecord& e : SomeEntries()) Put(out, e);
    return out;
}

// Entries with a broken end tag, a block of another tag between them and a cut-off tail.
Bytes DamagedEntries() {
    Bytes out = Categories();
    std::vector<DatRecord> entries = SomeEntries();
    // Index 0 is the wallet entry and index 2 the card purchase; the intact lunch entry stays
    // between them. Only this copy is damaged, so the other seeds keep whole entries.
    entries[0].endTag[0] = 'Z';
    entries[2].tag[1] = 'X';
    for (const DatRecord& e : entries) Put(out, e);
    // Half of 260 bytes goes, so the last entry keeps only its first 130.
    out.resize(out.size() - sizeof(DatRecord) / 2);
    return out;
}

// A failed open leaves the stream in a failed state and the write then does nothing, so the single
// check at the end covers both. An old seed of the same name is replaced.
bool WriteSeed(const std::filesystem::path& file, const Bytes& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    const struct {
        const char* name;
        Bytes bytes;
    } seeds[] = {
        {"empty", {}},
        {"categories", Categories()},
        {"full-ledger", FullLedger()},
        {"entries-only", EntriesOnly()},
        {"damaged-category", DamagedCategory()},
        {"odd-fields", OddFields()},
        {"damaged-entries", DamagedEntries()},
    };
    // Stops at the first file that fails; seeds written before it stay in the folder.
    for (const auto& seed : seeds) {
        if (!WriteSeed(folder / seed.name, seed.bytes)) {
            std::fprintf(stderr, "cannot write %s\n", (folder / seed.name).c_str());
            return 1;
        }
    }
    return 0;
}
