/*
 * Checks how facts about permissions, the speech model and the recognizer turn into one readiness
 * value, and how that value is put into words. Most tests start from a snapshot where everything
 * but the recognizer is in place and change just the facts they are about, then pass it to
 * `evaluate` with a time in seconds. A policy object remembers between calls when a wait began and
 * for which model, so the order and times of the calls matter in the waiting test. `preparation`
 * and `isRecognizerReady` are static, keep nothing, and are tested on their own inputs.
 */
#include "quick/QuickPanelReadiness.hpp"

#include "tests/support/AppTest.hpp"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace marlet {
namespace {

using Kind = QuickPanelReadiness::Kind;
using Policy = QuickPanelReadinessPolicy;
using Preparation = Policy::Preparation;

// Leaves `recognizerReady` and `preparation` at their defaults, so an unchanged snapshot evaluates
// to `starting`, as the last case of the first test shows. The model is a parameter because a wait
// belongs to one model ID.
Policy::Snapshot availableModel(std::string model = "parakeet") {
    Policy::Snapshot snapshot;
    snapshot.microphoneGranted = true;
    snapshot.accessibilityGranted = true;
    snapshot.modelID = std::move(model);
    snapshot.modelAvailable = true;
    snapshot.modelDownloaded = true;
    return snapshot;
}

class QuickPanelReadinessTest : public testing::AppTest {};

// Many snapshots here match more than one outcome, so the expected values fix the precedence:
// permissions come first, with the microphone before accessibility, and a recognizer that answers
// comes before a download.
TEST_F(QuickPanelReadinessTest, TheFirstMatchingFactDecides) {
    struct Case {
        std::string name;
        std::function<void(Policy::Snapshot&)> change;
        QuickPanelReadiness expected;
    };
    const Case cases[] = {
        {"both permissions missing", [](auto& s) { s.microphoneGranted = s.accessibilityGranted = false; },
         QuickPanelReadiness::permission(PrivacyPermission::microphone)},
        {"accessibility missing", [](auto& s) { s.accessibilityGranted = false; },
         QuickPanelReadiness::permission(PrivacyPermission::accessibility)},
        {"ready while downloading",
         [](auto& s) {
             // Both facts hold at once: the panel must say it is ready although a download stands
             // at one half.
             s.recognizerReady = true;
             s.preparation = {Preparation::Kind::downloading, 0.5};
         },
         Kind::ready},
        {"0.425",
         [](auto& s) {
             // 0.425 makes 42.5 percent and is expected as 42, so the half is not rounded up to
             // 43.
             s.preparation = {Preparation::Kind::downloading, 0.425};
         },
         QuickPanelReadiness::downloading(42)},
        {"1.7",
         [](auto& s) {
             // A fraction above 1 is held at 100 instead of showing 170 percent.
             s.preparation = {Preparation::Kind::downloading, 1.7};
         },
         QuickPanelReadiness::downloading(100)},
        {"-0.2",
         [](auto& s) {
             // A negative fraction is held at 0; it still counts as a known percentage, unlike a
             // missing one.
             s.preparation = {Preparation::Kind::downloading, -0.2};
         },
         QuickPanelReadiness::downloading(0)},
        {"not a number",
         [](auto& s) {
             // NaN compares false with every bound, so plain clamping cannot be relied on to catch
             // it. It has to end as an unknown percentage, the same as no fraction at all.
             s.preparation = {Preparation::Kind::downloading, std::nan("")};
         },
         QuickPanelReadiness::downloading(std::nullopt)},
        {"no fraction",
         [](auto& s) {
             s.preparation = {Preparation::Kind::downloading, std::nullopt};
         },
         QuickPanelReadiness::downloading(std::nullopt)},
        {"verifying",
         [](auto& s) {
             s.preparation = {Preparation::Kind::verifying, std::nullopt};
         },
         Kind::verifying},
        {"failed",
         [](auto& s) {
             s.preparation = {Preparation::Kind::failed, std::nullopt};
         },
         Kind::preparationFailed},
        {"incomplete",
         [](auto& s) {
             // `modelDownloaded` stays true from the base snapshot. The next case has the same
             // facts without `modelIncomplete` and gives `runtimeUnavailable`, so the incomplete
             // flag has to be looked at first.
             s.modelAvailable = false;
             s.modelIncomplete = true;
         },
         Kind::modelIncomplete},
        {"downloaded, engine missing", [](auto& s) { s.modelAvailable = false; }, Kind::runtimeUnavailable},
        {"not in the catalogue", [](auto& s) { s.modelAvailable = s.modelDownloaded = false; },
         Kind::modelMissing},
        {"available, not yet answering", [](auto&) {}, Kind::starting},
    };
    for (const auto& c : cases) {
        auto snapshot = availableModel();
        c.change(snapshot);
        // A new policy for each case keeps a wait begun by one case from reaching the next. With
        // no earlier call, the final case is at the very start of its wait at 100 and so is
        // `starting`, not `notResponding`.
        Policy policy;
        EXPECT_EQ(policy.evaluate(snapshot, 100), c.expected) << c.name;
    }
}

// Which source tells the preparation: a running install, else a download the settings window shows, else
// the first-run model.
TEST_F(QuickPanelReadinessTest, ThePreparationComesFromTheSourceThatIsAtWork) {
    using Phase = VoiceModelPreparationPhase;
    using P = Preparation::Kind;
    struct Case {
        std::string name;
        std::function<void(Policy::PreparationSources&)> change;
        Preparation expected;
    };
    const std::vector<Case> cases = {
        {"nothing at work", [](auto&) {}, {P::idle, {}}},
        {"install with the settings row",
         [](auto& s) {
             // The two fractions differ so that the result tells which was read: a busy settings
             // row supplies 0.25, and the first-run 0.75 is passed over.
             s.installerRunning = true;
             s.settingsStreamingBusy = true;
             s.settingsStreamingProgress = 0.25;
             s.firstRunProgress = 0.75;
         },
         {P::downloading, 0.25}},
        {"install without it",
         [](auto& s) {
             // The settings fraction is still filled in, but the row is not marked busy. The flag
             // decides, not the presence of a number, so 0.75 is taken.
             s.installerRunning = true;
             s.settingsStreamingProgress = 0.25;
             s.firstRunProgress = 0.75;
         },
         {P::downloading, 0.75}},
        {"install complete",
         [](auto& s) {
             // A fraction of 1 means nothing is left to download, so it is reported as verifying
             // without a fraction rather than as a download at 100 percent.
             s.installerRunning = true;
             s.firstRunProgress = 1;
         },
         {P::verifying, {}}},
        {"settings download",
         [](auto& s) {
             // A settings download needs both the shown progress and the disabled model controls.
             // Here both hold, and it outranks a first run that is verifying.
             s.settingsProgressShown = true;
             s.settingsModelsEnabled = false;
             s.settingsProgress = 0.4;
             s.firstRunPhase = Phase::verifying;
         },
         {P::downloading, 0.4}},
        {"settings download complete",
         [](auto& s) {
             s.settingsProgressShown = true;
             s.settingsModelsEnabled = false;
             s.settingsProgress = 1;
         },
         {P::verifying, {}}},
        {"a row with the controls enabled",
         [](auto& s) {
             // The progress row is shown, but `settingsModelsEnabled` keeps its default, so 0.4
             // does not count as a running download and the first run's 0.6 is used.
             s.settingsProgressShown = true;
             s.settingsProgress = 0.4;
             s.firstRunPhase = Phase::downloading;
             s.firstRunProgress = 0.6;
         },
         {P::downloading, 0.6}},
        {"first run verifying", [](auto& s) { s.firstRunPhase = Phase::verifying; }, {P::verifying, {}}},
        {"first run failed, onboarding waiting",
         [](auto& s) {
             // A first-run failure is reported only while onboarding still has to be resumed and
             // no model is available. The next two cases take away one of these conditions each
             // and expect idle.
             s.firstRunPhase = Phase::failed;
             s.onboardingNeedsResume = true;
         },
         {P::failed, {}}},
        {"first run failed, no onboarding", [](auto& s) { s.firstRunPhase = Phase::failed; }, {P::idle, {}}},
        {"first run failed, the model serves",
         [](auto& s) {
             s.firstRunPhase = Phase::failed;
             s.onboardingNeedsResume = true;
             s.modelAvailable = true;
         },
         {P::idle, {}}},
        {"first run loading", [](auto& s) { s.firstRunPhase = Phase::loading; }, {P::idle, {}}},
    };
    for (const auto& c : cases) {
        // Default sources mean nothing is at work, so each case sets just the fields that differ
        // from idle.
        Policy::PreparationSources sources;
        c.change(sources);
        const auto got = Policy::preparation(sources);
        EXPECT_EQ(got, c.expected) << c.name;
        // The fraction is compared separately as well, so a wrong number fails here whatever the
        // equality of `Preparation` takes into account.
        EXPECT_EQ(got.fraction, c.expected.fraction) << c.name;
    }
}

TEST_F(QuickPanelReadinessTest, AWaitForOneModelTurnsIntoNotRespondingAfterThirtyFiveSeconds) {
    Policy policy;
    const auto first = availableModel("parakeet");
    // This call starts the wait at 100. The calls at 120 and 134.9 must not move that start, or
    // the limit would never be reached by a panel that keeps evaluating. At 135 exactly 35 seconds
    // have passed, and the limit itself already counts as too long.
    EXPECT_EQ(policy.evaluate(first, 100), Kind::starting);
    EXPECT_EQ(policy.evaluate(first, 120), Kind::starting);
    EXPECT_EQ(policy.evaluate(first, 134.9), Kind::starting);
    EXPECT_EQ(policy.evaluate(first, 135), Kind::notResponding);
    // The model ID differs, so the wait restarts at 136 even though the previous one had run out.
    // Its limit falls at 136 + 35 = 171.
    const auto other = availableModel("nemotron");
    EXPECT_EQ(policy.evaluate(other, 136), Kind::starting) << "another model waits afresh";
    EXPECT_EQ(policy.waitingSince, 136);
    EXPECT_EQ(policy.waitingModel, "nemotron");
    EXPECT_EQ(policy.evaluate(other, 170.9), Kind::starting);
    EXPECT_EQ(policy.evaluate(other, 171), Kind::notResponding);

    // Being ready has to clear the stored start and model, not just hide them.
    auto ready = other;
    ready.recognizerReady = true;
    EXPECT_EQ(policy.evaluate(ready, 172), Kind::ready);
    EXPECT_FALSE(policy.waitingSince) << "any other outcome ends the wait";
    EXPECT_FALSE(policy.waitingModel);
    // Same model as before, but a new wait. Had the start at 136 survived, 300 - 136 = 164 seconds
    // would give `notResponding` at once.
    EXPECT_EQ(policy.evaluate(other, 300), Kind::starting);
}

TEST_F(QuickPanelReadinessTest, OnlyAFreshReadyMeasurementOfTheSelectedModelCounts) {
    struct Case {
        bool ready;
        std::optional<std::string> model;
        std::optional<double> at;
        bool expected;
    };
    // A measurement counts when it says ready, names the selected model and is less than 8 seconds
    // old. At time 100, one from 92.1 is 7.9 seconds old and passes, while one from 92 is exactly
    // 8 and fails. One from 100 has age zero and passes; one from 100.5 lies in the future and
    // fails. A missing model or time fails too.
    const Case cases[] = {
        {true, "m", 100 - 7.9, true}, {true, "m", 92, false},          {true, "other", 99, false},
        {true, "m", 100.5, false},    {true, std::nullopt, 99, false}, {true, "m", std::nullopt, false},
        {false, "m", 99, false},      {true, "m", 100, true},
    };
    for (const auto& c : cases) {
        // "m" is the selected model and 100 the current time; the other arguments describe the
        // measurement.
        EXPECT_EQ(Policy::isRecognizerReady(c.ready, c.model, "m", c.at, 100), c.expected)
            << c.ready << c.model.value_or("-") << c.at.value_or(-1);
    }
}

TEST_F(QuickPanelReadinessTest, EachCaseHasItsTextsButtonAndIcon) {
    // Shared by the outcomes whose button is "Settings"; the permission cases take their hint from
    // the permission itself.
    const std::string settingsHint = "Check the model in Dictation settings.";
    struct Case {
        QuickPanelReadiness readiness;
        std::string title;
        std::optional<std::string> hint;
        std::optional<std::string> action;
        // True for the outcomes that pass by themselves: downloading, checking, verifying and
        // starting. These carry neither hint nor button. `ready` has no button either but is not
        // waiting.
        bool waiting;
    };
    const Case cases[] = {
        {QuickPanelReadiness::permission(PrivacyPermission::microphone), "Allow microphone access",
         PrivacyPermission(PrivacyPermission::microphone).instructions(), "Open", false},
        {QuickPanelReadiness::permission(PrivacyPermission::screenRecording), "Allow Screen Recording",
         PrivacyPermission(PrivacyPermission::screenRecording).instructions(), "Open", false},
        {QuickPanelReadiness::downloading(42), "Downloading model: 42%", std::nullopt, std::nullopt, true},
        {QuickPanelReadiness::downloading(std::nullopt), "Downloading model\u2026", std::nullopt,
         std::nullopt, true},
        {Kind::ready, "Voice input is ready", std::nullopt, std::nullopt, false},
        {Kind::checking, "Checking voice input\u2026", std::nullopt, std::nullopt, true},
        {Kind::verifying, "Verifying model\u2026", std::nullopt, std::nullopt, true},
        {Kind::modelMissing, "Download a speech model", settingsHint, "Settings", false},
        {Kind::modelIncomplete, "The speech model is incomplete", settingsHint, "Settings", false},
        {Kind::runtimeUnavailable, "The speech engine is unavailable", settingsHint, "Settings", false},
        {Kind::preparationFailed, "Could not prepare voice input", settingsHint, "Settings", false},
        {Kind::starting, "Speech recognition is starting\u2026", std::nullopt, std::nullopt, true},
        {Kind::notResponding, "Speech recognition is not responding", settingsHint, "Settings", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.readiness.title(), c.title);
        EXPECT_EQ(c.readiness.hint(), c.hint) << c.title;
        EXPECT_EQ(c.readiness.actionTitle(), c.action) << c.title;
        EXPECT_EQ(c.readiness.isWaiting(), c.waiting) << c.title;
        EXPECT_EQ(c.readiness.isReady(), c.readiness.kind() == Kind::ready) << c.title;
    }
    // Equality has to cover the percentage and the permission, not just the kind. Otherwise the
    // comparisons in the first test would accept a wrong percentage or the wrong permission.
    EXPECT_NE(QuickPanelReadiness::downloading(42), QuickPanelReadiness::downloading(43));
    EXPECT_NE(QuickPanelReadiness::downloading(42), QuickPanelReadiness::downloading(std::nullopt));
    EXPECT_NE(QuickPanelReadiness::permission(PrivacyPermission::microphone),
              QuickPanelReadiness::permission(PrivacyPermission::accessibility));
}

} // namespace
} // namespace marlet
