// A new person's first run on the stand-in desktop, from an empty home to a first real dictation:
// the download question, the tour's steps clicked where they show, the model fetched from the
// stand-in host, both permissions granted, the practice and the finish, then a relaunch that shows
// nothing; and the bad input a first run meets on the way.

#include "audio/Recorder.hpp"
#include "common/AppLanguage.hpp"
#include "common/Localization.hpp"
#include "common/OnboardingMilestones.hpp"
#include "input/DictationInputMode.hpp"
#include "input/shortcuts/HotkeyStore.hpp"
#include "models/NativePilotAssets.hpp"
#include "onboarding/FirstRunVoiceModel.hpp"
#include "onboarding/OnboardingDictationTrial.hpp"
#include "onboarding/OnboardingMagicExperiment.hpp"
#include "platform/desktop/Application.hpp"
#include "platform/desktop/Menus.hpp"
#include "platform/desktop/OpenMenu.hpp"
#include "platform/desktop/Permissions.hpp"
#include "platform/desktop/SystemSettings.hpp"
#include "platform/desktop/Workspace.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/SettledRead.hpp"
#include "platform/ui/Inspection.hpp"
#include "recognition/NativePilot.hpp"
#include "tests/e2e/desk/OnboardingDesk.hpp"
#include "tests/support/RunMainUntil.hpp"
#include "tests/support/TempHome.hpp"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace marlet;
using marlet::testing::OnboardingDesk;
using ::testing::Contains;
using ::testing::HasSubstr;

namespace {

namespace fs = std::filesystem;

using ModelPhase = VoiceModelPreparationPhase;
using Experiment = OnboardingMagicExperiment;

constexpr std::string_view practicePhrase = "Привет world 2025";
constexpr std::string_view firstDictation = "и ещё 42";

bool milestoneSet(std::string_view key) {
    return OnboardingMilestones::isSet(platform::Defaults::standard(), key);
}

std::vector<std::string> namesIn(const fs::path& path) {
    std::vector<std::string> names;
    if (fs::is_directory(path)) {
        for (const auto& entry : fs::directory_iterator(path)) {
            names.push_back(entry.path().filename().string());
        }
    }
    std::ranges::sort(names);
    return names;
}

class OnboardingEndToEndTest : public ::testing::Test {
protected:
    static OnboardingDesk::Options inHome(const fs::path& home, std::optional<bool> consent = true) {
        OnboardingDesk::Options options;
        options.home = home;
        options.consent = consent;
        return options;
    }
    // Runs until the first-run model has settled, ready or failed.
    bool modelSettles(OnboardingDesk& desk) {
        return desk.settle([] {
            const auto phase = FirstRunVoiceModel::shared().phase();
            return phase == ModelPhase::ready || phase == ModelPhase::failed;
        });
    }
    bool logged(OnboardingDesk& desk, std::string_view line) {
        return ::testing::Value(desk.logSinceMark(), Contains(std::string(line)));
    }
};

TEST_F(OnboardingEndToEndTest, TheFirstRunFromAnEmptyHomeToAFirstDictation) {
    marlet::testing::TempHome home;
    std::optional<OnboardingDesk> launched;
    // The status panel's phases, followed from the launch on.
    std::vector<ModelPhase> phases;
    platform::ui::Subscription following;
    auto first = inHome(home.path());
    first.beforeLaunch = [&](OnboardingDesk&) {
        following =
            FirstRunVoiceModel::shared().observePhase([&](ModelPhase phase) { phases.push_back(phase); });
    };
    launched.emplace(std::move(first));
    OnboardingDesk& desk = *launched;
    ASSERT_GT(desk.modelHost().port(), 0) << desk.modelHost().program().standardError();
    auto& tour = desk.tour();
    auto& defaults = platform::Defaults::standard();

    // The launch: the question first, then the tour's window in front.
    EXPECT_TRUE(logged(desk, "onboarding: decision=full, microphone=false, AX=false"))
        << desk.logTextSinceMark();
    EXPECT_EQ(defaults.boolValue(OnboardingMilestones::downloadChoiceKey), true);
    EXPECT_TRUE(fs::exists(desk.pngFolder() / "consent.png"));
    EXPECT_EQ(ModelChoice::selectedID(), "parakeet-tdt-v3");
    EXPECT_EQ(defaults.integer(HotkeyStore::dictationCodeKey), 54);
    EXPECT_EQ(defaults.integer(HotkeyStore::commandCodeKey), 61);
    EXPECT_EQ(defaults.integer(HotkeyStore::polishCodeKey), 60);
    const auto record = OnboardingMagicExperiment::shared().loadRecord();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->arm, Experiment::Arm::excluded);
    EXPECT_EQ(record->exclusion, Experiment::Exclusion::disabledAtEnrollment);
    EXPECT_TRUE(logged(desk, "onboarding: Dock icon visible"));
    ASSERT_NE(desk.window(), nullptr);
    EXPECT_TRUE(desk.window()->window().isKey());
    EXPECT_TRUE(milestoneSet(OnboardingMilestones::shownKey));
    desk.step(3);
    EXPECT_EQ(desk.render("welcome").size(), 2u);

