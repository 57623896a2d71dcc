// Kills a process in the middle of saving, over and over, and checks after every kill that
// Money.Dat (and Money.Bak) is a whole ledger holding every save that was reported done, that
// the mirror never holds what Money.Dat lacks, and that a change saved later (a removed or
// replaced entry) never comes back beside an entry saved after it.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/BuiltinData.h"
#include "durability/DurabilitySupport.h"
#include "durability/LoopEntry.h"
#include "support/TestSupport.h"

namespace kov::test {
namespace {

namespace fs = std::filesystem;

constexpr int kKills = 120;
constexpr int kEditKills = 120;
constexpr int kMinDelayUs = 5'000;
constexpr int kMaxDelayUs = 40'000;

// A random source whose seed is printed (and may be given), so that a failure can be repeated.
std::mt19937 SeededRandom() {
    unsigned seed = std::random_device{}();
    if (const char* fixed = std::getenv("KOVARIN_CRASH_SEED")) seed = unsigned(std::stoul(fixed));
    std::printf("crash test seed %u (set KOVARIN_CRASH_SEED to repeat)\n", seed);
    ::testing::Test::RecordProperty("seed", std::to_string(seed));
    return std::mt19937(seed);
}

struct LoopRun {
    int status = 0;
    bool started = false;
    int loaded = 0;     // entries it found on disk
    int reported = -1;  // entries after its last save reported done; -1 when none was
};

// Runs the save loop on folder: without a number of saves it saves until it is killed after
// killAfter; with one it makes that many and ends by itself. edit runs the editing loop.
LoopRun RunSaveLoop(const fs::path& folder, std::chrono::microseconds killAfter, long saves = -1,
                    bool edit = false) {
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
        const char* argv[] = {KOVARIN_SAVE_LOOP, folder.c_str(), saveArg.c_str(),
                              edit ? "edit" : "append", nullptr};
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

// Checks that a file of the folder is a whole ledger of the loop's categories and entries.
// A kill that lands inside the append's write(2) may leave the head of the entry in flight at
// the end (the kernel stops a write at a page boundary once a fatal signal is pending). The
// reader ignores it and the next save's size check rewrites the file, so it is allowed here,
// but never a whole record's worth.
void CheckWhole(const fs::path& file, LedgerOnDisk& disk) {
    disk = ProbeLedger(file);
    ASSERT_EQ(disk.problem, "") << file;
    EXPECT_LT(disk.extraBytes, sizeof(DatRecord)) << file;
    EXPECT_EQ(disk.counts.accounts, 0) << file;
    EXPECT_EQ(disk.counts.cards, 0) << file;
    EXPECT_GE(disk.counts.categories, kDefaultCategories) << file;
}

// The append loop's files: only loop entries, at least atLeast and at most atMost of them.
void CheckLedger(const fs::path& file, int atLeast, int atMost, LedgerOnDisk& disk) {
    ASSERT_NO_FATAL_FAILURE(CheckWhole(file, disk));
    EXPECT_EQ(FirstWrongLoopEntry(disk.ledger), -1) << file;
    EXPECT_GE(disk.counts.entries, atLeast) << file << ": a save reported done is lost";
    EXPECT_LE(disk.counts.entries, atMost) << file << ": more than the save in flight";
}

struct KillStats {
    int beforeStart = 0;     // kills before the loop had loaded the ledger
    int inFlightOnDisk = 0;  // kills after which Money.Dat held the unreported entry
    int mirrorBehind = 0;    // kills after which Money.Bak lacked what Money.Dat held
    int partialTail = 0;     // kills that left part of an entry at the end of a file
    int tempLeft = 0;        // kills that left a temporary file

    void Count(const LedgerOnDisk& disk) {
        if (disk.extraBytes != 0) ++partialTail;
    }
};

// A fresh folder for the loop, and random times to kill it at.
class CrashTest : public ::testing::Test {
protected:
    std::chrono::microseconds NextDelay() { return std::chrono::microseconds(delayUs_(random_)); }

    TempDir dir;
    const fs::path data = dir / "Money.Dat";
    const fs::path backup = dir / "Money.Bak";

private:
    std::mt19937 random_ = SeededRandom();
    std::uniform_int_distribution<int> delayUs_{kMinDelayUs, kMaxDelayUs};
};

TEST_F(CrashTest, KilledSavesLeaveWholeLedgers) {
    int onDisk = 0;  // entries in Money.Dat at the last check
    // The fewest entries Money.Bak may hold: those of the last save reported done (its mirror
    // was written before the report) or, when a run reported none, those it held before.
    int mirrorFloor = 0;
    KillStats stats;

    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        const LoopRun run = RunSaveLoop(dir.path(), NextDelay());
        ASSERT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGKILL)
            << "the save loop ended by itself, status " << run.status;
        if (run.started) {
            ASSERT_EQ(run.loaded, onDisk) << "the loop loaded a different ledger";
        } else {
            ++stats.beforeStart;
        }
        const int reported = std::max(onDisk, run.reported);
        if (run.reported >= 0) mirrorFloor = run.reported;

        if (!fs::exists(data)) {
            // Only the very first start can be killed before the new file is in place.
            ASSERT_EQ(reported, 0);
            continue;
        }
        LedgerOnDisk disk;
        ASSERT_NO_FATAL_FAILURE(CheckLedger(data, reported, reported + 1, disk));
        if (disk.counts.entries > reported) ++stats.inFlightOnDisk;
        stats.Count(disk);
        onDisk = disk.counts.entries;

        // The mirror follows Money.Dat: it may lag by the save in flight, but never holds an
        // entry that Money.Dat lacks.
        if (fs::exists(backup)) {
            LedgerOnDisk mirror;
            ASSERT_NO_FATAL_FAILURE(CheckLedger(backup, mirrorFloor, onDisk, mirror));
            if (mirror.counts.entries < onDisk) ++stats.mirrorBehind;
            stats.Count(mirror);
            mirrorFloor = mirror.counts.entries;
        } else {
            EXPECT_EQ(mirrorFloor, 0) << "a save was reported done but Money.Bak is missing";
        }

        const std::vector<std::string> temps = LedgerTemporaries(dir.path());
        if (!temps.empty()) ++stats.tempLeft;
        EXPECT_LE(temps.size(), 1u)
            << "temporary files pile up: " << ::testing::PrintToString(temps);
    }
    std::printf(
        "%d kills: %d before the ledger was loaded, %d with the unreported entry on disk, "
        "%d with the mirror behind, %d left part of an entry, %d left a temporary file; "
        "%d entries saved\n",
        kKills, stats.beforeStart, stats.inFlightOnDisk, stats.mirrorBehind, stats.partialTail,
        stats.tempLeft, onDisk);
    ASSERT_GT(onDisk, 0) << "no save ever completed, so nothing was tested";

