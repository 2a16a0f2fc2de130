#pragma once

#include "common/Log.hpp"
#include "input/tap/EventTaps.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/InputSources.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/desktop/StandInApps.hpp"
#include "platform/foundation/Defaults.hpp"
#include "shell/AppDelegate.hpp"
#include "shell/tests/ShellTest.hpp"
#include "tests/support/FinishedFirstRun.hpp"

#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <string_view>

namespace marlet::testing {

// The launched app with switching on, the stand-in editor frontmost on the U.S. source with Russian
// enabled, every key through the real input tap and every correction written into the field.
class LayoutLaunchTest : public ShellTest {
protected:
    void launchApp(bool live = false) {
        (void)platform::Defaults::standard().set(Log::userTextDefaultsKey, true);
        desktop.inputSources().enable(platform::InputSources::russianID);
        startApp(true, live);
        ASSERT_TRUE(switcher.words().loaded());
        tap(platform::KeyCode::returnKey);
    }
    // The app launched with the shipped models and the editor frontmost.
    void startApp(bool enabled, bool live) {
        (void)platform::Defaults::standard().set(LayoutSwitcher::ENABLED_KEY, enabled);
        (void)platform::Defaults::standard().set(LayoutSwitcher::LIVE_KEY, live);
        switcher.words().setModelsDir(std::filesystem::path(MARLET_SOURCE_DIR) / "layout" / "models");
        marlet::testing::finishFirstRun();
        AppDelegate::shared().setArguments({"Marlet"});
        AppDelegate::shared().finishLaunching();
        editor = platform::StandInApps::launchTextEditor(desktop.workspace());
        clock.advance(1.0);
        clock.runUntilIdle();
        ASSERT_TRUE(EventTaps::shared().keyboardTap);
    }
    void TearDown() override {
        AppDelegate::shared().terminate();
        ShellTest::TearDown();
    }
    // One key at a time, each handled before the next, as a person types.
    void type(std::string_view labels) {
        for (char label : labels) {
            desktop.inputEvents().typeKeys(std::string_view(&label, 1));
            clock.runUntilIdle();
        }
    }
    void tap(std::uint16_t keyCode, std::uint64_t modifiers = 0) {
        desktop.inputEvents().tapKey(keyCode, modifiers);
        clock.runUntilIdle();
    }
    // Types the word and its space, and lets the source follow.
    void typeCorrected(std::string_view labels) {
        type(labels);
        clock.advance(0.1);
    }
    std::string field() const { return editor->fieldValue(); }
    std::string source() const { return desktop.inputSources().currentKeyboardSource().id; }

    LayoutSwitcher& switcher = LayoutSwitcher::shared();
    std::shared_ptr<platform::StandInApp> editor;
};

} // namespace marlet::testing
