// The meeting model arriving for real: the offer in its window, the transfer over TLS from the
// stand-in model host, the Whisper server stand-in started on the model that landed, and the
// meetings recorded without it handed to transcription.
#include "models/MeetingModelInstaller.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/runtime/Platform.hpp"
#include "recognition/ServerManager.hpp"
#include "settings/models/MeetingModelWindow.hpp"
#include "shell/tests/StandInWhisperHost.hpp"
#include "tests/support/AdvanceClockUntil.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/ReadBack.hpp"
#include "tests/support/RunMainUntil.hpp"
#include "tests/support/UiTest.hpp"

#include <filesystem>
#include <gmock/gmock.h>
#include <mutex>

#if defined(DOWNLOAD_SERVER_PATH) && defined(WHISPER_SERVER_PATH) && defined(MARLET_TONE_MODELS_DIR)
namespace marlet {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ScenarioPhase = MeetingModelInstaller::Phase::Kind;

class MeetingModelScenarioTest : public testing::UiTestOn<testing::InstalledAppTest> {
protected:
    testing::StandInWhisperHost offered{home() / "host", bundle.path(), 16, 10};
    const std::string& model = offered.model;
    fs::path meetings = home() / "Meetings";
    std::mutex handedLock;
    std::vector<std::string> handed;

    MeetingModelInstaller& installer =
        platform::Platform::current().install(std::make_shared<MeetingModelInstaller>(sources()));

    // The stand-in host's model and a transcription that records what it is handed.
    MeetingModelInstaller::Sources sources() {
        auto live = offered.sources();
        live.transcribe = [this](const fs::path& folder) {
            std::lock_guard lock(handedLock);
            handed.push_back(folder.filename().string());
            return true;
        };
        return live;
    }

    fs::path meeting(const std::string& name, double seconds) {
        fs::path folder = meetings / name;
        fs::create_directories(folder);
        // A 16 kHz mono 16-bit recording: its length is read from its size.
        EXPECT_TRUE(platform::Files::writeAtomically(
            folder / "mic.wav", std::string(44 + static_cast<std::size_t>(seconds * 32000), '\0')));
        return folder;
    }

    std::vector<std::string> handedNow() {
        std::lock_guard lock(handedLock);
        return handed;
    }
};

TEST_F(MeetingModelScenarioTest, TheOfferedModelLandsTheServerAnswersAndTheWaitingMeetingsAreTranscribed) {
    ASSERT_GT(offered.host.port(), 0) << offered.host.program().standardError();
    ASSERT_FALSE(model.empty());
    const auto planning = meeting("Planning", 3);
    const auto retro = meeting("Retro", 2);
    const auto review = meeting("Review", 4);
    for (const auto& folder : {planning, retro, retro, review}) {
        installer.noteRecordedMeeting(folder, MeetingModelGate::currentNeed());
    }
    EXPECT_EQ(installer.waitingCount(), 3U);

    auto& window = MeetingModelWindow::shared();
    std::vector<ScenarioPhase> shown;
    auto following =
        window.state.phase.observe([&](const std::optional<MeetingModelInstaller::Phase>& phase) {
            if (phase && (shown.empty() || shown.back() != phase->kind)) {
                shown.push_back(phase->kind);
            }
        });
    ASSERT_TRUE(window.offerForMeetings(InterfaceText::verbatim("Meetings need a model.")));
    click(*window.window(), "accept");
    // This one got its transcript another way while the model came.
    ASSERT_TRUE(platform::Files::writeAtomically(review / "transcript.md", "# done"));
    ASSERT_TRUE(testing::runMainUntil([&] { return installer.phase().kind == ScenarioPhase::ready; }))
        << ::testing::PrintToString(logLines());
    const double readyAt = clock.uptime();
    EXPECT_THAT(shown,
                ElementsAre(ScenarioPhase::downloading, ScenarioPhase::verifying, ScenarioPhase::ready));
    const auto landed = ServerManager::shared().modelsDir() + "/ggml-large-v3-turbo-q5_0.bin";
    EXPECT_EQ(testing::readBack(landed).value_or(""), model);

    // The manual clock moves in small steps, the server's answers let come; the window's close is read
    // off the step at which it goes.
    std::optional<double> closedAt;
    (void)testing::advanceClockUntil(
        clock,
        [&] {
            if (!closedAt && window.window() == nullptr) {
                closedAt = clock.uptime();
            }
            return closedAt && logCount("meeting model: transcripts made after the model landed: 2") > 0;
        },
        {0.01, 300});
    ASSERT_TRUE(closedAt) << "the window stayed";
    EXPECT_GE(*closedAt - readyAt, MeetingModelWindow::closeAfterReady);
    EXPECT_LT(*closedAt - readyAt, MeetingModelWindow::closeAfterReady + 0.05);

    EXPECT_EQ(logCount("meeting model: transcripts made after the model landed: 2"), 1)
        << ::testing::PrintToString(logLines());
    EXPECT_THAT(handedNow(), ElementsAre("Planning", "Retro"));
    EXPECT_EQ(installer.waitingCount(), 0U);
    EXPECT_EQ(logLinesStarting("whisper-server start: ggml-large-v3-turbo-q5_0.bin (pid ").size(), 1U);
    EXPECT_TRUE(ServerManager::shared().waitUntilAnswering(5));
    EXPECT_EQ(logCount("meeting model: transcribing «Planning» (3 s) - it was recorded while the model was "
                       "still downloading"),
              1);
}

} // namespace
} // namespace marlet
#endif