    // A run that ends normally still loads and extends the ledger, and leaves nothing behind.
    constexpr int kFinalSaves = 7;
    const LoopRun last = RunSaveLoop(dir.path(), {}, kFinalSaves);
    ASSERT_TRUE(WIFEXITED(last.status) && WEXITSTATUS(last.status) == 0) << last.status;
    ASSERT_EQ(last.loaded, onDisk);
    ASSERT_EQ(last.reported, onDisk + kFinalSaves);
    LedgerOnDisk disk;
    ASSERT_NO_FATAL_FAILURE(CheckLedger(data, last.reported, last.reported, disk));
    EXPECT_EQ(disk.extraBytes, 0u);
    LedgerOnDisk mirror;
    ASSERT_NO_FATAL_FAILURE(CheckLedger(backup, last.reported, last.reported, mirror));
    EXPECT_EQ(mirror.extraBytes, 0u);
    EXPECT_EQ(LedgerTemporaries(dir.path()), std::vector<std::string>{})
        << "temporary files of killed saves are never cleaned up";
}

bool SameEntries(const EntryList& a, const EntryList& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return std::memcmp(&x, &y, sizeof(DatRecord)) == 0;
    });
}

// The position in states of the ledger entries holds, searched from first to last; -1 when it
// is none of them.
int StateOf(const EntryList& entries, const std::vector<EntryList>& states, std::size_t first,
            std::size_t last) {
    for (std::size_t j = first; j <= last && j < states.size(); ++j) {
        if (SameEntries(entries, states[j])) return int(j);
    }
    return -1;
}

