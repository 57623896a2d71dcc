// Writes the generated ledgers and inputs the whole-process benchmark runs on
// (scripts/bench-process.sh):
//   kovarin_make_ledger ledger N FOLDER [ten]   FOLDER/Money.Dat and its copy Money.Bak,
//                                               memos distinct (or ten repeated ones)
//   kovarin_make_ledger settings REGFILE FOLDER on|off
//                                               settings with FOLDER as data and backup folder
//                                               and the backup mirror on or off
//   kovarin_make_ledger add N FILE              N JSON lines for `kovarin-cli add`
//   kovarin_make_ledger deposits N FILE         the same as deposits into the first account
//   kovarin_make_ledger cards N FOLDER          FOLDER/Money.Dat with N credit cards, each with
//                                               one purchase in 3 instalments (2006-05)
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "bench/BenchLedger.h"
#include "cli/EntryJson.h"
#include "cli/JsonWriter.h"
#include "core/DataFile.h"
#include "platform/Text.h"
#include "settings/SettingNames.h"
#include "settings/SettingsStore.h"

namespace fs = std::filesystem;
using namespace kov;

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: kovarin_make_ledger ledger N FOLDER [ten]\n"
                 "       kovarin_make_ledger settings REGFILE FOLDER on|off\n"
                 "       kovarin_make_ledger add N FILE\n"
                 "       kovarin_make_ledger deposits N FILE\n"
                 "       kovarin_make_ledger cards N FOLDER\n");
    return 2;
}

int Ledger(int n, const fs::path& folder, bench::Memos memos) {
    fs::create_directories(folder);
    const fs::path data = folder / kDataFileName;
    if (!WriteLedgerFile(data, bench::MakeLedger(n, memos))) {
        std::fprintf(stderr, "cannot write %s\n", data.c_str());
        return 1;
    }
    std::error_code ec;
    fs::copy_file(data, folder / "Money.Bak", fs::copy_options::overwrite_existing, ec);
    if (ec) {
        std::fprintf(stderr, "cannot copy %s: %s\n", data.c_str(), ec.message().c_str());
        return 1;
    }
    return 0;
}

int WriteSettings(const fs::path& registry, const fs::path& folder, bool mirror) {
    fs::create_directories(registry.parent_path());
    SettingsStore store(registry, platform::FromUtf8(folder.string()));
    kov::Settings settings;
    store.LoadSettings(settings);
    store.WriteNumber(setting::kBackupOnTheFly, mirror ? 1 : 0, settings.backupOnTheFly);
    store.Close();
    return 0;
}

int AddLines(int n, const fs::path& file, DatRecord (*make)(int)) {
    std::string text;
    cli::JsonWriter json(text);
    for (int i = 0; i < n; ++i) {
        cli::WriteEntryJson(json, make(i));
        text += '\n';
    }
    std::ofstream out(file, std::ios::binary);
    out << text;
    return out.good() ? 0 : 1;
}

// Many cards, as a crafted file may hold: billing must stay near linear in them.
int Cards(int n, const fs::path& folder) {
    fs::create_directories(folder);
    LedgerCollections l = bench::MakeLedger(0);
    l.cards.clear();
    for (int i = 0; i < n; ++i) {
        const std::u16string name = u"카드" + platform::FromUtf8(std::to_string(i));
        CrdRecord c = MakeCrdRecord();
        SetText(c.name, name);
        c.payDay = 25;
        c.useFrom = 1;
        c.useTo = 30;
        c.cashFrom = 1;
        c.cashTo = 30;
        l.cards.push_back(c);
        DatRecord e = MakeDatRecord();
        e.kind = kCard;
        e.year = 2006, e.month = 5, e.day = 1 + i % 28;
        e.amount = 30000;
        e.instalment = 3 | 0x80;
        SetText(e.category, u"식비");
        SetText(e.cardName, name);
        l.entries.push_back(e);
    }
    l.entries.sort([](const DatRecord& a, const DatRecord& b) { return a.day < b.day; });
    return WriteLedgerFile(folder / kDataFileName, l) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return Usage();
    const std::string_view what = argv[1];
    if (what == "ledger") {
        const bool ten = argc > 4 && std::string_view(argv[4]) == "ten";
        return Ledger(std::atoi(argv[2]), argv[3],
                      ten ? bench::Memos::Ten : bench::Memos::Distinct);
    }
    if (what == "settings" && argc == 5) {
        return WriteSettings(argv[2], argv[3], std::string_view(argv[4]) == "on");
    }
    if (what == "add") return AddLines(std::atoi(argv[2]), argv[3], bench::NewEntry);
    if (what == "deposits") return AddLines(std::atoi(argv[2]), argv[3], bench::NewDeposit);
    if (what == "cards") return Cards(std::atoi(argv[2]), argv[3]);
    return Usage();
}
