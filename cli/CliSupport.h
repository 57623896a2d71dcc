#pragma once
// What every kovarin-cli command shares: exit statuses, the error it stops with, dates and
// amounts as the command line reads and prints them.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/Format.h"
#include "core/Records.h"

namespace kov::cli {

constexpr int kExitLedger = 1;   // the ledger could not be used, or a rule refused the change
constexpr int kExitUsage = 2;    // bad command line
constexpr int kExitDamaged = 2;  // a reading command ran on a damaged Money.Dat (said on stderr)
constexpr int kExitBackup = 3;   // saved, but the mirror into Money.Bak could not be written

// Stops a command with one line on stderr (prefixed "kovarin-cli: ") and status.
struct CliError {
    std::string message;
    int status = kExitUsage;
};

// Strict YYYY-MM-DD naming a real calendar day from 1970 to 9999.
Date ParseIsoDate(const std::string& text);
// Strict YYYY-MM (day 1 of that month).
Date ParseIsoMonth(const std::string& text);
// True for a real calendar day from 1970 to 9999.
bool IsRealDate(std::int64_t year, std::int64_t month, std::int64_t day);
// "YYYY-MM-DD".
std::string IsoDate(const Date& date);

// User text (a memo, a name, a path) as a text line shows it: control characters (C0, DEL,
// C1, U+2028 and U+2029, and the bidirectional controls U+061C, U+200E/F, U+202A-202E and
// U+2066-2069) escaped as \x1b, \n, \r, \t or \u0085, a backslash doubled, so that
// stored text can neither drive the terminal nor start a line or a column of its own. JSON
// output escapes by its own rules and does not use it. Bytes that are not UTF-8 show as U+FFFD.
std::string ShownText(std::u16string_view text);
std::string ShownText(std::string_view utf8);

// A sum with thousands separators ("-1,234").
std::string SumText(std::int64_t sum);
// The same, and IsoDate, appended to out without a string of their own.
void AppendSum(std::string& out, std::int64_t sum);
void AppendIsoDate(std::string& out, const Date& date);

// Output gathered in large pieces: a report of a million lines writes its stream a few
// hundred times, not once per line. Whatever is left is written when it goes.
class ChunkedOut {
public:
    explicit ChunkedOut(std::ostream& out);
    ~ChunkedOut();
    ChunkedOut(const ChunkedOut&) = delete;
    ChunkedOut& operator=(const ChunkedOut&) = delete;

    std::string& text() { return text_; }
    // After each line: writes what has gathered once it is a chunk.
    void LineDone() {
        if (text_.size() >= kChunk) Flush();
    }
    void Flush();

private:
    static constexpr std::size_t kChunk = 256 * 1024;
    std::ostream& out_;
    std::string text_;
};

class JsonWriter;
// A list of names as a JSON array.
void WriteNamesJson(JsonWriter& json, const std::vector<std::u16string>& names);
// An account as JSON (name, balance, inTotal) and as a line: name, balance and "잔액합산"
// when it counts in the total balance, tab-separated.
void WriteAccountJson(JsonWriter& json, const PbkRecord& account);
std::string AccountLine(const PbkRecord& account);
// The same with a balance replayed beside the record (which holds only 32 bits).
void WriteAccountJson(JsonWriter& json, const PbkRecord& account, std::int64_t balance);
std::string AccountLine(const PbkRecord& account, std::int64_t balance);

// One JSON document on one line; invalid text is replaced rather than thrown on.
std::string Dump(const nlohmann::ordered_json& doc);

}  // namespace kov::cli
