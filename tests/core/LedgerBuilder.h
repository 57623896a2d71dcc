#pragma once
// Small ledgers built in code for the core tests: an entry maker with chained setters, and an
// application object on a throwaway folder whose collections a test fills by hand; and what
// the tests compare them by: record bytes, names and amounts.
#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <list>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/BuiltinData.h"
#include "core/CLedgerApp.h"
#include "core/Records.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/Text.h"
#include "support/TestSupport.h"

namespace kov {

// Dates in failure messages as year/month/day.
inline void PrintTo(const Date& d, std::ostream* os) {
    *os << d.year << "/" << d.month << "/" << d.day;
}

}  // namespace kov

namespace kov::test {

using Bytes = std::vector<std::uint8_t>;
using Names = std::vector<std::u16string>;

// A record's bytes as the file holds them.
template <typename Record>
Bytes BytesOf(const Record& r) {
    static_assert(std::is_trivially_copyable_v<Record>);
    Bytes b(sizeof r);
    std::memcpy(b.data(), &r, sizeof r);
    return b;
}

template <typename T>
std::vector<T> Concat(std::vector<T> a, const std::vector<T>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

template <std::size_t N>
Names NamesOf(const std::array<std::u16string_view, N>& names) {
    return Names(names.begin(), names.end());
}

// The names of records, in their order.
template <typename Records>
Names NamesIn(const Records& records) {
    Names names;
    for (const auto& r : records) names.push_back(GetText(r.name));
    return names;
}

inline std::vector<int> AmountsOf(const EntryList& entries) {
    std::vector<int> amounts;
    for (const DatRecord& e : entries) amounts.push_back(e.amount);
    return amounts;
}

// The categories of a started ledger: the built-in ones, then the two that stay last.
inline Names DefaultIncome() {
    return Concat(NamesOf(kDefaultIncomeCategories), {u"정산수입", u"기타수입"});
}
inline Names DefaultExpense() {
    return Concat(NamesOf(kDefaultExpenseCategories), {u"정산지출", u"기타지출"});
}

// An entry of the given kind; every field not set stays 0 (a card entry is a lump sum).
class EntryMaker {
public:
    EntryMaker(EntryKind kind, int subKind, std::int32_t amount, Date date = {2006, 5, 17}) {
        e_.kind = kind;
        e_.subKind = static_cast<std::uint8_t>(subKind);
        e_.amount = amount;
        On(date);
        if (kind == kCard) e_.instalment = 1;
    }
    EntryMaker& On(Date date) {
        e_.year = date.year;
        e_.month = date.month;
        e_.day = date.day;
        return *this;
    }
    EntryMaker& Category(std::u16string_view text) { return Set(e_.category, text); }
    EntryMaker& Place(std::u16string_view text) { return Set(e_.place, text); }
    EntryMaker& Memo(std::u16string_view text) { return Set(e_.memo, text); }
    EntryMaker& Card(std::u16string_view name) { return Set(e_.cardName, name); }
    EntryMaker& Account(std::u16string_view name) { return Set(e_.account, name); }
    EntryMaker& ToAccount(std::u16string_view name) { return Set(e_.toAccount, name); }
    EntryMaker& Counterpart(std::u16string_view name) { return Set(e_.counterpart, name); }
    EntryMaker& Instalments(int n) {
        e_.instalment = static_cast<std::uint8_t>(n);
        return *this;
    }
    EntryMaker& Fee(std::int32_t fee) {
        e_.fee = fee;
        return *this;
    }
    EntryMaker& Medium(int medium) {
        e_.medium = static_cast<std::uint8_t>(medium);
        return *this;
    }
    EntryMaker& Cancelled(int cancelled = 1) {
        e_.cancelled = static_cast<std::uint8_t>(cancelled);
        return *this;
    }
    EntryMaker& Shift(int months) {
        e_.billShift = static_cast<std::int8_t>(months);
        return *this;
    }
    EntryMaker& Settled(std::int32_t settled) {
        e_.settled = settled;
        return *this;
    }
    EntryMaker& BillDate(Date date) {
        e_.setBillYear(date.year);
        e_.setBillMonth(date.month);
        e_.setBillDay(date.day);
        return *this;
    }
    operator DatRecord() const { return e_; }
    const DatRecord& record() const { return e_; }

private:
    template <std::size_t N>
    EntryMaker& Set(char16_t (&field)[N], std::u16string_view text) {
        SetText(field, text);
        return *this;
    }
    DatRecord e_ = MakeDatRecord();
};

inline Bytes BytesOf(const EntryMaker& e) { return BytesOf(e.record()); }

// An entry on day of May 2006 with only these fields set: unlike EntryMaker's, a card entry
// keeps instalment 0.
inline DatRecord PlainEntry(int day, EntryKind kind, int subKind, std::int32_t amount,
                            std::u16string_view category = u"", std::u16string_view place = u"",
                            std::u16string_view memo = u"") {
    return EntryMaker(kind, subKind, amount, {2006, 5, day})
        .Instalments(0)
        .Category(category)
        .Place(place)
        .Memo(memo);
}

inline CrdRecord MakeCard(std::u16string_view name, int cardType, int payDay, int useFrom,
                          int useTo, int cashFrom, int cashTo, std::u16string_view account = u"") {
    CrdRecord c = MakeCrdRecord();
    SetText(c.name, name);
    c.cardType = cardType;
    c.payDay = static_cast<std::uint8_t>(payDay);
    c.useFrom = static_cast<std::uint8_t>(useFrom);
    c.useTo = static_cast<std::uint8_t>(useTo);
    c.cashFrom = static_cast<std::uint8_t>(cashFrom);
    c.cashTo = static_cast<std::uint8_t>(cashTo);
    SetText(c.account, account);
    return c;
}

inline PbkRecord MakeAccount(std::u16string_view name, std::int32_t balance, int inTotal = 1) {
    PbkRecord a = MakePbkRecord();
    SetText(a.name, name);
    a.balance = balance;
    a.inTotal = inTotal;
    return a;
}

// An application object with its own registry file and program folder under a TempDir and a
// fixed clock (17 May 2006, noon). Not started: a test fills the collections it needs, or
// calls Start() to load from (or create) Money.Dat in the program folder.
class TestLedger {
public:
    explicit TestLedger(platform::LocalDateTime now = {2006, 5, 17, 12, 0, 0}) : clock(now) {
        app = std::make_unique<CLedgerApp>(CLedgerApp::Services{
            &clock, &messages, tmp / "registry.reg", platform::FromUtf8(Folder().string())});
    }
    std::filesystem::path Folder() const { return tmp / "prog"; }
    std::filesystem::path DataFile() const { return Folder() / kDataFileName; }
    int Start() { return app->StartUp(); }
    CLedgerApp& operator*() { return *app; }
    CLedgerApp* operator->() { return app.get(); }

    TempDir tmp;
    platform::FixedClock clock;
    platform::RecordingMessageSink messages;
    std::unique_ptr<CLedgerApp> app;
};

}  // namespace kov::test
