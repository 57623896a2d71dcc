// Saves that meet a full disk: the save reports the file it could not write and leaves it byte
// for byte as it was. Each case runs in a forked child, so that a file size limit or a mount
// never reaches the test runner; the child reports what it saw through a pipe.
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/CLedgerApp.h"
#include "durability/DurabilitySupport.h"
#include "durability/LoopEntry.h"
#include "platform/Text.h"
#include "support/TestSupport.h"

namespace kov::test {
namespace {

namespace fs = std::filesystem;

// What a child saw, as named values (a name may repeat).
class Report {
public:
    void Add(const std::string& key, const std::string& value) { values_[key].push_back(value); }
    bool Has(const std::string& key) const { return values_.count(key) != 0; }
    std::vector<std::string> All(const std::string& key) const {
        auto it = values_.find(key);
        return it == values_.end() ? std::vector<std::string>{} : it->second;
    }
    std::string First(const std::string& key) const {
        auto all = All(key);
        return all.empty() ? std::string() : all.front();
    }
    long Number(const std::string& key) const { return Has(key) ? std::stol(First(key)) : -999; }

    std::string Serialize() const {
        std::string text;
        for (const auto& [key, list] : values_) {
            for (const std::string& value : list) text += key + '\t' + value + '\n';
        }
        return text;
    }
    static Report Parse(const std::string& text) {
        Report report;
        std::istringstream lines(text);
        std::string line;
        while (std::getline(lines, line)) {
            const auto tab = line.find('\t');
            if (tab != std::string::npos) report.Add(line.substr(0, tab), line.substr(tab + 1));
        }
        return report;
    }

private:
    std::map<std::string, std::vector<std::string>> values_;
};

Report RunInChild(const std::function<void(Report&)>& body) {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        Report failed;
        failed.Add("error", "pipe failed");
        return failed;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        Report report;
        body(report);
        const std::string text = report.Serialize();
        std::size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = ::write(pipeFds[1], text.data() + done, text.size() - done);
            if (n <= 0) std::_Exit(2);
            done += std::size_t(n);
        }
        std::_Exit(0);
    }
    ::close(pipeFds[1]);
    const std::string text = ReadToEnd(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    Report report = Report::Parse(text);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        report.Add("error", "child ended with status " + std::to_string(status));
    }
    return report;
}

// How the disk refuses to take more bytes.
enum class Refusal {
    FileSizeLimit,      // RLIMIT_FSIZE a few bytes above the size of the ledger files
    LimitUntilMessage,  // the same, lifted at the first message: a mirror after it has room
    FullTmpfs,          // the folder is on a small tmpfs filled up to the last page
};

// What becomes of a file.
enum class Expect { Grows, Refused, Untouched };

// How the case differs from a plain one.
struct Setup {
    int roomBytes = 0;  // file size limits: how far beyond the current size the files may grow
    // Memory holds a category the files lack (as after the first start), so the append must
    // become a whole rewrite.
    bool filesBehind = false;
    bool dataOnFullDisk = false;  // tmpfs: which folders are on it
    bool backupOnFullDisk = false;
};

struct DiskCase {
    const char* name;
    int mode;
    int backupOnTheFly;
    Refusal refusal;
    Expect data;
    Expect backup;
    Setup setup;
};

void PrintTo(const DiskCase& c, std::ostream* os) { *os << c.name; }

struct Layout {
    fs::path root;
    fs::path disk;  // mount point of the small tmpfs
    fs::path data;
    fs::path backup;
};

Layout LayoutFor(const fs::path& root, const DiskCase& c) {
    const fs::path disk = root / "disk";
    return {root, disk, (c.setup.dataOnFullDisk ? disk : root) / "data",
            (c.setup.backupOnFullDisk ? disk : root) / "backup"};
}

// Records messages; the first one may run a hook (to lift the size limit).
class HookedSink final : public platform::MessageSink {
public:
    void Notify(const std::u16string& text) override {
        shown.push_back(text);
        if (shown.size() == 1 && onFirst) onFirst();
    }
    bool AskYesNo(const std::u16string& text) override {
        shown.push_back(text);
        return false;
    }
    std::vector<std::u16string> shown;
    std::function<void()> onFirst;
};

void SetFileSizeLimit(rlim_t soft) {
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = soft == RLIM_INFINITY ? limit.rlim_max : soft;
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

// A private mount namespace, so the tmpfs vanishes with the child whatever happens.
bool MountSmallDisk(const fs::path& disk, Report& out) {
    std::error_code ec;
    fs::create_directories(disk, ec);
    if (::unshare(CLONE_NEWNS) != 0) {
        out.Add("skip", std::string("cannot make a mount namespace: ") + std::strerror(errno));
        return false;
    }
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=256k,mode=0700") != 0) {
        out.Add("skip", std::string("cannot mount a tmpfs: ") + std::strerror(errno));
        return false;
    }
    return true;
}

