// Opening the new-entry screen at 10k and 100k entries, each run set beside one fread of the
// same Money.Dat into one buffer (counter x_fread; a summary follows the run): its totals alone
// (NewEntryTotals::Open: billing window, billing table, every entry billed and counted, total
// balance, unpaid amounts), and the real screen, CNewEntryDlg, opened modally in a device frame
// on the offscreen platform up to its first paint (totals, recent list, tabs and cash page,
// summary and extra lines). The ledgers are those of the file benchmark (bench/BenchLedger.h).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPaintEvent>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/BenchLedger.h"
#include "core/CLedgerApp.h"
#include "entry/CNewEntryDlg.h"
#include "model/NewEntryTotals.h"
#include "platform/Text.h"
#include "ui/CDeviceFrame.h"

namespace {

using namespace kov;
using namespace kov::bench;

constexpr std::array<int, 2> kSizes = {10'000, 100'000};

// The program started once per size, its clock on the day of the newest entry (so that the
// unpaid window holds recent purchases).
CLedgerApp* LedgerOf(benchmark::State& state, int entries) {
    StartedApp* s = StartedOnce(state, entries);
    if (!s) return nullptr;
    const Date newest = EntryDate(s->app->entries.back());
    s->parts.clock.Set({newest.year, newest.month, newest.day, 12, 0, 0});
    return s->app.get();
}

// Both sizes warm, then both cold.
void SizesWarmAndCold(benchmark::internal::Benchmark* b) {
    kov::bench::SizesWarmAndCold(b, kSizes);
}

void BM_NewEntryOpen(benchmark::State& state) {
    const int entries = int(state.range(0));
    CLedgerApp* app = LedgerOf(state, entries);
    if (!app) return;
    const Date today = app->Today();
    const Memory m = MemoryArg(state);
    RunTimed(state, std::string("NewEntryTotals::Open ") + Name(m),
             Workspace::Get().DataFile(entries), m, [&] {
                 NewEntryTotals totals;
                 return TimeOne(state, "no unpaid purchase in the window", [&] {
                     totals.Open(*app, today);
                     benchmark::DoNotOptimize(totals);
                     return totals.cardUnpaid() != 0;
                 });
             });
}

BENCHMARK(BM_NewEntryOpen)->Apply(SizesWarmAndCold);

// The screen with its first paint noted.
class TimedScreen : public CNewEntryDlg {
public:
    using CNewEntryDlg::CNewEntryDlg;
    bool painted = false;

protected:
    void paintEvent(QPaintEvent* event) override {
        CNewEntryDlg::paintEvent(event);
        painted = true;
    }
};

// From the screen's construction to its first paint, the screen run modally as the main menu
// runs it and ended as soon as it is up; closing and destroying it are not timed.
bool OpenScreen(CLedgerApp& app, double& seconds) {
    bool painted = false;
    const auto start = Clock::now();
    auto screen = std::make_unique<TimedScreen>(app);
    ui::CDialog::SetStartHook([&](ui::CDialog* dialog) {
        if (dialog != screen.get()) return;
        // Up: shown and focused; the paint is forced now unless the loop has already done it.
        if (!screen->painted) screen->repaint();
        seconds = Seconds(Clock::now() - start);
        painted = screen->painted;
        screen->EndDialog(ui::CDialog::IDOK);
    });
    screen->DoModal();
    ui::CDialog::SetStartHook(nullptr);
    return painted;
}

void BM_NewEntryScreen(benchmark::State& state) {
    const int entries = int(state.range(0));
    CLedgerApp* app = LedgerOf(state, entries);
    if (!app) return;
    SetTheApp(app);
    // Qt's first screen of the process loads fonts, icons and forms; that is not this screen.
    static bool warmedUp = false;
    double ignored = 0;
    if (!warmedUp) warmedUp = OpenScreen(*app, ignored);
    const Memory m = MemoryArg(state);
    RunTimed(state, std::string("CNewEntryDlg first paint ") + Name(m),
             Workspace::Get().DataFile(entries), m, [&] {
                 double seconds = 0;
                 if (!OpenScreen(*app, seconds)) state.SkipWithError("the screen was not painted");
                 return seconds;
             });
    SetTheApp(nullptr);
}

BENCHMARK(BM_NewEntryScreen)->Apply(SizesWarmAndCold);

void PrintSummary() {
    const auto& res = Results();
    if (res.empty()) return;
    std::printf("\nOpening the new-entry totals and screen: time, multiple of one fread\n");
    std::printf("%-32s", "entries");
    for (int n : kSizes) std::printf("%22d", n);
    std::printf("\n");
    for (const auto& [name, row] : res) {
        std::printf("%-32s", name.c_str());
        for (int n : kSizes) {
            const auto it = row.find(n);
            if (it == row.end()) {
                std::printf("%22s", "-");
            } else {
                std::printf("%11.3f ms %7.2fx", it->second.op * 1e3,
                            it->second.op / it->second.fread);
            }
        }
        std::printf("\n");
    }
}

}  // namespace

int main(int argc, char** argv) {
    // No display is needed: the screen is drawn into memory.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication qt(argc, argv);
    kov::ui::CDeviceFrame frame;
    frame.show();
    QApplication::processEvents();
    return kov::bench::RunBenchmarks(argc, argv, PrintSummary);
}