    // Meanwhile the model comes from the host.
    ASSERT_TRUE(modelSettles(desk)) << desk.logTextSinceMark();
    EXPECT_EQ(FirstRunVoiceModel::shared().phase(), ModelPhase::ready)
        << FirstRunVoiceModel::shared().errorText().resolved();
    EXPECT_THAT(phases, ::testing::ElementsAre(ModelPhase::downloading, ModelPhase::verifying,
                                               ModelPhase::loading, ModelPhase::ready));
    EXPECT_EQ(NativePilotAssets::readiness(), NativePilotAssetReadiness::ready);
    EXPECT_THAT(namesIn(NativePilotAssets::folderURL()),
                ::testing::UnorderedElementsAre(NativePilotAssets::modelURL().filename().string(),
                                                NativePilotAssets::manifestURL().filename().string()))
        << "the model and its manifest, no partial file";
    EXPECT_FALSE(milestoneSet(OnboardingMilestones::voiceModelRequestedKey));

    // The layout and permissions steps.
    ASSERT_TRUE(desk.click("onboarding-next"));
    EXPECT_EQ(tour.state().step.get(), OnboardingStep::layout);
    desk.render("layout");
    ASSERT_TRUE(desk.click("onboarding-next"));
    EXPECT_EQ(tour.state().step.get(), OnboardingStep::permissions);
    desk.render("permissions");

    // The microphone's card asks the system, which says yes; the recorder warms up.
    desk.markLog();
    ASSERT_TRUE(desk.click(OnboardingDesk::allowTitle()));
    EXPECT_EQ(desk.desktop.permissions().microphoneStatus(),
              platform::Permissions::MicrophoneStatus::authorized);
    EXPECT_TRUE(tour.status().micGranted.get());
    EXPECT_FALSE(desk.logSinceMarkStarting("microphone granted — warming the recorder").empty())
        << desk.logTextSinceMark();
    // Accessibility's card prompts once and hands over to System Settings, where the person turns
    // Marlet on; the tour comes back to the front.
    ASSERT_TRUE(desk.click(OnboardingDesk::allowTitle()));
    desk.desktop.systemSettings().followAccessibilityPrompt();
    desk.clock.runUntilIdle();
    EXPECT_EQ(desk.desktop.permissions().accessibilityPrompts(), 1);
    EXPECT_TRUE(milestoneSet(OnboardingMilestones::accessibilityPromptedKey));
    EXPECT_EQ(desk.desktop.workspace().frontmostApplication()->bundleIdentifier,
              std::string(platform::SystemSettings::bundleIdentifier));
    desk.render("permissions-handoff", false);
    desk.markLog();
    desk.setAccessibility(true);
    desk.step(1.0);
    EXPECT_TRUE(logged(
        desk, "onboarding: accessibility granted from systemDialog; bringing the tour back to the front"))
        << desk.logTextSinceMark();
    EXPECT_TRUE(desk.window()->window().isKey());

