/*
 * Builds an OFX 1.02 statement for one bank account or one credit card. Statement first checks
 * that the chosen name exists, then walks the ledger through EntryPostings, keeps what each entry
 * changes on that one account, and collects a Line for each change in the range. The text is put
 * together only afterwards, because the date range in its head may depend on the lines found. Each
 * line carries an id made from the entry's content, so that exporting again gives an unchanged
 * entry the same id.
 */
#include "model/OfxExport.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <vector>

#include "model/EntryPostings.h"
#include "platform/Text.h"

namespace kov {
namespace {

std::string OfxDate(const Date& d) {
    char text[40];  // room for a damaged record's numbers too
    std::snprintf(text, sizeof text, "%04d%02d%02d", int(d.year), int(d.month), int(d.day));
    return text;
}

// FNV-1a over what the entry is: its date, kind and the texts and amounts that tell it apart,
// not the states that later entries change (a loan's settled mark, a purchase's bill date).
std::uint64_t Identity(const DatRecord& e) {
    std::uint64_t hash = 1469598103934665603ull;
    const auto mix = [&hash](const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            hash ^= bytes[i];
            hash *= 1099511628211ull;
        }
    };
    // Each number is hashed as four bytes, whatever its width in the record. Adding, dropping or
    // reordering a field here changes every id, and a program that has already imported the
    // entries would take them for new ones.
    const std::int32_t numbers[] = {e.year,   e.month, e.day,        e.kind,  e.subKind,
                                    e.amount, e.fee,   e.instalment, e.medium};
    mix(numbers, sizeof numbers);
    for (const std::u16string_view text :
         {FieldText(e.category), FieldText(e.place), FieldText(e.memo), FieldText(e.cardName),
          FieldText(e.account), FieldText(e.toAccount),
          e.kind == kCard ? std::u16string_view() : FieldText(e.counterpart)}) {
        mix(text.data(), text.size() * sizeof(char16_t));
        // A zero character closes each text, so that "ab" followed by "c" does not hash like "a"
        // followed by "bc".
        mix("\0\0", 2);
    }
    return hash;
}

// At most n characters (code points) of text.
std::string Cut(const std::string& text, std::size_t n) {
    std::size_t i = 0;
    for (std::size_t count = 0; i < text.size() && count < n; ++count) {
        // Steps over the first byte of a character, then over its continuation bytes (10xxxxxx),
        // so a character is never split: one character of "가나" is 3 bytes.
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
    }
    return text.substr(0, i);
}

struct Line {
    Date date;
    std::int64_t amount = 0;
    std::string fitid, name, memo;
};

}  // namespace

