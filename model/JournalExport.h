#pragma once
// The ledger as a plain-text accounting journal that both hledger and ledger read: one
// transaction per entry with the entry's effect exactly as the ledger computes it, so that the
// other programs' balances and category sums are ours.
// The postings and account names are EntryPostings'.
#include <optional>
#include <string>
#include <string_view>

#include "core/CLedgerApp.h"
#include "core/Format.h"

namespace kov {

struct JournalOptions {
    // With from, an opening transaction on that day brings the wallet and every account to its
    // balance at the start, and only the entries from that day on follow.
    std::optional<Date> from;
    std::optional<Date> to;
};

class JournalExport {
public:
    // The whole journal, UTF-8. Only reads the ledger. listed, when given, receives how many
    // entries it holds (the opening transaction not counted).
    static std::string Journal(const CLedgerApp& app, const JournalOptions& options,
                               std::size_t* listed = nullptr);

    // A name as one part of an account name: no ":" (which would open a sub-account), no run of
    // blanks (two end the name), nothing that starts a comment, a virtual posting or a status.
    static std::string AccountPart(std::u16string_view name);
    // A text as a transaction's description: one line, no comment, no code or status in front.
    static std::string Description(std::u16string_view text);
};

}  // namespace kov
