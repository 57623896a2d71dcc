// Child of the crash test: saves one entry after another into a ledger folder until it is
// killed (or has made the given number of saves).
//
//   kovarin_save_loop <folder> [saves]
//
// Prints "start <n>" once the n entries already on disk are loaded, then the number of entries
// after every save that returned 0, one line per write(2) so that a kill never splits a line.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/CLedgerApp.h"
#include "durability/LoopEntry.h"
#include "platform/Text.h"

namespace {

// Every few saves the whole file is rewritten (and the backup with it) instead of appended to.
constexpr int kRewriteEvery = 5;

void Report(const std::string& line) {
    const std::string text = line + "\n";
    if (::write(STDOUT_FILENO, text.data(), text.size()) != ssize_t(text.size())) std::_Exit(4);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <folder> [saves]\n", argv[0]);
        return 64;
    }
    const std::filesystem::path folder = argv[1];
    const long saves = argc > 2 ? std::strtol(argv[2], nullptr, 10) : -1;

    kov::platform::FixedClock clock({2024, 5, 17, 12, 0, 0});
    kov::platform::StderrMessageSink messages;
    const std::u16string folderText = kov::platform::FromUtf8(folder.string());
    kov::CLedgerApp app({&clock, &messages, folder / "registry.reg", folderText});
    if (app.StartUp(folderText) != 0) return 2;
    // In memory only, so that every save mirrors into Money.Bak as well.
    app.settings.backupOnTheFly = 1;

    int k = int(app.entries.size());
    Report("start " + std::to_string(k));
    for (long done = 0; saves < 0 || done < saves; ++done, ++k) {
        app.entries.push_back(kov::test::MakeLoopEntry(k));
        const int mode = k % kRewriteEvery == kRewriteEvery - 1 ? 1 : 0;
        if (app.SaveLedger(mode) != 0) return 3;
        Report(std::to_string(k + 1));
    }
    app.ShutDown();
    return 0;
}