    // The ready step lifts the block on the taps and waits for the key.
    desk.markLog();
    ASSERT_TRUE(desk.click("onboarding-next"));
    EXPECT_EQ(tour.state().step.get(), OnboardingStep::ready);
    ASSERT_TRUE(desk.pace([&] { return tour.state().tapLive.get(); })) << desk.logTextSinceMark();
    EXPECT_TRUE(logged(desk, "onboarding: ready screen; event tap block lifted, waiting for the key"));
    EXPECT_TRUE(logged(desk, "trial: key is alive, prompt shown")) << desk.logTextSinceMark();
    desk.render("ready");

    // The practice: right Command held while the phrase is spoken, live words, then the phrase.
    auto& trial = OnboardingDictationTrial::shared();
    desk.markLog();
    desk.press(practicePhrase);
    EXPECT_TRUE(logged(desk, "trial: dictation start by key on the ready screen")) << desk.logTextSinceMark();
    ASSERT_TRUE(desk.speakUntil([&] { return !trial.text().empty(); })) << "no live words";
    ASSERT_TRUE(desk.speakToTheEnd());
    (void)desk.release("trial: ");
    ASSERT_TRUE(desk.settle([&] { return trial.phase() == OnboardingTrialPhase::complete; }))
        << desk.logTextSinceMark();
    EXPECT_EQ(trial.text(), std::string(practicePhrase));
    desk.render("tryout");
    for (const auto& begun : desk.logSinceMarkStarting("Dictation pipeline: phase=begin ")) {
        EXPECT_THAT(begun, HasSubstr(" trial=true ")) << "no ordinary dictation";
    }
    EXPECT_EQ(desk.editorText(), "");

    // The finish: the finale, then the app back in the menu bar.
    desk.markLog();
    ASSERT_TRUE(desk.click("onboarding-next"));
    const double finaleFrom = desk.clock.uptime();
    ASSERT_TRUE(desk.pace([] { return milestoneSet(OnboardingMilestones::completedKey); }, 5))
        << desk.logTextSinceMark();
    const double finale = desk.clock.uptime() - finaleFrom;
    EXPECT_NEAR(finale, 2.55, 0.1);
    EXPECT_TRUE(logged(desk, "onboarding: Dock icon hidden"));
    EXPECT_EQ(desk.desktop.application().activationPolicy(), platform::ActivationPolicy::accessory);
    EXPECT_FALSE(OnboardingMagicExperiment::shared().loadRecord()->outcome);

    // A first real dictation lands in the editor.
    (void)desk.desktop.workspace().activate(desk.editor()->pid());
    desk.clock.runUntilIdle();
    desk.markLog();
    ASSERT_TRUE(desk.dictate(firstDictation)) << desk.logTextSinceMark();
    EXPECT_EQ(desk.editorText(), std::string(firstDictation));
    const auto completion = desk.logSinceMarkStarting(OnboardingDesk::completionLine);
    ASSERT_EQ(completion.size(), 1u);
    EXPECT_THAT(completion[0], HasSubstr("visualState=succeeded"));

    // The next launch in the same home shows nothing.
    following.cancel();
    launched.reset();
    auto again = inHome(home.path(), std::nullopt);
    again.permissionsGranted = true;
    launched.emplace(std::move(again));
    EXPECT_TRUE(logged(*launched, "onboarding: decision=none, microphone=true, AX=true"))
        << launched->logTextSinceMark();
    EXPECT_EQ(launched->window(), nullptr);
    EXPECT_FALSE(logged(*launched, "onboarding: Dock icon visible"));
    launched->quit();
    // The worker ends on its own once told to; the quit does not wait for its exit.
    (void)marlet::testing::runMainUntil([] { return OnboardingDesk::childProcesses().size() <= 1; }, 10);
    EXPECT_THAT(OnboardingDesk::childProcesses(),
                ::testing::ElementsAre(::testing::HasSubstr("download-server")));
}

} // namespace

