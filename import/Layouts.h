#pragma once
// Layouts: where a statement's header row is and which of its columns hold what.
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "import/Delimited.h"

namespace kov::import {

enum class StatementKind { Bank, Card };

// The roles a column may have (a layout has only some).
enum class Role {
    Date,
    Time,
    DateTime,
    Out,
    In,
    Amount,
    Balance,
    Place,
    Memo,
    Instalments,
    Cancelled
};

struct Layout {
    std::string name;
    StatementKind kind = StatementKind::Bank;
    std::vector<std::string> header;  // cell texts, as HeaderKey leaves them
    std::map<Role, std::string> columns;
    bool newestFirst = false;
};

// The built-in layouts of the Korean banks' and card issuers' statements.
const std::vector<Layout>& BuiltinLayouts();

// A header cell as layouts compare it: every whitespace and line break removed, and a
// trailing "(원)".
std::string HeaderKey(std::string_view cell);

struct Recognised {
    const Layout* layout = nullptr;      // nullptr: no layout fits
    std::size_t headerRow = 0;           // 0-based index into the sheet's rows
    std::map<Role, std::size_t> column;  // each role's cell index in the rows
};

// The first row, from the top, that holds every header cell of a layout (rows above it are
// titles, account numbers, periods). Where several layouts fit one row the one with the most
// header cells wins; forced (not nullptr) is the only layout tried.
Recognised Recognise(const Sheet& sheet, const std::vector<Layout>& layouts,
                     const Layout* forced = nullptr);

}  // namespace kov::import