// The editing loop removes or changes an entry and then adds one, each saved at once. Whatever
// the moment of the kill, each file holds the ledger as it stood after one of the loop's saves:
// never a removed entry, or the old version of a changed one, beside an entry added after the
// change.
TEST_F(CrashTest, KilledEditsNeverBringARemovedOrReplacedEntryBack) {
    EntryList onDisk;  // Money.Dat's entries at the last check
    EntryList mirrored;
    bool mirrorExpected = false;  // once a save was reported done, Money.Bak exists
    int steps = 0;
    int mirrorBehind = 0;
    int beforeStart = 0;

    // What the loop's saves leave when it starts from loaded, in order: the edit of a step and
    // then its added entry. whole[j] is the position of the state after j whole steps.
    struct States {
        std::vector<EntryList> lists;
        std::vector<std::size_t> whole;
        // The whole steps a state at position at has done.
        int StepsAt(int at) const {
            return int(std::upper_bound(whole.begin(), whole.end(), std::size_t(at)) -
                       whole.begin()) -
                   1;
        }
    };
    const auto statesFrom = [](const EntryList& loaded, int count) {
        States states{{loaded}, {0}};
        for (int j = 0; j < count; ++j) {
            EntryList next = states.lists.back();
            const EditStep step = NextEditStep(next);
            if (step.edits) {
                ApplyEdit(next, step);
                states.lists.push_back(next);
            }
            next.push_back(step.added);
            states.lists.push_back(std::move(next));
            states.whole.push_back(states.lists.size() - 1);
        }
        return states;
    };

    for (int kill = 0; kill < kEditKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        const LoopRun run = RunSaveLoop(dir.path(), NextDelay(), -1, true);
        ASSERT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGKILL)
            << "the edit loop ended by itself, status " << run.status;
        if (run.started) {
            ASSERT_EQ(run.loaded, int(onDisk.size())) << "the loop loaded a different ledger";
        } else {
            ++beforeStart;
        }
        const std::size_t reported = std::size_t(std::max(run.reported, 0));
        if (!fs::exists(data)) {
            ASSERT_EQ(reported, 0u);
            continue;
        }
        const States states = statesFrom(onDisk, int(reported) + 1);
        const std::size_t first = states.whole[reported];

        LedgerOnDisk disk;
        ASSERT_NO_FATAL_FAILURE(CheckWhole(data, disk));
        const int at =
            StateOf(disk.ledger.entries, states.lists, first, states.whole[reported + 1]);
        ASSERT_GE(at, 0) << "Money.Dat holds no ledger the loop saved after " << reported
                         << " steps: a removed or replaced entry came back, or a save was lost";
        steps += states.StepsAt(at);
        onDisk = disk.ledger.entries;

        if (fs::exists(backup)) {
            LedgerOnDisk mirror;
            ASSERT_NO_FATAL_FAILURE(CheckWhole(backup, mirror));
            // No later than Money.Dat; no earlier than the last save reported done, or, when
            // none was, than what the mirror held before.
            const bool asBefore = reported == 0 && SameEntries(mirror.ledger.entries, mirrored);
            const int mirrorAt =
                StateOf(mirror.ledger.entries, states.lists, first, std::size_t(at));
            EXPECT_TRUE(asBefore || mirrorAt >= 0)
                << "Money.Bak holds no ledger saved before what Money.Dat holds";
            if (mirrorAt >= 0 && mirrorAt < at) ++mirrorBehind;
            mirrored = mirror.ledger.entries;
        } else {
            EXPECT_FALSE(mirrorExpected || reported > 0)
                << "a save was reported done but Money.Bak is missing";
        }
        mirrorExpected = mirrorExpected || reported > 0;
    }
    std::printf(
        "%d kills: %d before the ledger was loaded, %d with the mirror behind; %d steps "
        "saved, %zu entries left\n",
        kEditKills, beforeStart, mirrorBehind, steps, onDisk.size());
    ASSERT_GT(steps, 2) << "too few saves completed to have edited anything";

    // A run that ends normally leaves both files at its last step and no temporary file.
    constexpr int kFinalSteps = 5;
    const LoopRun last = RunSaveLoop(dir.path(), {}, kFinalSteps, true);
    ASSERT_TRUE(WIFEXITED(last.status) && WEXITSTATUS(last.status) == 0) << last.status;
    ASSERT_EQ(last.reported, kFinalSteps);
    const EntryList expected = statesFrom(onDisk, kFinalSteps).lists.back();
    for (const fs::path& file : {data, backup}) {
        LedgerOnDisk disk;
        ASSERT_NO_FATAL_FAILURE(CheckWhole(file, disk));
        EXPECT_TRUE(SameEntries(disk.ledger.entries, expected)) << file;
        EXPECT_EQ(disk.extraBytes, 0u) << file;
    }
    EXPECT_EQ(LedgerTemporaries(dir.path()), std::vector<std::string>{});
}

}  // namespace
}  // namespace kov::test