namespace {

// A store the first run cannot trust runs the whole tour again, as a fresh first run: a settings file
// that is not JSON (kept aside, not deleted), a milestone of another type, milestones that contradict
// each other, a first run that was interrupted.
TEST_F(OnboardingEndToEndTest, ADamagedOrContradictoryStoreRunsTheWholeTourAgain) {
    using Setup = std::function<void(OnboardingDesk&)>;
    struct Case {
        const char* name;
        Setup store;
        bool completedWrittenFalse;
    };
    auto set = [](std::string_view key, platform::Defaults::Value value) {
        (void)platform::Defaults::standard().set(key, std::move(value));
    };
    const Case cases[] = {
        {"a file that is not JSON",
         [](OnboardingDesk& desk) {
             fs::create_directories(desk.defaultsPath().parent_path());
             std::ofstream(desk.defaultsPath()) << "{\"onboarding.firstRun.completed.v1\": tru";
         },
         false},
        {"completed stored as a string",
         [&](OnboardingDesk&) { set(OnboardingMilestones::completedKey, std::string("true")); }, false},
        {"completed without started or shown",
         [&](OnboardingDesk&) {
             set(OnboardingMilestones::completedKey, true);
             set(OnboardingMilestones::startedKey, false);
             set(OnboardingMilestones::shownKey, false);
         },
         true},
        {"shown but never completed",
         [&](OnboardingDesk&) {
             set(OnboardingMilestones::shownKey, true);
             set(OnboardingMilestones::startedKey, true);
             set(OnboardingMilestones::completedKey, false);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OnboardingDesk::Options options;
        options.consent = false; // no download: the launch is what this case is about
        options.beforeLaunch = c.store;
        OnboardingDesk desk(std::move(options));
        EXPECT_TRUE(logged(desk, "onboarding: decision=full, microphone=false, AX=false"))
            << desk.logTextSinceMark();
        ASSERT_NE(desk.window(), nullptr);
        EXPECT_TRUE(desk.window()->window().isVisible());
        EXPECT_EQ(desk.tour().state().step.get(), OnboardingStep::welcome);
        EXPECT_TRUE(milestoneSet(OnboardingMilestones::startedKey));
        EXPECT_FALSE(milestoneSet(OnboardingMilestones::completedKey));
        if (c.completedWrittenFalse) {
            EXPECT_EQ(platform::Defaults::standard().boolValue(OnboardingMilestones::completedKey), false);
        }
        if (std::string_view(c.name) == "a file that is not JSON") {
            // Set aside once it stayed as it is for a quiet moment: no program is still writing it.
            desk.step(platform::SettledRead::quiet);
            std::vector<std::string> kept;
            for (const auto& name : namesIn(desk.defaultsPath().parent_path())) {
                if (platform::Files::isSetAsideName(name, desk.defaultsPath())) {
                    kept.push_back(name);
                }
            }
            ASSERT_EQ(kept.size(), 1u) << "the damaged file is set aside";
            std::ifstream in(desk.defaultsPath().parent_path() / kept[0]);
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_EQ(text, "{\"onboarding.firstRun.completed.v1\": tru");
        }
    }
}

// A model host that announces more bytes than it sends: the failure shows with the downloader's
// reason and a retry, nothing is left on disk, the request is kept; with the host mended the retry
// reaches ready.
TEST_F(OnboardingEndToEndTest, AModelDownloadThatLiesAboutItsSizeFailsCleanlyAndTheRetryWorks) {
    OnboardingDesk::Options options;
    options.permissionsGranted = true;
    options.beforeLaunch = [](OnboardingDesk& desk) {
        desk.modelHost().script({{"/stand-in.gguf", {{"contentLength", desk.model().size() * 2}}}});
    };
    OnboardingDesk desk(std::move(options));
    auto& model = FirstRunVoiceModel::shared();
    ASSERT_TRUE(modelSettles(desk)) << desk.logTextSinceMark();
    ASSERT_EQ(model.phase(), ModelPhase::failed);
    EXPECT_EQ(model.errorText(), DownloadFailure{DownloadFailure::Kind::incomplete}.text())
        << "what happened, in the person's words";
    EXPECT_THAT(desk.logTextSinceMark(), HasSubstr("Native pilot model installation failed: size"))
        << "the installer's reason";
    const std::string failedTitle =
        Localization::string("onboard.model.failed", "Не удалось подготовить голосовой ввод");
    const std::string retryTitle = Localization::string("onboard.model.retry", "Повторить");
    EXPECT_NE(desk.window()->findText(failedTitle), nullptr) << "the panel says so";
    EXPECT_TRUE(namesIn(NativePilotAssets::folderURL()).empty()) << "no model and no partial file";
    EXPECT_TRUE(milestoneSet(OnboardingMilestones::voiceModelRequestedKey));
    for (int step = 0; step < 3 && desk.tour().state().step.get() != OnboardingStep::ready; ++step) {
        ASSERT_TRUE(desk.click("onboarding-next"));
    }
    ASSERT_EQ(desk.tour().state().step.get(), OnboardingStep::ready);
    auto* primary = desk.window()->find("onboarding-next");
    ASSERT_NE(primary, nullptr);
    EXPECT_NE(platform::ui::findByText(*primary, retryTitle), nullptr);
    desk.render("ready-failed");

    desk.modelHost().script(nlohmann::json::object());
    ASSERT_TRUE(desk.click("onboarding-next"));
    ASSERT_TRUE(desk.settle([&] { return model.phase() == ModelPhase::ready; }))
        << model.errorText().resolved();
    EXPECT_EQ(NativePilotAssets::readiness(), NativePilotAssetReadiness::ready);
    EXPECT_FALSE(milestoneSet(OnboardingMilestones::voiceModelRequestedKey));
}

// An experiment record that cannot be read blocks the enrolment: no magic, the ordinary window, the
// stored text kept byte for byte and nothing said about it.
TEST_F(OnboardingEndToEndTest, AnUnreadableExperimentRecordMeansNoMagicAndStaysAsItWas) {
    // Without a GPU: a readable record with the switch on would be enrolled and its failed scene
    // recorded, which rewrites the stored text.
    OnboardingDesk::Options options;
    options.consent = false;
    options.beforeLaunch = [](OnboardingDesk&) {
        auto& defaults = platform::Defaults::standard();
        (void)defaults.set(Experiment::recordKey, std::string("{not json"));
        (void)defaults.set(Experiment::allDefaultsKey, true);
    };
    OnboardingDesk desk(std::move(options));
    EXPECT_FALSE(desk.tour().magic()->isRunning());
    ASSERT_NE(desk.window(), nullptr);
    EXPECT_TRUE(desk.window()->window().isVisible()) << "the ordinary window at once";
    EXPECT_EQ(platform::Defaults::standard().string(Experiment::recordKey), "{not json");
    for (const auto& line : desk.logSinceMark()) {
        EXPECT_THAT(line, ::testing::Not(HasSubstr("not json")));
        EXPECT_THAT(line, ::testing::Not(HasSubstr(Experiment::recordKey)));
    }
}

} // namespace

namespace {

// The tour on its ready step with the model ready and both permissions granted, the taps live.
class OnboardingReadyStepEndToEndTest : public OnboardingEndToEndTest {
protected:
    OnboardingDesk desk{granted()};
    OnboardingDictationTrial& trial = OnboardingDictationTrial::shared();

    static OnboardingDesk::Options granted() {
        OnboardingDesk::Options options;
        options.permissionsGranted = true;
        return options;
    }
    void SetUp() override {
        ASSERT_TRUE(modelSettles(desk)) << desk.logTextSinceMark();
        for (int step = 0; step < 3 && desk.tour().state().step.get() != OnboardingStep::ready; ++step) {
            ASSERT_TRUE(desk.click("onboarding-next"));
        }
        ASSERT_EQ(desk.tour().state().step.get(), OnboardingStep::ready);
        ASSERT_TRUE(desk.pace([&] { return desk.tour().state().tapLive.get(); })) << desk.logTextSinceMark();
    }
};

// A tap of the key too short to hold any speech ends idle, leaving nothing behind; the next works.
TEST_F(OnboardingReadyStepEndToEndTest, APracticeTapUnderAThirdOfASecondLeavesNothingAndTheNextWorks) {
    // The key toggles: one tap starts the capture, the next, 0.1 s later, ends it.
    desk.markLog();
    desk.press(practicePhrase);
    ASSERT_TRUE(trial.isCapturing()) << desk.logTextSinceMark();
    const auto capture = Recorder::shared().activeURL();
    ASSERT_TRUE(capture);
    desk.scenario.hold("rightcmd", false);
    desk.clock.advance(0.1);
    desk.scenario.hold("rightcmd", true);
    desk.scenario.hold("rightcmd", false);
    desk.step(1.0);
    EXPECT_EQ(trial.phase(), OnboardingTrialPhase::idle);
    EXPECT_EQ(trial.text(), "");
    EXPECT_FALSE(fs::exists(*capture));
    EXPECT_FALSE(NativePilot::shared().session()) << "the worker's session is cancelled";
    EXPECT_TRUE(desk.logSinceMarkStarting("Dictation pipeline: phase=begin ").empty());

    ASSERT_TRUE(desk.practise(practicePhrase)) << desk.logTextSinceMark();
    EXPECT_EQ(trial.text(), std::string(practicePhrase));
}

// Accessibility withdrawn on the ready step: the tour takes the taps down, the key starts nothing,
// the card offers System Settings, and the grant brings the practice back.
TEST_F(OnboardingReadyStepEndToEndTest, TrustWithdrawnOnTheReadyStepStopsTheKeyUntilItIsGrantedAgain) {
    auto& tour = desk.tour();
    desk.markLog();
    desk.desktop.permissions().setAccessibilityTrusted(false);
    desk.step(1.0);
    EXPECT_TRUE(tour.holdsEventTap());
    ASSERT_TRUE(desk.pace([&] { return !tour.state().tapLive.get(); }, 2)) << desk.logTextSinceMark();
    desk.step(OnboardingState::tapSilenceSeconds);
    EXPECT_TRUE(tour.state().tapSilent.get());

    desk.press(practicePhrase);
    desk.step(1.0);
    desk.scenario.hold("rightcmd", false);
    desk.step(1.0);
    EXPECT_FALSE(trial.isBusy());
    EXPECT_TRUE(desk.logSinceMarkStarting("Dictation pipeline: phase=begin ").empty())
        << "nothing is recorded";
    EXPECT_EQ(desk.editorText(), "");

    // Back on the permissions step the card asks again, never asked in this run, and leads to
    // System Settings, where the person turns Marlet on again.
    ASSERT_TRUE(desk.click("onboarding-back"));
    EXPECT_EQ(tour.state().step.get(), OnboardingStep::permissions);
    desk.render("permissions-revoked", false);
    ASSERT_TRUE(desk.click(OnboardingDesk::allowTitle()));
    EXPECT_EQ(desk.desktop.permissions().accessibilityPrompts(), 1);
    desk.desktop.systemSettings().followAccessibilityPrompt();
    desk.setAccessibility(true);
    desk.step(1.0);
    ASSERT_TRUE(desk.click("onboarding-next"));
    ASSERT_TRUE(desk.pace([&] { return tour.state().tapLive.get(); })) << desk.logTextSinceMark();
    ASSERT_TRUE(desk.practise(practicePhrase)) << desk.logTextSinceMark();
    EXPECT_EQ(trial.text(), std::string(practicePhrase));
}

// A run whose permissions went missing after its first run opens on the permissions step alone, and
// the grant closes it by itself.
TEST_F(OnboardingEndToEndTest, AMissingPermissionAfterTheFirstRunOpensThePermissionsAloneUntilGranted) {
    OnboardingDesk::Options options;
    options.consent = std::nullopt;
    options.beforeLaunch = [](OnboardingDesk& desk) {
        for (std::string_view key : {OnboardingMilestones::shownKey, OnboardingMilestones::startedKey,
                                     OnboardingMilestones::completedKey}) {
            (void)platform::Defaults::standard().set(key, true);
        }
        desk.desktop.permissions().setAccessibilityTrusted(true);
    };
    OnboardingDesk desk(std::move(options));
    auto& tour = desk.tour();
    EXPECT_TRUE(logged(desk, "onboarding: decision=permissionsOnly, microphone=false, AX=true"))
        << desk.logTextSinceMark();
    ASSERT_NE(desk.window(), nullptr);
    EXPECT_EQ(tour.state().step.get(), OnboardingStep::permissions);
    EXPECT_EQ(desk.window()->find("onboarding-step-indicator"), nullptr);
    EXPECT_FALSE(tour.magic()->isRunning());
    desk.render("permissions-only", false);

    ASSERT_TRUE(desk.click(OnboardingDesk::allowTitle()));
    desk.step(1.0);
    EXPECT_TRUE(logged(desk,
                       "onboarding: microphone and Accessibility granted - the permissions screen closes by "
                       "itself, keys turn on without «Start»"))
        << desk.logTextSinceMark();
    EXPECT_FALSE(desk.window()->window().isVisible());
    EXPECT_FALSE(tour.activeFlow());
}

} // namespace

namespace {

// Arabic picked in the tour's language menu mirrors the window and starts the welcome demo again;
// with reduce motion the finale plays no cinematic and ends after its short dissolve.
TEST_F(OnboardingEndToEndTest, ArabicMirrorsTheTourAndReduceMotionEndsItWithAShortDissolve) {
    OnboardingDesk::Options options;
    options.permissionsGranted = true;
    options.beforeLaunch = [](OnboardingDesk& desk) { desk.desktop.workspace().setReduceMotion(true); };
    OnboardingDesk desk(std::move(options));
    auto& tour = desk.tour();
    ASSERT_TRUE(modelSettles(desk)) << desk.logTextSinceMark();
    const double width = desk.window()->window().frame().size.width;
    auto nextOnTheLeft = [&] {
        const auto* next = desk.window()->find("onboarding-next");
        return next && next->frame().maxX() < width / 2;
    };
    ASSERT_FALSE(nextOnTheLeft());

    bool picked = false;
    desk.desktop.menus().whenNextMenuOpens(
        [&](platform::OpenMenu& menu) { picked = menu.click(AppLanguage::nativeName("ar")); });
    ASSERT_TRUE(desk.click(AppLanguage::nativeName("en")));
    ASSERT_TRUE(picked) << "the menu lists Arabic";
    desk.step(0.5);
    EXPECT_TRUE(nextOnTheLeft()) << "the window is mirrored";
    EXPECT_EQ(tour.state().interfaceLanguage.get(), "ar");
    desk.render("welcome-rtl", false);

    for (int step = 0; step < 3 && tour.state().step.get() != OnboardingStep::ready; ++step) {
        ASSERT_TRUE(desk.click("onboarding-next"));
    }
    ASSERT_EQ(tour.state().step.get(), OnboardingStep::ready);
    desk.render("ready-reduce-motion", false);
    ASSERT_TRUE(desk.click("onboarding-next"));
    EXPECT_FALSE(tour.cinematicDissolve()->isRunning()) << "no cinematic";
    const double from = desk.clock.uptime();
    ASSERT_TRUE(desk.pace([] { return milestoneSet(OnboardingMilestones::completedKey); }, 2));
    EXPECT_NEAR(desk.clock.uptime() - from, 0.26, 0.02);
}

} // namespace
