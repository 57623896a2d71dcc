/*
 * Turns the ledger into journal text in one pass over its entries. Journal gives each entry to an
 * EntryPostings, which works out its postings, and hands those to a Writer, which appends them as
 * text and notes every account it meets. The account directives come before the transactions but
 * are known only after them, so Finish builds the head last and puts it in front.
 */
#include "model/JournalExport.h"

#include <set>
#include <utility>

#include "model/EntryPostings.h"
#include "model/IsoDay.h"

namespace kov {
namespace {

std::string Amount(std::int64_t won) { return std::to_string(won) + " KRW"; }

class Writer {
public:
    void Transaction(const Date& date, const std::string& description,
                     const std::vector<Posting>& postings) {
        body_ += IsoDay(date) + " " + description + "\n";
        for (const Posting& p : postings) {
            used_.insert(p.account);
            // Two blanks end an account name for both programs, so every amount below starts with
            // two; after a single blank it would be read as part of the name.
            body_ += "    " + p.account;
            switch (p.form) {
                case Posting::Form::Amount:
                    body_ += "  " + Amount(p.change);
                    break;
                case Posting::Form::Assignment:
                    body_ += "  = " + Amount(p.balance);
                    break;
                // The reading program works this amount out from the other postings, which it can
                // do for only one posting in a transaction.
                case Posting::Form::Inferred:
                    break;
            }
            body_ += "\n";
        }
        body_ += "\n";
    }

    // The directives, then the transactions: the body's buffer takes the head in front of
    // it, so that a journal of millions of entries is not held twice.
    std::string Finish() {
        // "1000." is the form both programs read as whole won without separators.
        std::string out = "; Kovarin 장부\n\ncommodity 1000. KRW\n\n";
        static constexpr std::pair<const char*, const char*> kTop[] = {
            {"자산", "A"}, {"부채", "L"}, {"자본", "E"}, {"수입", "R"}, {"지출", "X"}};
        for (const auto& [name, type] : kTop)
            out += std::string("account ") + name + "\n  ; type: " + type + "\n";
        for (const std::string& account : used_) {
            // Names without ":" are left to the five top-level directives above; only sub-accounts
            // get a line here.
            if (account.find(':') != std::string::npos) out += "account " + account + "\n";
        }
        out += "\n";
        return out + std::move(body_);
    }

private:
    std::set<std::string> used_;
    std::string body_;
};

}  // namespace

std::string JournalExport::AccountPart(std::u16string_view name) {
    return EntryPostings::AccountPart(name);
}

std::string JournalExport::Description(std::u16string_view text) {
    return EntryPostings::DescriptionText(text);
}

std::string JournalExport::Journal(const CLedgerApp& app, const JournalOptions& options,
                                   std::size_t* listed) {
    EntryPostings books(app);
    Writer writer;
    std::size_t count = 0;
    bool opened = !options.from.has_value();
    const auto open = [&] {
        writer.Transaction(*options.from, "기초 잔액", books.Opening());
        opened = true;
    };
    for (const DatRecord& e : app.entries) {
        const Date date = EntryDate(e);
        // The entries are in date order, so the first one after to ends the walk.
        if (options.to && *options.to < date) break;
        if (options.from && date < *options.from) {
            // An entry before from writes nothing but still passes through books, because the
            // opening balances are made of these entries.
            books.Skip(e);
            continue;
        }
        if (!opened) open();
        writer.Transaction(date, EntryPostings::Description(e), books.Of(e));
        ++count;
    }
    // When no entry falls on or after from, the loop has not written the opening transaction, so
    // it is written here.
    if (!opened) open();
    if (listed) *listed = count;
    return writer.Finish();
}

}  // namespace kov
