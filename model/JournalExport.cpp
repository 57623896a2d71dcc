#include "model/JournalExport.h"

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "core/BuiltinData.h"
#include "core/EntryKinds.h"
#include "model/AssetBalances.h"
#include "model/IsoDay.h"
#include "platform/Text.h"

namespace kov {
namespace {

// What stands in for a character that would end or split a name or a description: the
// full-width form, which reads the same to a person and means nothing to either program.
char16_t Replacement(char16_t c, bool accountName, bool first) {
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
            blank = !out.empty();
            continue;
        }
        if (blank) out += u' ';
        blank = false;
        out += Replacement(c, accountName, out.empty());
    }
    return platform::ToUtf8(out);
}

std::string Amount(std::int64_t won) { return std::to_string(won) + " KRW"; }

struct Posting {
    std::string account;
    std::int64_t amount = 0;
    enum class Form { Amount, Assignment, Inferred } form = Form::Amount;
};

// Where a category's entries go in the category summary: the first node of that name.
class CategoryNodes {
public:
    explicit CategoryNodes(const CLedgerApp& app) {
        for (const auto& name : app.incomeCategories.names) nodes_.emplace(name, false);
        for (const auto& name : app.expenseCategories.names) nodes_.emplace(name, true);
        nodes_.emplace(std::u16string(kCardFee), true);
        nodes_.emplace(std::u16string(kBankFee), true);
    }
    // 1 expense, 0 income, -1 no node.
    int Of(std::u16string_view name) const {
        const auto it = nodes_.find(std::u16string(name));
        return it == nodes_.end() ? -1 : it->second ? 1 : 0;
    }

private:
    std::map<std::u16string, bool> nodes_;
};

const std::string kWallet = "자산:지갑";

std::string AccountOf(std::u16string_view name) {
    return "자산:계좌:" + JournalExport::AccountPart(name);
}

class Writer {
public:
    Writer(const CLedgerApp& app) : app_(app), nodes_(app), replay_(app) {}

    // Replays e without writing it.
    void Skip(const DatRecord& e) { replay_.Step(app_, e); }

    void Opening(const Date& from) {
        std::vector<Posting> postings{{kWallet, replay_.running.wallet, Posting::Form::Assignment}};
        for (const PbkRecord& a : replay_.accounts)
            postings.push_back(
                {AccountOf(FieldText(a.name)), a.balance, Posting::Form::Assignment});
        postings.push_back({"자본:기초잔액", 0, Posting::Form::Inferred});
        Transaction(from, "기초 잔액", postings);
    }

    void Entry(const DatRecord& e) {
        const std::int64_t walletBefore = replay_.running.wallet;
        std::vector<std::int64_t> before;
        for (const PbkRecord& a : replay_.accounts) before.push_back(a.balance);
        const Contribution own = replay_.Step(app_, e);

        std::vector<Posting> postings;
        std::string counter = "자본:기타";
        if (IsInitialWalletSettlement(e)) {
            postings.push_back({kWallet, replay_.running.wallet, Posting::Form::Assignment});
            counter = "자본:초기정산";
        } else if (replay_.running.wallet != walletBefore) {
            postings.push_back({kWallet, replay_.running.wallet - walletBefore});
        }
        AccountPostings(e, before, postings, counter);
        CategoryPostings(e, own, postings);
        OtherPostings(e, before, postings, counter);

        std::int64_t sum = 0;
        bool assigned = false;
        for (const Posting& p : postings) {
            sum += p.amount;
            assigned = assigned || p.form == Posting::Form::Assignment;
        }
        if (assigned) {
            postings.push_back({counter, 0, Posting::Form::Inferred});
        } else if (sum != 0) {
            postings.push_back({counter, -sum});
        }
        Transaction(EntryDate(e), DescriptionOf(e), postings);
    }

    std::string Finish() const {
        // "1000." is the form both programs read as whole won without separators.
        std::string out = "; Kovarin 장부\n\ncommodity 1000. KRW\n\n";
        static constexpr std::pair<const char*, const char*> kTop[] = {
            {"자산", "A"}, {"부채", "L"}, {"자본", "E"}, {"수입", "R"}, {"지출", "X"}};
        for (const auto& [name, type] : kTop)
            out += std::string("account ") + name + "\n  ; type: " + type + "\n";
        for (const std::string& account : used_) {
            if (account.find(':') != std::string::npos) out += "account " + account + "\n";
        }
        return out + "\n" + body_;
    }

private:
    void AccountPostings(const DatRecord& e, const std::vector<std::int64_t>& before,
                         std::vector<Posting>& postings, std::string& counter) {
        const bool reset = e.kind == kAccount && e.subKind == account::kReset;
        // The reset sets the last account of its name, as the effect does.
        const PbkRecord* resetAccount = nullptr;
        if (reset) {
            for (const PbkRecord& a : replay_.accounts)
                if (FieldText(a.name) == FieldText(e.account)) resetAccount = &a;
        }
        std::size_t i = 0;
        for (const PbkRecord& a : replay_.accounts) {
            const std::int64_t change = a.balance - before[i++];
            if (&a == resetAccount) {
                postings.push_back(
                    {AccountOf(FieldText(a.name)), a.balance, Posting::Form::Assignment});
                counter = "자본:계좌정산";
            } else if (change != 0) {
                postings.push_back({AccountOf(FieldText(a.name)), change});
            }
        }
    }

