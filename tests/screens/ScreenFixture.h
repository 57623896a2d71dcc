#pragma once
// What the screen tests share: a shown device frame, and a ledger app on a fresh folder of
// its own with a fixed clock, as the app the screens reach, its message boxes answered from
// script_. A test class derives from QObject first and from this second.
#include <QByteArray>
#include <filesystem>
#include <memory>

#include "UiTestSupport.h"
#include "core/CLedgerApp.h"
#include "platform/Clock.h"
#include "platform/Text.h"
#include "support/TestSupport.h"
#include "ui/CDeviceFrame.h"
#include "ui/CMessageBox.h"

namespace kov::ui::test {

// The screens are saved to PNG for review only when KOVARIN_WRITE_SCREENSHOTS is 1.
inline bool ScreenshotsWanted() { return qgetenv("KOVARIN_WRITE_SCREENSHOTS") == "1"; }

class ScreenFixture {
protected:
    // Shows a fresh device frame on this test's fixed clock (noon of a fixed day until StartApp
    // sets it), so that screenshots do not change with the time they are taken at; false when
    // it never became active.
    bool ShowFrame() {
        if (!clock_) clock_ = std::make_unique<kov::platform::FixedClock>(kDefaultNow);
        frame_ = std::make_unique<kov::ui::CDeviceFrame>();
        frame_->SetClock(clock_.get());
        return ShowActive(frame_.get());
    }

    // Starts the app at now on this test's folder (a fresh one unless the test made dir_ first
    // to put files in), with a cleared script_; returns what StartUp returned. Only an app that
    // started is made the one the screens reach.
    int StartApp(const kov::platform::LocalDateTime& now) {
        if (!dir_) dir_ = std::make_unique<kov::test::TempDir>();
        // Set, not replaced: a frame shown before may already show this clock.
        if (clock_)
            clock_->Set(now);
        else
            clock_ = std::make_unique<kov::platform::FixedClock>(now);
        script_ = {};
        kov::ui::CMessageBox::SetScript(&script_);
        app_ = std::make_unique<kov::CLedgerApp>(
            kov::CLedgerApp::Services{clock_.get(), &messages_, RegistryFile(),
                                      kov::platform::FromUtf8(DataFolder().string())});
        const int result = app_->StartUp();
        if (result == 0) kov::SetTheApp(app_.get());
        return result;
    }

    // Undoes both, and the dialog start hook a test set. script_ keeps what was shown.
    void Close() {
        ResetHooks();
        if (app_) app_->ShutDown();
        kov::SetTheApp(nullptr);
        app_.reset();
        frame_.reset();
        dir_.reset();
    }

    std::filesystem::path RegistryFile() const { return dir_->path() / "registry.reg"; }
    std::filesystem::path DataFolder() const { return dir_->path() / "data"; }

    static constexpr kov::platform::LocalDateTime kDefaultNow{2006, 5, 17, 12, 0, 0};

    std::unique_ptr<kov::ui::CDeviceFrame> frame_;
    std::unique_ptr<kov::test::TempDir> dir_;
    std::unique_ptr<kov::platform::FixedClock> clock_;
    kov::ui::CMessageBox messages_;
    kov::ui::CMessageBox::Script script_;
    std::unique_ptr<kov::CLedgerApp> app_;
};

}  // namespace kov::ui::test
