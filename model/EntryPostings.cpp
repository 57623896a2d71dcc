/*
 * Turns ledger entries into the postings of a balanced journal transaction. An entry is stepped
 * through a LedgerReplay, and the difference between the balances before and after gives the
 * wallet and account postings; the category, card and loan postings come from the entry's own
 * fields, and a counter account takes what is left over. The replay keeps its state between calls,
 * so entries have to go once and in ledger order through Skip or Of, and Opening describes the
 * point reached so far. The name maps are built in the constructor and do not follow later changes
 * to the app.
 */
#include "model/EntryPostings.h"

#include "core/BuiltinData.h"
#include "core/EntryKinds.h"
#include "platform/Text.h"

namespace kov {
namespace {

// What stands in for a character that would end or split a name or a description: the
// full-width form, which reads the same to a person and means nothing to either program.
char16_t Replacement(char16_t c, bool accountName, bool first) {
    // These three are replaced at any position, in names and descriptions alike; the later groups
    // depend on the use and the position.
    switch (c) {
        case u';':
            return u'\uFF1B';
        case u'|':
            return u'\uFF5C';
        case u'#':
            return u'\uFF03';
        default:
            break;
    }
    if (accountName) {
        switch (c) {
            case u':':
                return u'\uFF1A';
            case u'(':
                return u'\uFF08';
            case u')':
                return u'\uFF09';
            case u'[':
                return u'\uFF3B';
            case u']':
                return u'\uFF3D';
            case u'=':
                return u'\uFF1D';
            default:
                break;
        }
    }
    // An opening bracket gets here only in a description, since a name has had it replaced above.
    // Further into a description it stays as typed.
    if (first) {
        switch (c) {
            case u'*':
                return u'\uFF0A';
            case u'!':
                return u'\uFF01';
            case u'(':
                return u'\uFF08';
            default:
                break;
        }
    }
    return c;
}

// Besides the ASCII controls and the space this takes in the C1 controls, the no-break space, the
// line and paragraph separators, the ideographic space and the byte order mark.
bool IsBlankOrControl(char16_t c) {
    return c <= 0x20 || c == 0x7F || (c >= 0x80 && c <= 0xA0) || c == 0x2028 || c == 0x2029 ||
           c == 0x3000 || c == 0xFEFF;
}

// One line of text: controls and runs of blanks as one blank, no blank at either end, the
// characters either program reads as syntax replaced.
std::string Clean(std::u16string_view text, bool accountName) {
    std::u16string out;
    bool blank = false;
    for (const char16_t c : text) {
        if (IsBlankOrControl(c)) {
            // The blank is only noted here and written once another character follows, so one at
            // the end is dropped; with nothing written yet it is not even noted. "  a \t b "
            // becomes "a b".
            blank = !out.empty();
            continue;
        }
        if (blank) out += u' ';
        blank = false;
        // out is still empty for the first character kept, not the first one read, so the star in
        // "  *x" counts as leading and is replaced.
        out += Replacement(c, accountName, out.empty());
    }
    return platform::ToUtf8(out);
}

}  // namespace

std::string EntryPostings::AccountPart(std::u16string_view name) {
    // Names that differ only in what Clean evens out share an account: "a  b" and "a b" both give
    // "a b". A name of nothing but blanks gets the fixed name below, so no account name ends in an
    // empty part.
    const std::string part = Clean(name, true);
    return part.empty() ? std::string("이름없음") : part;
}

std::string EntryPostings::DescriptionText(std::u16string_view text) { return Clean(text, false); }

std::string EntryPostings::AccountOf(std::u16string_view name) {
    return "자산:계좌:" + AccountPart(name);
}

std::string EntryPostings::CardOf(std::u16string_view name) {
    return "부채:카드:" + AccountPart(name);
}

EntryPostings::EntryPostings(const CLedgerApp& app) : app_(app), replay_(app) {
    // The category summary's nodes: the first of a name counts.
    for (const auto& name : app.incomeCategories.names) expenseNode_.emplace(name, false);
    // emplace leaves an existing key alone, so the order of these steps decides: a name in both
    // lists stays income, and the two fee names become expense nodes only if no category has taken
    // them.
    for (const auto& name : app.expenseCategories.names) expenseNode_.emplace(name, true);
    expenseNode_.emplace(std::u16string(kCardFee), true);
    expenseNode_.emplace(std::u16string(kBankFee), true);
    // A file may hold thousands of cards: each purchase finds its own in the map.
    for (const CrdRecord& c : app.cards) checkCard_[GetText(c.name)] = c.cardType != 0;
}

std::vector<Posting> EntryPostings::Opening() const {
    std::vector<Posting> postings;
    std::int64_t sum = replay_.running.wallet;
    postings.push_back(
        {std::string(kWallet), 0, Posting::Form::Assignment, replay_.running.wallet});
    std::size_t i = 0;
    for (const PbkRecord& a : replay_.accounts) {
        // The balances run parallel to the accounts, so i has to advance once per account.
        const std::int64_t balance = replay_.balances[i++];
        postings.push_back({AccountOf(FieldText(a.name)), 0, Posting::Form::Assignment, balance});
        sum += balance;
    }
    // The assignments carry a change of 0, so the sum is taken from the balances: a wallet of 1000
    // with accounts of 5000 and -200 gives -5800 here.
    postings.push_back({"자본:기초잔액", -sum, Posting::Form::Inferred});
    return postings;
}

std::vector<Posting> EntryPostings::Of(const DatRecord& e) {
    const std::int64_t walletBefore = replay_.running.wallet;
    // Step changes the replay in place, so the wallet and a copy of the balances are taken first;
    // the postings are the differences.
    const std::vector<std::int64_t> before = replay_.balances;
    const Contribution own = replay_.Step(app_, e);

    std::vector<Posting> postings;
    std::string counter = "자본:기타";
    const std::int64_t walletChange = replay_.running.wallet - walletBefore;
    // The settlement is posted even when the wallet does not change, since its balance is what has
    // to be stated.
    if (IsInitialWalletSettlement(e)) {
        postings.push_back({std::string(kWallet), walletChange, Posting::Form::Assignment,
                            replay_.running.wallet});
        counter = "자본:초기정산";
    } else if (walletChange != 0) {
        postings.push_back({std::string(kWallet), walletChange});
    }
    // The accounts go first: OtherPostings turns the counter into the one for unregistered names
    // only while it still has its default value, so a reset's counter must be set by then.
    AccountPostings(e, before, postings, counter);
    const bool accountMoved = replay_.balances != before;
    CategoryPostings(e, own, postings);
    OtherPostings(e, accountMoved, postings, counter);

    std::int64_t sum = 0;
    bool assigned = false;
    for (const Posting& p : postings) {
        sum += p.change;
        assigned = assigned || p.form == Posting::Form::Assignment;
    }
    // An assignment leaves its change to be worked out by the reader of the journal, so the
    // counter posting is added even when sum is 0 and carries no written amount. Without an
    // assignment it appears only for a remainder: a wallet change of -3000 and an expense of 3000
    // need none.
    if (assigned) {
        postings.push_back({counter, -sum, Posting::Form::Inferred});
    } else if (sum != 0) {
        postings.push_back({counter, -sum});
    }
    return postings;
}

void EntryPostings::AccountPostings(const DatRecord& e, const std::vector<std::int64_t>& before,
                                    std::vector<Posting>& postings, std::string& counter) const {
    // A reset sets the last account of its name, as the effect does: an assignment, so that
    // the other program sets it too.
    const PbkRecord* reset = nullptr;
    if (e.kind == kAccount && e.subKind == account::kReset) {
        for (const PbkRecord& a : replay_.accounts)
            if (FieldText(a.name) == FieldText(e.account)) reset = &a;
    }
    std::size_t i = 0;
    for (const PbkRecord& a : replay_.accounts) {
        const std::int64_t balance = replay_.balances[i];
        const std::int64_t change = balance - before[i++];
        // The record's address is compared, not its name, so of several accounts with one name a
        // single one is assigned. It is posted even with a change of 0. A reset that matches no
        // account leaves the counter as it was.
        if (&a == reset) {
            postings.push_back(
                {AccountOf(FieldText(a.name)), change, Posting::Form::Assignment, balance});
            counter = "자본:계좌정산";
        } else if (change != 0) {
            postings.push_back({AccountOf(FieldText(a.name)), change});
        }
    }
}

void EntryPostings::CategoryPostings(const DatRecord& e, const Contribution& own,
                                     std::vector<Posting>& postings) const {
    // These entries get no category posting; what they move is balanced by the counter account
    // alone.
    if ((e.kind == kCard && e.cancelled != 0) || IsInitialWalletSettlement(e)) return;
    const bool fees = MovesByAccount(e);
    const std::u16string_view category = FieldText(e.category);
    const std::string income = "수입:" + AccountPart(category);
    const std::string expense = "지출:" + AccountPart(category);
    // The map is searched with the category as stored, while the account names above use the
    // cleaned form.
    const auto node = expenseNode_.find(std::u16string(category));
    if (node != expenseNode_.end()) {
        // As the summary counts it: the amount under its node, whatever the entry's kind.
        if (node->second) {
            postings.push_back({expense, e.amount});
        } else {
            postings.push_back({income, -std::int64_t{e.amount}});
        }
    } else {
        // Not in the summary: what the entry counts as income or expense.
        if (own.income != 0) postings.push_back({income, -own.income});
        // The fee has its own posting below, so it is taken out here to keep it from counting
        // twice: an expense of 10500 with a fee of 500 gives 10000 here and 500 there.
        if (const std::int64_t rest = own.expense - (fees ? e.fee : 0); rest != 0)
            postings.push_back({expense, rest});
    }
    if (fees && e.fee != 0) postings.push_back({"지출:" + AccountPart(kBankFee), e.fee});
}

void EntryPostings::OtherPostings(const DatRecord& e, bool accountMoved,
                                  std::vector<Posting>& postings, std::string& counter) const {
    const std::int64_t a = e.amount;
    if (e.kind == kCard && e.cancelled == 0) {
        const auto card = checkCard_.find(std::u16string(FieldText(e.cardName)));
        // A card that is not in the map is treated like a credit card, so its debt grows. A check
        // card adds no posting here, because its account has already been posted if it moved.
        if (card == checkCard_.end() || !card->second) {
            postings.push_back({CardOf(FieldText(e.cardName)), -a});
        } else if (!accountMoved) {
            counter = "자본:미등록";  // a check card without its account
        }
    } else if (e.kind == kAccount && e.subKind == account::kWithdrawal &&
               FieldText(e.category) == kCardPayment) {
        // "NAME 결제": the payment of that card's bill lowers its debt.
        const std::u16string_view memo = FieldText(e.memo);
        constexpr std::u16string_view kSuffix = u" 결제";
        // The suffix is cut off to get the card's name: "A 결제" with 30000 posts +30000 to 부채:카드:A.
        // A memo of the suffix alone leaves an empty name, which CardOf fills in.
        postings.push_back({memo.ends_with(kSuffix)
                                ? CardOf(memo.substr(0, memo.size() - kSuffix.size()))
                                : std::string("부채:카드:미상"),
                            a});
    } else if (e.kind == kLoan) {
        const std::string person = AccountPart(FieldText(e.counterpart));
        // Money lent is an asset and money borrowed a liability, hence the opposite signs: lending
        // 50000 posts +50000 and collecting it -50000, while borrowing posts -50000 and repaying
        // +50000.
        switch (e.subKind) {
            case loan::kLend:
                postings.push_back({"자산:빌려준돈:" + person, a});
                break;
            case loan::kCollect:
                postings.push_back({"자산:빌려준돈:" + person, -a});
                break;
            case loan::kBorrow:
                postings.push_back({"부채:빌린돈:" + person, -a});
                break;
            case loan::kRepay:
                postings.push_back({"부채:빌린돈:" + person, a});
                break;
            default:
                break;
        }
        if (e.medium == loan::kInKind) counter = "자본:현물대차";
    }
    // An account entry that moved no account names one that is not registered.
    if (counter == "자본:기타" && MovesByAccount(e) && !accountMoved) counter = "자본:미등록";
}

std::string EntryPostings::Description(const DatRecord& e) {
    std::u16string_view head = e.kind == kLoan ? FieldText(e.counterpart) : FieldText(e.place);
    // The category stands in only when the stored text is empty; one of mere blanks passes this
    // test and is emptied by the cleaning below.
    if (head.empty()) head = FieldText(e.category);
    const std::u16string_view memo = FieldText(e.memo);
    std::string text = DescriptionText(head);
    if (!memo.empty() && memo != head) {
        const std::string note = DescriptionText(memo);
        // The separator is added after both parts are cleaned, so it stays a real bar while bars
        // typed by the user have been replaced. A memo equal to the head is not repeated.
        text = text.empty() ? note : text + " | " + note;
    }
    return text.empty() ? std::string("-") : text;
}

}  // namespace kov
