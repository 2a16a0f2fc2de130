// The dictation model chosen by speech language for real: the settings window's Dictation page, the
// offer window fetching the Whisper model from the stand-in model host, a later pick that outruns the
// arrival, the question over the settings window, the whisper-server stand-in answering the start
// watch, and the offer to go back to Parakeet refused.
#include "common/RecognitionLanguage.hpp"
#include "design/MarletDialogPanel.hpp"
#include "dictation/DictationAutoModel.hpp"
#include "models/MeetingModelInstaller.hpp"
#include "models/NativePilotAssets.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/desktop/Menus.hpp"
#include "platform/desktop/OpenMenu.hpp"
#include "platform/foundation/Crypto.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/foundation/Json.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "recognition/ServerManager.hpp"
#include "settings/models/MeetingModelWindow.hpp"
#include "settingswindow/PrefsWindow.hpp"
#include "shell/tests/StandInWhisperHost.hpp"
#include "tests/support/AdvanceClockUntil.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/RunMainUntil.hpp"
#include "tests/support/TestFiles.hpp"
#include "tests/support/UiTest.hpp"

#include <filesystem>
#include <gmock/gmock.h>

#if defined(DOWNLOAD_SERVER_PATH) && defined(WHISPER_SERVER_PATH) && defined(MARLET_TONE_MODELS_DIR)
namespace marlet {
namespace {

namespace fs = std::filesystem;
namespace ui = platform::ui;
using ::testing::Contains;
using Phase = MeetingModelInstaller::Phase::Kind;

class SettingsModelChoiceScenarioTest : public testing::UiTestOn<testing::InstalledAppTest> {
protected:
    // A byte every 40 ms: the download outlasts a pick made while it runs.
    testing::StandInWhisperHost offered{home() / "host", bundle.path(), 1, 40};
    MeetingModelInstaller& installer =
        platform::Platform::current().install(std::make_shared<MeetingModelInstaller>(offered.sources()));

    SettingsModelChoiceScenarioTest() {
        platform::Environment::current().set("MARLET_STAND_MIC", "");
        // The streaming model in place, so dictation finals could go to the worker on Parakeet.
        const std::string weights = "stand-in weights";
        NativePilotAssets::useArtifactForTesting({"/weights.gguf", platform::Crypto::sha256Hex(weights),
                                                  static_cast<std::int64_t>(weights.size()), 1});
        testing::writeFile(NativePilotAssets::runtimeLibraryURL(), "library");
        testing::writeFile(NativePilotAssets::modelURL(), weights);
        testing::writeFile(NativePilotAssets::manifestURL(),
                           platform::Json{{"sha256", platform::Crypto::sha256Hex(weights)},
                                          {"bytes", static_cast<std::int64_t>(weights.size())}}
                               .dump());
    }
    // Picks the speech language in the pop-up of the page, as the person does.
    void pickLanguage(ui::HostingWindow& settings, std::string_view code) {
        int index = 1;
        for (const auto& [choice, name] : RecognitionLanguage::choices) {
            if (choice == code) {
                break;
            }
            ++index;
        }
        desktop.menus().whenNextMenuOpens(
            [index](platform::OpenMenu& menu) { menu.click("#" + std::to_string(index)); });
        click(settings, "prefs-dictation-language");
    }
    // The manual clock in small steps (`advanceClockUntil`), the side processes' answers let come.
    bool paceUntil(const std::function<bool()>& done) {
        return testing::advanceClockUntil(clock, done, {0.01, 120});
    }
};

TEST_F(SettingsModelChoiceScenarioTest, AnOutrunOfferSwitchesNothingAndTheAnsweredQuestionSwitchesAndStarts) {
    ASSERT_GT(offered.host.port(), 0) << offered.host.program().standardError();
    ASSERT_FALSE(offered.model.empty());
    ASSERT_TRUE(DictationAutoModel::isEnabled(platform::Defaults::standard()));
    ASSERT_EQ(ModelChoice::selectedID(), "parakeet-tdt-v3");

    PrefsWindow& controller = PrefsWindow::shared();
    controller.show(V4Page::dictation);
    clock.runUntilIdle();
    ui::HostingWindow& settings = *controller.host();
    PrefsState& st = controller.state();

    pickLanguage(settings, "tr");
    MeetingModelWindow& offer = MeetingModelWindow::shared();
    ASSERT_NE(offer.window(), nullptr) << "the download offer opens";
    EXPECT_EQ(offer.state.dictationLanguage.get(), "tr");
    EXPECT_TRUE(offer.state.overSettings.get());
    EXPECT_EQ(st.recogLang.get(), "auto") << "the picker waits";
    std::vector<Phase> shown;
    auto following = offer.state.phase.observe([&](const std::optional<MeetingModelInstaller::Phase>& phase) {
        if (phase && (shown.empty() || shown.back() != phase->kind)) {
            shown.push_back(phase->kind);
        }
    });
    click(*offer.window(), "accept");
    ASSERT_EQ(installer.phase().kind, Phase::downloading);

    // The later picks go straight to the decision the page's pop-up calls.
    controller.confirmModelForLanguage("pl");
    EXPECT_EQ(st.recogLangNotice.get().resolved(), "I recognize this language on my own, no need to pick it");
    ASSERT_TRUE(testing::runMainUntil([&] { return installer.phase().kind == Phase::ready; }))
        << ::testing::PrintToString(logLines());
    EXPECT_THAT(shown, Contains(Phase::verifying));
    EXPECT_EQ(logCount("model choice: automatic - q5 arrived after a later language pick, not switching"), 1);
    EXPECT_EQ(ModelChoice::selectedID(), "parakeet-tdt-v3");

    desktop.application().whenNextModalRuns([this] {
        clock.advance(MarletDialogPanel::returnArmDelay);
        tapKey(platform::KeyCode::returnKey);
    });
    controller.confirmModelForLanguage("tr");
    clock.runUntilIdle();
    EXPECT_EQ(logCount("model choice: question shown as a dialog over Settings"), 1);
    EXPECT_EQ(ModelChoice::selectedID(), "q5");
    EXPECT_EQ(RecognitionLanguage::selected(), "tr");
    EXPECT_EQ(st.footer.get().resolved(), "Запускаем модель…");
    ASSERT_TRUE(paceUntil([&] { return st.footer.get().resolved().empty(); }))
        << ::testing::PrintToString(logLines());
    EXPECT_EQ(logLinesStarting("whisper-server start: ggml-large-v3-turbo-q5_0.bin (pid ").size(), 1U);

    // German: going back to Parakeet is offered; the person stays on Whisper.
    desktop.application().whenNextModalRuns([this] {
        clock.advance(MarletDialogPanel::returnArmDelay);
        tapKey(platform::KeyCode::escape);
    });
    controller.confirmModelForLanguage("de");
    clock.runUntilIdle();
    EXPECT_EQ(logCount("model choice: automatic - speech language de on q5, offering parakeet-tdt-v3"), 1);
    EXPECT_EQ(logCount("model choice: question shown as a dialog over Settings"), 2);
    EXPECT_EQ(DictationAutoModel::offerDeclinedOn(platform::Defaults::standard()), "q5");
    EXPECT_EQ(logLinesStarting("recognition language: ").back(), "recognition language: pinned de");
    controller.confirmModelForLanguage("de");
    clock.runUntilIdle();
    EXPECT_EQ(logCount("model choice: question shown as a dialog over Settings"), 2)
        << "German again asks nothing";
    EXPECT_EQ(ModelChoice::selectedID(), "q5");
    controller.windowWillClose();
}

} // namespace
} // namespace marlet
#endif
