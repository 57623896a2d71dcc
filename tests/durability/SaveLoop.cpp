// Child of the crash test: saves one entry after another into a ledger folder until it is
// killed (or has made the given number of saves; -1 for no end).
//
//   kovarin_save_loop <folder> [saves] [edit]
//
// Prints "start <n>" once the n entries already on disk are loaded, then after every save that
// returned 0 the number of entries (or, with edit, of steps done in this run), one line per
// write(2) so that a kill never splits a line. With edit, each step removes or changes an older
// entry, as a screen does, and then adds an entry through AddEntry; both are saved at once.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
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

int EditLoop(kov::CLedgerApp& app, long saves) {
    for (long done = 0; saves < 0 || done < saves; ++done) {
        const kov::test::EditStep step = kov::test::NextEditStep(app.entries);
        if (step.edits) {
            const auto node = std::next(app.entries.begin(), std::ptrdiff_t(step.index));
            const kov::EntryChange change =
                step.removes ? app.RemoveEntry(node) : app.ReplaceEntry(node, step.changed);
            if (change != 0 || !change.saved || app.BackupBehind()) return 5;
        }
        // AddEntry keeps its result when the save fails; the core tells.
        if (app.AddEntry(step.added) != 0 || app.RewritePending() || app.BackupBehind()) return 3;
        Report(std::to_string(done + 1));
    }
    app.ShutDown();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <folder> [saves] [edit]\n", argv[0]);
        return 64;
    }
    const std::filesystem::path folder = argv[1];
    const long saves = argc > 2 ? std::strtol(argv[2], nullptr, 10) : -1;
    const bool edit = argc > 3 && std::string(argv[3]) == "edit";

    kov::platform::FixedClock clock({2024, 5, 17, 12, 0, 0});
    kov::platform::StderrMessageSink messages;
    const std::u16string folderText = kov::platform::FromUtf8(folder.string());
    kov::CLedgerApp app({&clock, &messages, folder / "registry.reg", folderText});
    if (app.StartUp(folderText) != 0) return 2;
    // In memory only, so that every save mirrors into Money.Bak as well.
    app.settings.backupOnTheFly = 1;

    int k = int(app.entries.size());
    Report("start " + std::to_string(k));
    if (edit) return EditLoop(app, saves);
    for (long done = 0; saves < 0 || done < saves; ++done, ++k) {
        app.entries.push_back(kov::test::MakeLoopEntry(k));
        const int mode = k % kRewriteEvery == kRewriteEvery - 1 ? 1 : 0;
        if (app.SaveLedger(mode) != 0 || app.BackupBehind()) return 3;
        Report(std::to_string(k + 1));
    }
    app.ShutDown();
    return 0;
}