    void CategoryPostings(const DatRecord& e, const Contribution& own,
                          std::vector<Posting>& postings) const {
        if ((e.kind == kCard && e.cancelled != 0) || IsInitialWalletSettlement(e)) return;
        const bool fees = MovesByAccount(e);
        const std::u16string_view category = FieldText(e.category);
        const std::string income = "수입:" + JournalExport::AccountPart(category);
        const std::string expense = "지출:" + JournalExport::AccountPart(category);
        switch (nodes_.Of(category)) {
            case 0:
                postings.push_back({income, -std::int64_t{e.amount}});
                break;
            case 1:
                postings.push_back({expense, e.amount});
                break;
            default:  // not in the summary: what the entry counts as income or expense
                if (own.income != 0) postings.push_back({income, -own.income});
                if (const std::int64_t rest = own.expense - (fees ? e.fee : 0); rest != 0)
                    postings.push_back({expense, rest});
                break;
        }
        if (fees && e.fee != 0)
            postings.push_back({"지출:" + JournalExport::AccountPart(kBankFee), e.fee});
    }

    void OtherPostings(const DatRecord& e, const std::vector<std::int64_t>& before,
                       std::vector<Posting>& postings, std::string& counter) const {
        const std::int64_t a = e.amount;
        if (e.kind == kCard && e.cancelled == 0) {
            bool moved = false;
            std::size_t i = 0;
            for (const PbkRecord& account : replay_.accounts)
                moved = moved || account.balance != before[i++];
            const CrdRecord* card = nullptr;
            for (const CrdRecord& c : app_.cards)
                if (FieldText(c.name) == FieldText(e.cardName)) card = &c;
            if (card == nullptr || card->cardType == 0) {
                postings.push_back(
                    {"부채:카드:" + JournalExport::AccountPart(FieldText(e.cardName)), -a});
            } else if (!moved) {
                counter = "자본:미등록";  // a check card without its account
            }
        } else if (e.kind == kAccount && e.subKind == account::kWithdrawal &&
                   FieldText(e.category) == kCardPayment) {
            // "NAME 결제": the payment of that card's bill lowers its debt.
            std::u16string_view memo = FieldText(e.memo);
            constexpr std::u16string_view suffix = u" 결제";
            const std::string card =
                memo.ends_with(suffix)
                    ? JournalExport::AccountPart(memo.substr(0, memo.size() - suffix.size()))
                    : std::string("미상");
            postings.push_back({"부채:카드:" + card, a});
        } else if (e.kind == kLoan) {
            const std::string person = JournalExport::AccountPart(FieldText(e.counterpart));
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
        if (counter == "자본:기타" && MovesByAccount(e)) {
            // An account entry that moved no account names one that is not registered.
            bool moved = false;
            std::size_t i = 0;
            for (const PbkRecord& account : replay_.accounts)
                moved = moved || account.balance != before[i++];
            if (!moved) counter = "자본:미등록";
        }
    }

    static std::string DescriptionOf(const DatRecord& e) {
        std::u16string_view head = e.kind == kLoan ? FieldText(e.counterpart) : FieldText(e.place);
        if (head.empty()) head = FieldText(e.category);
        const std::u16string_view memo = FieldText(e.memo);
        std::string text = JournalExport::Description(head);
        if (!memo.empty() && memo != head) {
            const std::string note = JournalExport::Description(memo);
            text = text.empty() ? note : text + " | " + note;
        }
        return text.empty() ? std::string("-") : text;
    }

    void Transaction(const Date& date, const std::string& description,
                     const std::vector<Posting>& postings) {
        body_ += IsoDay(date) + " " + description + "\n";
        for (const Posting& p : postings) {
            used_.insert(p.account);
            body_ += "    " + p.account;
            switch (p.form) {
                case Posting::Form::Amount:
                    body_ += "  " + Amount(p.amount);
                    break;
                case Posting::Form::Assignment:
                    body_ += "  = " + Amount(p.amount);
                    break;
                case Posting::Form::Inferred:
                    break;
            }
            body_ += "\n";
        }
        body_ += "\n";
    }

    const CLedgerApp& app_;
    CategoryNodes nodes_;
    LedgerReplay replay_;
    std::set<std::string> used_;
    std::string body_;
};

}  // namespace

std::string JournalExport::AccountPart(std::u16string_view name) {
    const std::string part = Clean(name, true);
    return part.empty() ? std::string("이름없음") : part;
}

std::string JournalExport::Description(std::u16string_view text) { return Clean(text, false); }

std::string JournalExport::Journal(const CLedgerApp& app, const JournalOptions& options,
                                   std::size_t* listed) {
    Writer writer(app);
    std::size_t count = 0;
    bool opened = !options.from.has_value();
    for (const DatRecord& e : app.entries) {
        const Date date = EntryDate(e);
        if (options.to && *options.to < date) break;
        if (options.from && date < *options.from) {
            writer.Skip(e);
            continue;
        }
        if (!opened) {
            writer.Opening(*options.from);
            opened = true;
        }
        writer.Entry(e);
        ++count;
    }
    if (!opened) writer.Opening(*options.from);
    if (listed) *listed = count;
    return writer.Finish();
}

}  // namespace kov