// Takes every free page of the disk.
bool FillDisk(const fs::path& disk, Report& out) {
    const int fd = ::open((disk / "filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        out.Add("error", "cannot create the filler");
        return false;
    }
    const std::vector<char> page(4096, 'x');
    while (::write(fd, page.data(), page.size()) > 0) {
    }
    const int err = errno;
    ::close(fd);
    if (err != ENOSPC) out.Add("error", std::string("filling ended by ") + std::strerror(err));
    return err == ENOSPC;
}

// On a full tmpfs a file can still grow into the unused tail of its last page; a ledger whose
// last page has no room for one more entry needs a new page for it.
bool LastPageFull(std::uint64_t bytes) {
    const std::uint64_t page = std::uint64_t(::sysconf(_SC_PAGESIZE));
    const std::uint64_t tail = bytes % page;
    return tail == 0 || page - tail < sizeof(DatRecord);
}

void ReportFile(const std::string& name, const fs::path& file,
                const std::vector<std::uint8_t>& before, Report& out) {
    const LedgerOnDisk disk = ProbeLedger(file);
    out.Add(name + ".same", ReadBytes(file) == before ? "1" : "0");
    out.Add(name + ".problem", disk.problem);
    out.Add(name + ".extra", std::to_string(disk.extraBytes));
    out.Add(name + ".entries", std::to_string(disk.counts.entries));
    out.Add(name + ".wrong", std::to_string(FirstWrongLoopEntry(disk.ledger)));
}

// The child: a ledger saved on both files, then one more entry saved against a refusing disk.
void RunCase(const DiskCase& c, const Layout& l, Report& out) {
    if (c.refusal == Refusal::FullTmpfs && !MountSmallDisk(l.disk, out)) return;
    platform::FixedClock clock({2024, 5, 17, 12, 0, 0});
    HookedSink sink;
    CLedgerApp app({&clock, &sink, l.root / "registry.reg", platform::FromUtf8(l.data.string())});
    if (app.StartUp(platform::FromUtf8(l.data.string())) != 0) {
        out.Add("error", "start-up failed");
        return;
    }
    app.settings.backupPath = platform::FromUtf8(l.backup.string());
    app.settings.backupOnTheFly = 1;
    std::error_code ec;
    fs::create_directories(l.backup, ec);
    int k = 0;
    while (k < 3 || !LastPageFull(LedgerByteSize(app))) app.entries.push_back(MakeLoopEntry(k++));
    if (app.SaveLedger(kov::kSaveRewrite) != 0) {
        out.Add("error", "the first save failed");
        return;
    }
    if (c.refusal == Refusal::FullTmpfs && !FillDisk(l.disk, out)) return;

    const fs::path dataFile = l.data / kDataFileName;
    const fs::path backupFile = l.backup / kBackupFileName;
    const std::vector<std::uint8_t> dataBefore = ReadBytes(dataFile);
    const std::vector<std::uint8_t> backupBefore = ReadBytes(backupFile);
    out.Add("entries.before", std::to_string(app.entries.size()));
    sink.shown.clear();

    if (c.setup.filesBehind) app.expenseCategories.names.push_back(u"간식비");

    app.settings.backupOnTheFly = c.backupOnTheFly;
    app.entries.push_back(MakeLoopEntry(k));
    ::signal(SIGXFSZ, SIG_IGN);
    if (c.refusal != Refusal::FullTmpfs) SetFileSizeLimit(dataBefore.size() + c.setup.roomBytes);
    if (c.refusal == Refusal::LimitUntilMessage) {
        sink.onFirst = [] { SetFileSizeLimit(RLIM_INFINITY); };
    }
    out.Add("result", std::to_string(app.SaveLedger(c.mode)));
    SetFileSizeLimit(RLIM_INFINITY);
    out.Add("backup.behind", app.BackupBehind() ? "1" : "0");

    for (const std::u16string& text : sink.shown) out.Add("message", platform::ToUtf8(text));
    out.Add("memory.entries", std::to_string(app.entries.size()));
    ReportFile("data", dataFile, dataBefore, out);
    ReportFile("backup", backupFile, backupBefore, out);
    for (const fs::path& folder : {l.data, l.backup}) {
        for (const std::string& name : HiddenFiles(folder)) out.Add("temp", name);
    }
}

void CheckFile(const Report& r, const std::string& name, Expect expect) {
    SCOPED_TRACE(name);
    if (expect != Expect::Grows) {
        EXPECT_EQ(r.First(name + ".same"), "1") << "the file changed";
        return;
    }
    EXPECT_EQ(r.First(name + ".problem"), "");
    EXPECT_EQ(r.Number(name + ".extra"), 0) << "a partial record";
    EXPECT_EQ(r.Number(name + ".entries"), r.Number("entries.before") + 1);
    EXPECT_EQ(r.Number(name + ".wrong"), -1);
}

std::string CannotSave(const fs::path& file) { return file.string() + "에 저장할 수 없습니다"; }
std::string BackupNotWritten(const fs::path& file) {
    return "저장했지만 백업 파일 " + file.string() + "에 쓸 수 없습니다";
}

class FullDiskTest : public ::testing::TestWithParam<DiskCase> {};

TEST_P(FullDiskTest, RefusedFileIsReportedAndLeftAsItWas) {
    const DiskCase& c = GetParam();
    TempDir dir;
    const Layout layout = LayoutFor(dir.path(), c);
    const Report r = RunInChild([&](Report& out) { RunCase(c, layout, out); });
    if (r.Has("skip")) GTEST_SKIP() << r.First("skip");
    ASSERT_FALSE(r.Has("error")) << r.First("error");

    // Money.Dat is written first and mirrored only once it holds the entry, so at most one of
    // the two is refused.
    ASSERT_FALSE(c.data == Expect::Refused && c.backup == Expect::Refused);
    std::vector<std::string> messages;
    if (c.data == Expect::Refused) messages.push_back(CannotSave(layout.data / kDataFileName));
    if (c.backup == Expect::Refused) {
        messages.push_back(BackupNotWritten(layout.backup / kBackupFileName));
    }
    EXPECT_EQ(r.All("message"), messages);
    EXPECT_EQ(r.Number("result"), c.data == Expect::Grows ? 0 : -1);
    EXPECT_EQ(r.Number("backup.behind"), c.backup == Expect::Refused ? 1 : 0);
    EXPECT_EQ(r.Number("memory.entries"), r.Number("entries.before") + 1)
        << "the new entry stays in memory";
    CheckFile(r, "data", c.data);
    CheckFile(r, "backup", c.backup);
    EXPECT_EQ(r.All("temp"), std::vector<std::string>{}) << "a temporary file was left behind";
}

using enum Refusal;
using enum Expect;

// Money.Dat is 44g + 260e bytes here; an entry needs 260 more.
// clang-format off
// name, mode, BackupOnTheFly, refusal, Money.Dat, Money.Bak, setup
const DiskCase kSizeLimitCases[] = {
    {"AppendWithNoRoom", 0, 0, FileSizeLimit, Refused, Untouched, {.roomBytes = 0}},
    {"AppendWithRoomForOneByte", 0, 0, FileSizeLimit, Refused, Untouched, {.roomBytes = 1}},
    {"AppendOneByteShort", 0, 0, FileSizeLimit, Refused, Untouched, {.roomBytes = 259}},
    {"AppendWithMirror", 0, 1, FileSizeLimit, Refused, Untouched, {.roomBytes = 100}},
    {"AppendToFilesBehind", 0, 1, FileSizeLimit, Refused, Untouched,
     {.roomBytes = 259, .filesBehind = true}},
    {"RewriteOneByteShort", 1, 0, FileSizeLimit, Refused, Untouched, {.roomBytes = 259}},
    {"RewriteWithMirror", 1, 1, FileSizeLimit, Refused, Untouched, {.roomBytes = 100}},
    {"RewriteWithoutMirror", 2, 1, FileSizeLimit, Refused, Untouched, {.roomBytes = 0}},
    {"NoMirrorAfterAFailedAppend", 0, 1, LimitUntilMessage, Refused, Untouched,
     {.roomBytes = 100}},
    {"NoMirrorAfterAFailedRewrite", 1, 1, LimitUntilMessage, Refused, Untouched,
     {.roomBytes = 100}},
};

const DiskCase kTmpfsCases[] = {
    {"Append", 0, 0, FullTmpfs, Refused, Untouched, {.dataOnFullDisk = true}},
    {"AppendWithMirror", 0, 1, FullTmpfs, Refused, Untouched,
     {.dataOnFullDisk = true, .backupOnFullDisk = true}},
    {"AppendToFilesBehind", 0, 1, FullTmpfs, Refused, Untouched,
     {.filesBehind = true, .dataOnFullDisk = true, .backupOnFullDisk = true}},
    {"Rewrite", 1, 1, FullTmpfs, Refused, Untouched,
     {.dataOnFullDisk = true, .backupOnFullDisk = true}},
    {"RewriteWithoutMirror", 2, 1, FullTmpfs, Refused, Untouched,
     {.dataOnFullDisk = true, .backupOnFullDisk = true}},
    {"MirrorAppendOnly", 0, 1, FullTmpfs, Grows, Refused, {.backupOnFullDisk = true}},
    {"MirrorAppendToFilesBehind", 0, 1, FullTmpfs, Grows, Refused,
     {.filesBehind = true, .backupOnFullDisk = true}},
    {"MirrorRewriteOnly", 1, 1, FullTmpfs, Grows, Refused, {.backupOnFullDisk = true}},
};
// clang-format on

std::string CaseName(const ::testing::TestParamInfo<DiskCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(FileSizeLimit, FullDiskTest, ::testing::ValuesIn(kSizeLimitCases),
                         CaseName);
INSTANTIATE_TEST_SUITE_P(FullTmpfs, FullDiskTest, ::testing::ValuesIn(kTmpfsCases), CaseName);

}  // namespace
}  // namespace kov::test
