/*
 * Takes the meeting model window through offer, download, success and failure by clicking its
 * controls, then reads the result from dumped view lines, the installer's phase and the log. Two
 * kinds of time are at work: the transfer is real loopback traffic, awaited with `runMainUntil`,
 * while the window's redraws and its closing delay follow the test clock. A test therefore waits
 * for the installer first and runs the clock afterwards.
 */
#include "settings/models/MeetingModelWindow.hpp"

#include "models/tests/LoopbackMeetingModel.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/ui/Dump.hpp"
#include "platform/ui/Text.hpp"
#include "tests/support/AppUiTest.hpp"
#include "tests/support/RunMainUntil.hpp"

#include <filesystem>
#include <gtest/gtest.h>

namespace marlet {
namespace {

namespace fs = std::filesystem;
using Kind = MeetingModelInstaller::Phase::Kind;

// The window over an installer that fetches from a loopback server into the temp HOME.
class MeetingModelWindowTest : public testing::AppUiTest {
protected:
    // The order of these members matters: they are initialised from top to bottom, and the
    // installer's initialiser uses the server, the folder and the model bytes.
    testing::LoopbackServer server;
    fs::path modelsDir = home() / "models";
    std::string model = std::string(3000, 'q');
    MeetingModelInstaller& installer = platform::Platform::current().install(
        std::make_shared<MeetingModelInstaller>(testing::loopbackMeetingModel(server, modelsDir, model)));
    MeetingModelWindow& window = MeetingModelWindow::shared();
    std::vector<Kind> shown;