std::string OfxExport::Escaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string OfxExport::Statement(const CLedgerApp& app, const OfxOptions& options,
                                 std::u16string& error, std::size_t* listed) {
    error.clear();
    const bool card = !options.card.empty();
    std::string target;
    if (card) {
        const CrdRecord* found = nullptr;
        for (const CrdRecord& c : app.cards)
            if (FieldText(c.name) == options.card) found = &c;
        if (found == nullptr) error = std::u16string(kNoCard) + u": " + options.card;
        if (found != nullptr && found->cardType != 0) error = std::u16string(kCheckCard);
        target = EntryPostings::CardOf(options.card);
    } else {
        bool found = false;
        for (const PbkRecord& a : app.accounts)
            found = found || FieldText(a.name) == options.account;
        if (!found) error = std::u16string(kNoAccount) + u": " + options.account;
        target = EntryPostings::AccountOf(options.account);
    }
    // A refused name gives an empty string with the reason in error, and listed is left as it was.
    if (!error.empty()) return {};

    EntryPostings books(app);
    std::map<std::uint64_t, int> seen;  // identical entries are told apart by their order
    std::vector<Line> lines;
    std::int64_t balance = 0;
    // An open end of the range starts as today and is narrowed below to the first or last listed
    // entry; with nothing listed it stays today.
    Date first = options.from.value_or(options.today), last = options.to.value_or(options.today);
    bool any = false;
    for (const DatRecord& e : app.entries) {
        const Date date = EntryDate(e);
        if (options.to && *options.to < date) break;
        const std::uint64_t identity = Identity(e);
        // Counted before any filter, so an entry's number does not depend on the account or the
        // start date chosen. Two identical entries get -0 and -1, and the second keeps -1 in every
        // statement.
        const int ordinal = seen[identity]++;
        std::int64_t change = 0;
        // An entry can touch the target more than once: postings of -50000 and -500 make one line
        // of -50500.
        for (const Posting& p : books.Of(e))
            if (p.account == target) change += p.change;
        // Added before the range check, so that entries before from count in the closing balance:
        // +1000 before the range and -300 inside it list only -300 but give a balance of 700.
        balance += change;
        if ((options.from && date < *options.from) || change == 0) continue;
        if (!any && !options.from) first = date;
        if (!options.to) last = date;
        any = true;
        char fitid[40];
        std::snprintf(fitid, sizeof fitid, "%016llx-%d", static_cast<unsigned long long>(identity),
                      ordinal);
        const std::u16string_view place =
            e.kind == kLoan ? FieldText(e.counterpart) : FieldText(e.place);
        lines.push_back(
            {date, change, fitid,
             Cut(EntryPostings::DescriptionText(place.empty() ? FieldText(e.category) : place), 32),
             Cut(EntryPostings::DescriptionText(FieldText(e.memo)), 255)});
    }
    if (listed) *listed = lines.size();

    // Cut before escaping, here as for the names and memos, so that the limit counts real
    // characters and no entity such as &amp; is cut in half.
    const std::string id =
        Escaped(Cut(platform::ToUtf8(card ? options.card : options.account), 22));
    // OFX 1.x is SGML: elements that hold a value have no end tag, only the groups are closed. A
    // blank line must separate the header from <OFX>.
    std::string out =
        "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nSECURITY:NONE\r\nENCODING:UTF-8\r\n"
        "CHARSET:NONE\r\nCOMPRESSION:NONE\r\nOLDFILEUID:NONE\r\nNEWFILEUID:NONE\r\n\r\n"
        "<OFX>\r\n<SIGNONMSGSRSV1><SONRS><STATUS><CODE>0<SEVERITY>INFO</STATUS><DTSERVER>" +
        OfxDate(options.today) + "<LANGUAGE>KOR</SONRS></SIGNONMSGSRSV1>\r\n";
    out += card ? "<CREDITCARDMSGSRSV1><CCSTMTTRNRS>" : "<BANKMSGSRSV1><STMTTRNRS>";
    out += "<TRNUID>1<STATUS><CODE>0<SEVERITY>INFO</STATUS>\r\n";
    out += card ? "<CCSTMTRS><CURDEF>KRW<CCACCTFROM><ACCTID>" + id + "</CCACCTFROM>\r\n"
                : "<STMTRS><CURDEF>KRW<BANKACCTFROM><BANKID>KOVARIN<ACCTID>" + id +
                      "<ACCTTYPE>CHECKING</BANKACCTFROM>\r\n";
    out += "<BANKTRANLIST><DTSTART>" + OfxDate(first) + "<DTEND>" + OfxDate(last) + "\r\n";
    for (const Line& l : lines) {
        // Changes of 0 were not listed, so whatever is not positive here is negative; the amount
        // keeps its sign.
        out += "<STMTTRN><TRNTYPE>" + std::string(l.amount > 0 ? "CREDIT" : "DEBIT") +
               "<DTPOSTED>" + OfxDate(l.date) + "<TRNAMT>" + std::to_string(l.amount) + "<FITID>" +
               l.fitid + "<NAME>" + Escaped(l.name.empty() ? "-" : l.name);
        // The memo is optional and left out when empty, whereas an empty name is written as "-".
        if (!l.memo.empty()) out += "<MEMO>" + Escaped(l.memo);
        out += "</STMTTRN>\r\n";
    }
    // The balance is the one at the end of last, after every entry walked, not the sum of the
    // lines above.
    out += "</BANKTRANLIST><LEDGERBAL><BALAMT>" + std::to_string(balance) + "<DTASOF>" +
           OfxDate(last) + "</LEDGERBAL>\r\n";
    out += card ? "</CCSTMTRS></CCSTMTTRNRS></CREDITCARDMSGSRSV1>\r\n"
                : "</STMTRS></STMTTRNRS></BANKMSGSRSV1>\r\n";
    return out + "</OFX>\r\n";
}

}  // namespace kov
