// Kills a process in the middle of saving, over and over, and checks after every kill that
// Money.Dat (and Money.Bak) is a whole ledger holding every save that was reported done.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/BuiltinData.h"
#include "durability/DurabilitySupport.h"
#include "support/TestSupport.h"

namespace kov::test {
namespace {

namespace fs = std::filesystem;

constexpr int kKills = 120;
constexpr int kMinDelayUs = 5'000;
constexpr int kMaxDelayUs = 40'000;

struct LoopRun {
    int status = 0;
    bool started = false;
    int loaded = 0;     // entries it found on disk
    int reported = -1;  // entries after its last save reported done; -1 when none was
};

// Runs the save loop on folder: without a number of saves it saves until it is killed after
// killAfter; with one it makes that many and ends by itself.
LoopRun RunSaveLoop(const fs::path& folder, std::chrono::microseconds killAfter, long saves = -1) {
    LoopRun run;
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe failed";
        return run;
    }
    const std::string saveArg = std::to_string(saves);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        const char* argv[] = {KOVARIN_SAVE_LOOP, folder.c_str(), saveArg.c_str(), nullptr};
        ::execv(argv[0], const_cast<char* const*>(argv));
        std::_Exit(127);
    }
    ::close(out[1]);
    if (saves < 0) {
        std::this_thread::sleep_for(killAfter);
        ::kill(pid, SIGKILL);
    }
    const std::string text = ReadToEnd(out[0]);
    ::waitpid(pid, &run.status, 0);

    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.starts_with("start ")) {
            run.started = true;
            run.loaded = std::stoi(line.substr(6));
        } else {
            run.reported = std::stoi(line);
        }
    }
    return run;
}

// The ledger's own temporaries; the registry file of the loop keeps its own.
std::vector<std::string> LedgerTemporaries(const fs::path& folder) {
    return HiddenFiles(folder, ".Money.");
}

constexpr int kDefaultCategories =
    int(kDefaultIncomeCategories.size() + kDefaultExpenseCategories.size());

// Checks one file of the folder: readable, only loop entries, between reported and one more.
// A kill that lands inside the append's write(2) may leave the head of the entry in flight at
// the end (the kernel stops a write at a page boundary once a fatal signal is pending). The
// reader ignores it and the next save's size check rewrites the file, so it is allowed here,
// but never a whole record's worth.
void CheckLedger(const fs::path& file, int reported, LedgerOnDisk& disk) {
    disk = ProbeLedger(file);
    ASSERT_EQ(disk.problem, "") << file;
    EXPECT_LT(disk.extraBytes, sizeof(DatRecord)) << file;
    EXPECT_EQ(disk.counts.accounts, 0) << file;
    EXPECT_EQ(disk.counts.cards, 0) << file;
    EXPECT_GE(disk.counts.categories, kDefaultCategories) << file;
    EXPECT_EQ(FirstWrongLoopEntry(disk.ledger), -1) << file;
    EXPECT_GE(disk.counts.entries, reported) << file << ": a save reported done is lost";
    EXPECT_LE(disk.counts.entries, reported + 1) << file << ": more than the save in flight";
}

struct KillStats {
    int beforeStart = 0;     // kills before the loop had loaded the ledger
    int inFlightOnDisk = 0;  // kills after which Money.Dat held the unreported entry
    int partialTail = 0;     // kills that left part of an entry at the end of a file
    int tempLeft = 0;        // kills that left a temporary file

    void Count(const LedgerOnDisk& disk) {
        if (disk.extraBytes != 0) ++partialTail;
    }
};

TEST(CrashTest, KilledSavesLeaveWholeLedgers) {
    unsigned seed = std::random_device{}();
    if (const char* fixed = std::getenv("KOVARIN_CRASH_SEED")) seed = unsigned(std::stoul(fixed));
    std::printf("crash test seed %u (set KOVARIN_CRASH_SEED to repeat)\n", seed);
    RecordProperty("seed", std::to_string(seed));
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayUs(kMinDelayUs, kMaxDelayUs);

    TempDir dir;
    const fs::path data = dir / "Money.Dat";
    const fs::path backup = dir / "Money.Bak";
    int onDisk = 0;  // entries in Money.Dat at the last check
    KillStats stats;

    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        const LoopRun run = RunSaveLoop(dir.path(), std::chrono::microseconds(delayUs(random)));
        ASSERT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGKILL)
            << "the save loop ended by itself, status " << run.status;
        if (run.started) {
            ASSERT_EQ(run.loaded, onDisk) << "the loop loaded a different ledger";
        } else {
            ++stats.beforeStart;
        }
        const int reported = std::max(onDisk, run.reported);

        if (!fs::exists(data)) {
            // Only the very first start can be killed before the new file is in place.
            ASSERT_EQ(reported, 0);
            continue;
        }
        LedgerOnDisk disk;
        ASSERT_NO_FATAL_FAILURE(CheckLedger(data, reported, disk));
        if (disk.counts.entries > reported) ++stats.inFlightOnDisk;
        stats.Count(disk);
        onDisk = disk.counts.entries;

        // The mirror is written before Money.Dat, so it is never behind it.
        if (fs::exists(backup)) {
            LedgerOnDisk mirror;
            ASSERT_NO_FATAL_FAILURE(CheckLedger(backup, onDisk, mirror));
            stats.Count(mirror);
        } else {
            EXPECT_EQ(onDisk, 0) << "entries were saved but Money.Bak is missing";
        }

        const std::vector<std::string> temps = LedgerTemporaries(dir.path());
        if (!temps.empty()) ++stats.tempLeft;
        EXPECT_LE(temps.size(), 1u)
            << "temporary files pile up: " << ::testing::PrintToString(temps);
    }
    std::printf(
        "%d kills: %d before the ledger was loaded, %d with the unreported entry on disk, "
        "%d left part of an entry, %d left a temporary file; %d entries saved\n",
        kKills, stats.beforeStart, stats.inFlightOnDisk, stats.partialTail, stats.tempLeft, onDisk);
    ASSERT_GT(onDisk, 0) << "no save ever completed, so nothing was tested";

    // A run that ends normally still loads and extends the ledger, and leaves nothing behind.
    constexpr int kFinalSaves = 7;
    const LoopRun last = RunSaveLoop(dir.path(), {}, kFinalSaves);
    ASSERT_TRUE(WIFEXITED(last.status) && WEXITSTATUS(last.status) == 0) << last.status;
    ASSERT_EQ(last.loaded, onDisk);
    ASSERT_EQ(last.reported, onDisk + kFinalSaves);
    LedgerOnDisk disk;
    ASSERT_NO_FATAL_FAILURE(CheckLedger(data, last.reported, disk));
    EXPECT_EQ(disk.counts.entries, last.reported);
    EXPECT_EQ(disk.extraBytes, 0u);
    LedgerOnDisk mirror;
    ASSERT_NO_FATAL_FAILURE(CheckLedger(backup, last.reported, mirror));
    EXPECT_EQ(mirror.counts.entries, last.reported);
    EXPECT_EQ(mirror.extraBytes, 0u);
    EXPECT_EQ(LedgerTemporaries(dir.path()), std::vector<std::string>{})
        << "temporary files of killed saves are never cleaned up";
}

}  // namespace
}  // namespace kov::test