    // The dump line of a view: its kind, its text in quotes and its frame.
    std::string line(std::string_view identifier) {
        // Looks the node up in the current window, so the window must be open when this is called.
        return platform::ui::dumpLine(node(*window.window(), identifier));
    }
    bool statusShows(const std::string& text) {
        // The quotes are part of the search, so the whole text has to match; a fragment of a
        // longer sentence does not.
        return line("status").find('"' + text + '"') != std::string::npos;
    }
    void waitFor(Kind kind) {
        // Once the installer has reached the phase, the clock run lets the window catch up with
        // it. A failed assertion here leaves only this helper, and the calling test carries on.
        ASSERT_TRUE(testing::runMainUntil([&] { return installer.phase().kind == kind; }));
        clock.runUntilIdle();
    }
};

TEST_F(MeetingModelWindowTest, TheOfferFollowsTheDownloadToReadyAndClosesSixSecondsLater) {
    // A stream lets the test hold the download halfway; the full size is announced before any of
    // the body is sent.
    auto stream = server.stream("GET", "/q5.bin", 200, "application/octet-stream", model.size());
    // Recorded before the offer, so that the detail line has one waiting meeting to count.
    installer.noteRecordedMeeting(home() / "Meetings" / "Standup", MeetingModelNeed::fetch("q5"));
    ASSERT_TRUE(window.offerForMeetings(InterfaceText::verbatim("Meetings need a model.")));
    EXPECT_TRUE(statusShows("Meetings need a model.")) << line("status");
    EXPECT_NE(line("detail").find('1'), std::string::npos) << "one recording waits: " << line("detail");

    click(*window.window(), "accept");
    stream->send(model.substr(0, 1500));
    // Half of the 3000 bytes: the download is surely under way and cannot have finished when the
    // progress controls are checked.
    ASSERT_TRUE(testing::runMainUntil([&] { return installer.phase().received == 1500; }));
    clock.runUntilIdle();
    EXPECT_NE(window.window()->find("progress"), nullptr);
    EXPECT_NE(window.window()->find("stop"), nullptr);
    EXPECT_FALSE(window.offerForMeetings(InterfaceText::verbatim("again")))
        << "no second offer during a download";

    stream->send(model.substr(1500));
    stream->finish();
    waitFor(Kind::ready);
    EXPECT_TRUE(fs::exists(modelsDir / "ggml-q5.bin"));
    ASSERT_NE(window.window(), nullptr);
    EXPECT_EQ(window.window()->find("progress"), nullptr);
    EXPECT_NE(window.window()->find("ok"), nullptr);
    // 5.9 and then 0.2 seconds fall on either side of `closeAfterReady`, which is 6: still open at
    // 5.9, gone at 6.1.
    clock.advance(5.9);
    EXPECT_NE(window.window(), nullptr);
    clock.advance(0.2);
    EXPECT_EQ(window.window(), nullptr);
}

TEST_F(MeetingModelWindowTest, TheDictationOfferSitsWideOverSettingsAndSwitchesOnceTheModelLands) {
    server.reply("GET", "/q5.bin", testing::LoopbackServer::Reply(200, model, "application/octet-stream"));
    auto settings = show(platform::ui::Text::verbatim("Settings"), {{300, 200}, {700, 500}});
    int switched = 0;
    window.offerForDictation("ja", InterfaceText::verbatim("Whisper is better here."),
                             settings->sharedWindow(), [&] { ++switched; });
    auto frame = window.window()->window().frame();
    EXPECT_DOUBLE_EQ(frame.size.width, MeetingModelWindow::wideWidth);
    // Settings starts at 300 and is 700 wide, so its middle is 650; a window 460 wide centred
    // there starts at 420.
    EXPECT_DOUBLE_EQ(frame.origin.x + frame.size.width / 2, 300 + 700 / 2.0);
    EXPECT_EQ(logCount("model choice: download offer shown over Settings"), 1);

    // Closing the offer starts nothing and leaves it free to be made again.
    click(*window.window(), "close");
    EXPECT_EQ(window.window(), nullptr);
    window.offerForDictation("ja", InterfaceText::verbatim("Whisper is better here."),
                             settings->sharedWindow(), [&] { ++switched; });
    click(*window.window(), "accept");
    waitFor(Kind::ready);
    // One and not two: the callback of the offer that was closed must not run along with that of
    // the accepted one.
    EXPECT_EQ(switched, 1);
    EXPECT_TRUE(statusShows("The model is in place — dictation in this language works.")) << line("status");
}

TEST_F(MeetingModelWindowTest, AFailureBringsAClosedWindowBackInTheCorner) {
    // 3000 bytes are announced but only 100 are sent before the cut, so the transfer ends short
    // and has to fail.
    auto stream = server.stream("GET", "/q5.bin", 200, "application/octet-stream", model.size());
    stream->send(model.substr(0, 100));
    ASSERT_TRUE(window.offerForMeetings(InterfaceText::verbatim("Meetings need a model.")));
    click(*window.window(), "accept");
    // The window closes while the transfer goes on, which leaves the installer to report the
    // failure later.
    click(*window.window(), "close");
    EXPECT_EQ(window.window(), nullptr);
    stream->cut();
    waitFor(Kind::failed);
    // Nobody asked for the window again; the failed phase alone has to bring it back, at the
    // normal width.
    ASSERT_NE(window.window(), nullptr);
    EXPECT_TRUE(statusShows(installer.phase().reason.resolved())) << line("status");
    EXPECT_NE(window.window()->find("retry"), nullptr);
    EXPECT_DOUBLE_EQ(window.window()->window().frame().size.width, MeetingModelWindow::width);
}

// A damaged download shows the person's sentence, in the language in force each time it is drawn; the
// digests are for the log.
TEST_F(MeetingModelWindowTest, AChecksumFailureShowsItsSentenceAndLogsTheDigests) {
    // The body has the expected length but other bytes, so only the checksum can tell it from the
    // real model.
    server.reply("GET", "/q5.bin", {200, std::string(model.size(), 'x'), "application/octet-stream"});
    ASSERT_TRUE(window.offerForMeetings(InterfaceText::verbatim("Meetings need a model.")));
    click(*window.window(), "accept");
    waitFor(Kind::failed);
    EXPECT_EQ(installer.phase().reason, DownloadFailure{DownloadFailure::Kind::damaged}.text());
    EXPECT_TRUE(statusShows(installer.phase().reason.resolved())) << line("status");
    // The log shortens its digests with an ellipsis, so finding none in the status line shows that
    // they stayed out of it.
    EXPECT_EQ(line("status").find("…"), std::string::npos) << line("status");
    const auto logged = logLinesStarting("meeting model: transfer failed - checksum mismatch: expected ");
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged.front().find("…, got "), std::string::npos) << logged.front();
}

} // namespace
} // namespace marlet
