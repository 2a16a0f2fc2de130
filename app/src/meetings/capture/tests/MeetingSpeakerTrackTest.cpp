#include "meetings/capture/MeetingSpeakerTrack.hpp"

#include "platform/desktop/AXNode.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/ui/WindowCaptureDrawer.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/CallAppStandIn.hpp"
#include "tests/support/FileMode.hpp"

#include <gmock/gmock.h>
#include <sys/stat.h>

namespace marlet {
namespace {

using platform::AXNode;
using platform::AXValue;
using platform::Json;
using testing::CallAppStandIn;
using ::testing::ElementsAre;

class MeetingSpeakerTrackTest : public testing::AppTest {
protected:
    platform::Audio& audio = platform.shared<platform::Audio>();
    MeetingStore::Folder folder{home() / "meetings" / "2026-03-02_10-00"};

    MeetingSpeakerTrackTest() { std::filesystem::create_directories(folder.url); }
    ~MeetingSpeakerTrackTest() override { MeetingSpeakerTrack::stop(); }

    static void setTrack(bool on) {
        (void)platform::Defaults::standard().set(MeetingSpeakerTrack::settingKey, on);
    }
    std::filesystem::path file() const { return folder.url / MeetingSpeakerTrack::fileName; }
    std::vector<Json> entries() const {
        std::vector<Json> found;
        const auto text = platform::Files::read(file(), 64 << 20);
        if (!text) {
            return found;
        }
        std::size_t start = 0;
        for (auto end = text->find('\n'); end != std::string::npos; end = text->find('\n', start)) {
            found.push_back(*platform::parseJson(std::string_view(*text).substr(start, end - start)));
            start = end + 1;
        }
        EXPECT_EQ(start, text->size()) << "every line ends with a line feed";
        return found;
    }
    std::vector<Json> entriesOf(std::string_view kind) const {
        std::vector<Json> found;
        for (const auto& entry : entries()) {
            if (entry["kind"] == kind) {
                found.push_back(entry);
            }
        }
        return found;
    }
    // A window of its own application, built as the test says.
    std::pair<int, std::shared_ptr<AXNode>> windowApp() {
        auto app = launch("com.example.board", "Board");
        return {app->pid(), app->addWindow("Board", platform::Rect{{0, 0}, {800, 600}})};
    }
    static std::shared_ptr<AXNode> titled(std::string role, std::string title) {
        auto node = AXNode::make(std::move(role));
        node->set("AXTitle", AXValue(std::move(title)));
        return node;
    }
};

TEST_F(MeetingSpeakerTrackTest, NothingIsCollectedWithTheSettingOffOrWithoutAccessibility) {
    CallAppStandIn::launch(desktop, audio).play(audio, platform::MicrophoneSource::noise(1, 0.2f));
    MeetingSpeakerTrack::start(folder);
    clock.advance(10);
    EXPECT_TRUE(logLinesStarting("meeting/track").empty()) << "the setting off says nothing";

    setTrack(true);
    desktop.permissions().setAccessibilityTrusted(false);
    MeetingSpeakerTrack::start(folder);
    clock.advance(10);
    EXPECT_THAT(logLinesStarting("meeting/track"),
                ElementsAre("meeting/track: no Accessibility permission - not collecting the track"));
    EXPECT_FALSE(std::filesystem::exists(file()));

    desktop.permissions().setAccessibilityTrusted(true);
    audio.stopOutput();
    MeetingSpeakerTrack::start(folder);
    clock.advance(10);
    MeetingSpeakerTrack::stop();
    EXPECT_FALSE(std::filesystem::exists(file())) << "no call application plays";
    EXPECT_TRUE(logLinesStarting("meeting/track: wrote").empty())
        << "a track that wrote nothing says nothing";
}

TEST_F(MeetingSpeakerTrackTest, TheCallWindowIsWrittenWhenItChangesAndNotAfterTheStop) {
    setTrack(true);
    desktop.permissions().setScreenCaptureGranted(false);
    const auto call = CallAppStandIn::launch(desktop, audio);
    call.play(audio, platform::MicrophoneSource::noise(1, 0.2f));
    MeetingSpeakerTrack::start(folder);
    EXPECT_THAT(logLinesStarting("meeting/track"),
                ElementsAre("meeting/track: collecting who speaks when (poll 2 s, snapshot 30 s) - "
                            "speaker-track.jsonl"));
    clock.advance(1.9);
    EXPECT_FALSE(std::filesystem::exists(file())) << "the first poll is 2 s after the start";
    clock.advance(0.1 + 600);
    platform::StandInApps::setCallSpeaker(*call.app, "Boris Orlov");
    clock.advance(2);

    const auto trees = entriesOf("ax");
    ASSERT_EQ(trees.size(), 2u) << "an unchanged window writes nothing";
    EXPECT_EQ(trees[0]["at"], 2.0);
    EXPECT_EQ(trees[0]["tree"], "AXWindow|Zoom Meeting\nAXStaticText|Anna Petrova|Selected=1\n"
                                "AXStaticText|Boris Orlov\nAXStaticText|Ivan Sidorov (me)")
        << "the passcode field and what it holds never appear";
    EXPECT_EQ(trees[1]["at"], 604.0);
    EXPECT_EQ(trees[1]["tree"], "AXWindow|Zoom Meeting\nAXStaticText|Anna Petrova\n"
                                "AXStaticText|Boris Orlov|Selected=1\nAXStaticText|Ivan Sidorov (me)");
    EXPECT_TRUE(entriesOf("ocr").empty()) << "a failed window reading writes nothing";
    EXPECT_EQ(testing::modeOf(file()), 0600u);

    const auto size = std::filesystem::file_size(file());
    MeetingSpeakerTrack::stop();
    platform::StandInApps::setCallSpeaker(*call.app, "Anna Petrova");
    clock.advance(10);
    EXPECT_EQ(std::filesystem::file_size(file()), size);
    EXPECT_EQ(logLinesStarting("meeting/track: wrote"),
              std::vector<std::string>{"meeting/track: wrote " + std::to_string(size / 1024) +
                                       " KB to 2026-03-02_10-00/speaker-track.jsonl"});
}

TEST_F(MeetingSpeakerTrackTest, ALineHoldsTheTrimmedTextsAndTheMarksOfAnElement) {
    auto [pid, window] = windowApp();
    struct Case {
        std::vector<std::pair<std::string, AXValue>> attributes;
        std::optional<std::string> line;
    };
    const std::vector<Case> cases = {
        {{}, std::nullopt},
        {{{"AXTitle", AXValue(" \t ")}}, std::nullopt},
        {{{"AXTitle", AXValue(" Anna\n")}}, "AXButton|Anna\n"},
        {{{"AXHelp", AXValue("mute")}, {"AXDescription", AXValue("\tmic ")}, {"AXTitle", AXValue("Anna")}},
         "AXButton|Anna|mic|mute"},
        {{{"AXTitle", AXValue(std::int64_t{3})}}, std::nullopt},
        {{{"AXFocused", AXValue(true)}, {"AXSelected", AXValue(true)}}, "AXButton|Selected=1|Focused=1"},
        {{{"AXSelected", AXValue(false)}}, std::nullopt},
    };
    for (const auto& c : cases) {
        auto button = AXNode::make("AXButton");
        for (const auto& [name, value] : c.attributes) {
            button->set(name, value);
        }
        window->addChild(button);
        EXPECT_EQ(MeetingSpeakerTrack::elementLine(button->element()), c.line) << c.line.value_or("none");
    }
}

TEST_F(MeetingSpeakerTrackTest, TheWalkStopsAtTwelveLevelsFourHundredElementsAndItsBudget) {
    auto [pid, window] = windowApp();
    auto chain = window;
    for (int level = 1; level <= 13; ++level) {
        auto next = titled("AXGroup", "level " + std::to_string(level));
        chain->addChild(next);
        chain = next;
    }
    auto tree = MeetingSpeakerTrack::readTree(pid);
    EXPECT_EQ(std::count(tree.begin(), tree.end(), '\n'), 11) << "levels 0 to 11";
    EXPECT_TRUE(tree.ends_with("AXGroup|level 11")) << tree;

    window->removeChild(window->children().front());
    auto untitled = AXNode::make("AXGroup");
    window->addChild(untitled);
    for (int i = 1; i <= 999; ++i) {
        untitled->addChild(titled("AXCell", "cell " + std::to_string(i)));
    }
    tree = MeetingSpeakerTrack::readTree(pid);
    EXPECT_TRUE(tree.starts_with("AXWindow|Board\nAXCell|cell 1\n")) << "an untitled group gives no line";
    EXPECT_TRUE(tree.ends_with("\nAXCell|cell 398")) << "window, group and 398 cells are 400 visits";

    for (const auto& cell : untitled->children()) {
        cell->setLatency(0.01);
    }
    const double before = clock.uptime();
    tree = MeetingSpeakerTrack::readTree(pid);
    EXPECT_LT(std::count(tree.begin(), tree.end(), '\n'), 100) << "a slow window is read for 0.4 s only";
    EXPECT_LT(clock.uptime() - before, 0.6);
}

TEST_F(MeetingSpeakerTrackTest, AWindowWithoutAnElementOrASlowApplicationGivesNoTree) {
    auto app = launch("com.example.empty", "Empty");
    EXPECT_EQ(MeetingSpeakerTrack::readTree(app->pid()), "");
    auto [pid, window] = windowApp();
    desktop.workspace().app(pid)->setAccessibilityLatency(0.5);
    EXPECT_EQ(MeetingSpeakerTrack::readTree(pid), "") << "the application element waits 0.4 s at most";
}

TEST_F(MeetingSpeakerTrackTest, TimesAreRoundedToOneDecimalAndWindowTextsCutAtFourThousandCharacters) {
    EXPECT_EQ(MeetingSpeakerTrack::roundedSeconds(12.34), 12.3);
    EXPECT_EQ(MeetingSpeakerTrack::roundedSeconds(12.36), 12.4);
    EXPECT_EQ(MeetingSpeakerTrack::roundedSeconds(2.25), 2.3) << "halves away from zero";

    std::string text;
    for (int i = 0; i < 3999; ++i) {
        text += "ё";
    }
    text += "e\u0301"; // one character of two code points
    EXPECT_EQ(MeetingSpeakerTrack::windowText(text), text);
    EXPECT_EQ(MeetingSpeakerTrack::windowText(text + "xyz"), text);
}

TEST_F(MeetingSpeakerTrackTest, TheLineThatCrossesEightMebibytesIsTheLast) {
    setTrack(true);
    MeetingSpeakerTrack::start(folder);
    // {"kind":"ax","tree":"…"} and its line feed are 24 bytes around the tree.
    const auto entry = [](std::size_t bytes) {
        return Json{{"kind", "ax"}, {"tree", std::string(bytes - 24, 'a')}};
    };
    MeetingSpeakerTrack::append(entry(5000), folder);
    MeetingSpeakerTrack::stop();
    EXPECT_THAT(logLinesStarting("meeting/track: wrote"),
                ElementsAre("meeting/track: wrote 4 KB to 2026-03-02_10-00/speaker-track.jsonl"));

    std::filesystem::remove(file());
    MeetingSpeakerTrack::start(folder);
    MeetingSpeakerTrack::append(entry(8'388'000), folder);
    EXPECT_TRUE(logLinesStarting("⚠ meeting/track").empty());
    MeetingSpeakerTrack::append(entry(700), folder);
    MeetingSpeakerTrack::append(entry(100), folder);
    EXPECT_EQ(std::filesystem::file_size(file()), 8'388'700u);
    CallAppStandIn::launch(desktop, audio).play(audio, platform::MicrophoneSource::noise(1, 0.2f));
    const int asked = desktop.accessibility().questionsAsked();
    clock.advance(10);
    EXPECT_EQ(desktop.accessibility().questionsAsked(), asked) << "a capped track reads the window no more";
    EXPECT_THAT(logLinesStarting("⚠ meeting/track"),
                ElementsAre("⚠ meeting/track: cap of 8 MB reached - writing no more, the call recording "
                            "matters more than telemetry about it"));
}

// Something else in the file's place (a FIFO nobody reads) is passed over at once, so the stop that
// waits for the track's lock is never held behind an append.
TEST_F(MeetingSpeakerTrackTest, AFifoInTheFilesPlaceHoldsNeitherTheAppendNorTheStop) {
    setTrack(true);
    ASSERT_EQ(::mkfifo(file().c_str(), 0600), 0);
    MeetingSpeakerTrack::start(folder);
    MeetingSpeakerTrack::append(Json{{"kind", "ax"}, {"tree", std::string(976, 'a')}}, folder);
    MeetingSpeakerTrack::stop();
    EXPECT_THAT(logLinesStarting("meeting/track: wrote"),
                ElementsAre("meeting/track: wrote 0 KB to 2026-03-02_10-00/speaker-track.jsonl"));
    EXPECT_EQ(std::filesystem::status(file()).type(), std::filesystem::file_type::fifo);
}

// The real text recognition on the call window as the capture draws it.
TEST_F(MeetingSpeakerTrackTest, TheWindowTextIsReadEveryThirtySeconds) {
    platform::ui::WindowCaptureDrawer::install();
    desktop.permissions().setScreenCaptureGranted(true);
    setTrack(true);
    CallAppStandIn::launch(desktop, audio).play(audio, platform::MicrophoneSource::noise(1, 0.2f));
    MeetingSpeakerTrack::start(folder);
    clock.advance(32);
    const auto texts = entriesOf("ocr");
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0]["at"], 2.0);
    EXPECT_EQ(texts[1]["at"], 32.0);
    EXPECT_EQ(texts[0]["text"], "Anna Petrova\nBoris Orlov\nIvan Sidorov (me)");
}

} // namespace
} // namespace marlet
