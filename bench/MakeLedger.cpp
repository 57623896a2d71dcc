// Writes the generated ledgers and inputs the whole-process benchmark runs on
// (scripts/bench-process.sh):
//   kovarin_make_ledger ledger N FOLDER [ten]   FOLDER/Money.Dat and its copy Money.Bak,
//                                               memos distinct (or ten repeated ones)
//   kovarin_make_ledger settings REGFILE FOLDER on|off
//                                               settings with FOLDER as data and backup folder
//                                               and the backup mirror on or off
//   kovarin_make_ledger add N FILE              N JSON lines for `kovarin-cli add`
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
#include "settings/SettingsStore.h"

namespace fs = std::filesystem;
using namespace kov;

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: kovarin_make_ledger ledger N FOLDER [ten]\n"
                 "       kovarin_make_ledger settings REGFILE FOLDER on|off\n"
                 "       kovarin_make_ledger add N FILE\n");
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
    store.WriteNumber(u"BackupOnTheFly", mirror ? 1 : 0, settings.backupOnTheFly);
    store.Close();
    return 0;
}

int AddLines(int n, const fs::path& file) {
    std::string text;
    cli::JsonWriter json(text);
    for (int i = 0; i < n; ++i) {
        cli::WriteEntryJson(json, bench::NewEntry(i));
        text += '\n';
    }
    std::ofstream out(file, std::ios::binary);
    out << text;
    return out.good() ? 0 : 1;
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
    if (what == "add") return AddLines(std::atoi(argv[2]), argv[3]);
    return Usage();
}
