#include "shell/AppState.hpp"

#include "input/DictationIndicator.hpp"
#include "input/tap/TapFuse.hpp"
#include "presence/PresenceStyle.hpp"
#include "shell/tests/ShellTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using AppStateTest = testing::ShellTest;

// The areas below never call the shell: the rows change because the shell reads them on their news.
TEST_F(AppStateTest, AWarningRowShowsItsProvidersTextWhenTheProviderPostsAChange) {
    auto& state = AppState::shared();
    state.buildStatusMenu(false);
    auto row = state.warningRow(AppState::WarningRow::tapFuse);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->isHidden());
    for (double at : {0.0, 0.5, 1.0}) {
        TapFuse::record(TapFuse::Reason::timeout, at);
    }
    ASSERT_TRUE(TapFuse::menuTitle());
    EXPECT_FALSE(row->isHidden());
    EXPECT_EQ(row->title(), *TapFuse::menuTitle());

    EXPECT_FALSE(TapFuse::isCorrectionsPaused(TapFuse::correctionsPause + 1));
    EXPECT_TRUE(row->isHidden());
    EXPECT_EQ(row->title(), "");
}

TEST_F(AppStateTest, TheIndicatorFollowsTheDictationKeysAndCountsEveryChange) {
    using State = DictationIndicator::State;
    auto& state = AppState::shared();
    const auto generation = state.indicatorGeneration();
    DictationIndicator::show(State::listening, false, "TextEdit");
    EXPECT_EQ(state.indicator(), "listening TextEdit");
    DictationIndicator::show(State::recognizing, true);
    EXPECT_EQ(state.indicator(), "recognizing command");
    DictationIndicator::show(State::errorFlash);
    EXPECT_EQ(state.indicator(), "recognizing command") << "a flash leaves the state";
    EXPECT_EQ(state.errorFlashes(), 1);
    DictationIndicator::show(State::succeeded);
    EXPECT_EQ(state.indicator(), "succeeded");
    EXPECT_EQ(state.indicatorGeneration(), generation + 4);
}

TEST_F(AppStateTest, ThePresenceStyleOfTheBarIconInstallsTheStatusItemOnce) {
    auto& state = AppState::shared();
    EXPECT_EQ(state.statusItem(), nullptr);
    PresenceStyle::apply();
    auto item = state.statusItem();
    ASSERT_NE(item, nullptr);
    PresenceStyle::apply();
    EXPECT_EQ(state.statusItem(), item);
}

} // namespace
} // namespace marlet
