/*
 * Builds the privacy page and checks its permission rows, translation, switches and links to the
 * history. Every test starts from the permissions set in the fixture's constructor, and the
 * expected label counts depend on them. Switches are clicked through the page and then checked in
 * the model, in Defaults or in the log. Other tests set the model directly and expect the open
 * page to follow without a rebuild. The history links change the historyTab and page held by v4().
 */
#include "accessibility/PrivacyPermission.hpp"
#include "meetings/MeetingNotes.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/ui/Inspection.hpp"
#include "platform/ui/Node.hpp"
#include "platform/ui/ViewBlueprint.hpp"
#include "platform/ui/ViewGraph.hpp"
#include "quick/CloudActionHistory.hpp"
#include "quick/QuickActions.hpp"
#include "settingswindow/tests/SettingsPageTest.hpp"

#include <gmock/gmock.h>
#include <set>
#include <string>

namespace marlet {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using MicrophoneStatus = platform::Permissions::MicrophoneStatus;

// Starts with the microphone undecided, accessibility refused and screen capture granted, so two
// permission rows ask and one is allowed.
class V4PagesPrivacyTest : public testing::SettingsPageTest {
protected:
    V4PagesPrivacyTest() {
        desktop.permissions().setMicrophoneStatus(MicrophoneStatus::notDetermined);
        desktop.permissions().setAccessibilityTrusted(false);
        desktop.permissions().setScreenCaptureGranted(true);
    }
    // Counts matches in a dump. The search resumes one character after each match, so overlapping
    // ones count too: "aa" is found twice in "aaa".
    static std::size_t count(const std::string& dump, std::string_view text) {
        std::size_t found = 0;
        for (std::size_t at = dump.find(text); at != std::string::npos; at = dump.find(text, at + 1)) {
            ++found;
        }
        return found;
    }
};

TEST_F(V4PagesPrivacyTest, ThePermissionRowsReadMacOSAndTheStandGrantsAllButScreenRecording) {
    auto host = page(&V4Pages::privacy);
    // The two rows are the microphone and accessibility. The quotes in the pattern limit the count
    // to texts that consist of exactly this label.
    EXPECT_EQ(count(host->dump(), "\"Allow…\""), 2u) << host->dump();
    EXPECT_TRUE(has(*host, PrivacyPermission(PrivacyPermission::microphone).instructions()));
    // A granted permission needs no instructions, so its row leaves them out.
    EXPECT_FALSE(has(*host, PrivacyPermission(PrivacyPermission::screenRecording).instructions()));
    click(*host, "Allow…"); // the microphone's
    EXPECT_EQ(desktop.permissions().microphoneRequests(), 1);

    // The stand reverses the picture: the microphone and accessibility now read as allowed, while
    // screen recording asks again although the fixture granted it. That makes two allowed rows and
    // one button.
    platform::Environment::current().set("MARLET_STAND_PERMISSIONS", "granted");
    host = page(&V4Pages::privacy);
    EXPECT_EQ(count(host->dump(), "✓ allowed"), 2u);
    EXPECT_EQ(count(host->dump(), "\"Allow…\""), 1u);
    EXPECT_TRUE(has(*host, PrivacyPermission(PrivacyPermission::screenRecording).instructions()));
}

// In Russian every text of the page is Russian but the names it quotes: a key the Russian table
// lacks would show its English between them.
TEST_F(V4PagesPrivacyTest, InRussianThePageShowsNoEnglishButNames) {
    // Withdrawn so that the page includes the screen recording instructions, whose Russian text is
    // checked at the end.
    desktop.permissions().setScreenCaptureGranted(false);
    language("ru");
    auto host = page(&V4Pages::privacy);
    const std::set<std::string> names{"Marlet", "Local", "Applications", "app",
                                      "Mac",    "macOS", "Finder",       "AI"};
    host->layoutIfNeeded();
    int texts = 0;
    for (const platform::ui::Node* node : platform::ui::findAll(
             *host->graph().root(), [](const auto& n) { return n.blueprint().kind() == "text"; })) {
        const std::string text = node->blueprint().textContent(*node);
        ++texts;
        std::string word;
        // Collects runs of ASCII letters; any other byte, including those of Cyrillic letters in
        // UTF-8, ends a word. The added space closes a word that stands at the very end of the
        // text.
        for (const char c : text + " ") {
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
                word += c;
                continue;
            }
            // Neighbouring separators leave an empty word, which has to pass. In "Marlet. " the
            // dot checks "Marlet" and the space after it checks nothing.
            EXPECT_TRUE(word.empty() || names.contains(word)) << "\"" << word << "\" in \"" << text << "\"";
            word.clear();
        }
    }
    // Without this the test would also pass if the walk found no text nodes, since the loop would
    // then check nothing.
    EXPECT_GT(texts, 20);
    EXPECT_TRUE(has(*host, "Откройте Конфиденциальность и безопасность → Запись экрана и системного аудио и "
                           "включите Marlet. Разрешение проверяется автоматически. Затем macOS попросит "
                           "открыть Marlet заново."));
}

TEST_F(V4PagesPrivacyTest, TheCloudSwitchTurnsProcessingOffAndOnAgainWritingOnlyItsOwnKey) {
    // Two keys are involved: the notes' own cloud setting, stored as true first, and the one for
    // cloud actions that the switch writes. The first must survive both flips.
    platform::Defaults& defaults = platform::Defaults::standard();
    (void)defaults.set(MeetingNotes::cloudSettingKey, true);
    controller->reloadState();
    auto host = page(&V4Pages::privacy);
    // The switch is worded as turning the cloud off, so its position is the inverse of cloudOn.
    // The clicks below count on starting from an allowed cloud.
    ASSERT_TRUE(model().cloudOn.get()) << "an absent key allows the cloud, so the switch shows off";
    click(*host, "privacy-cloud-off");
    EXPECT_EQ(defaults.boolValue(QuickActions::cloudEnabledKey), false);
    EXPECT_FALSE(model().cloudOn.get());
    EXPECT_THAT(logLines(), Contains(HasSubstr("cloud actions off - everything stays on the Mac")));
    click(*host, "privacy-cloud-off");
    EXPECT_EQ(defaults.boolValue(QuickActions::cloudEnabledKey), true) << "stored, not removed";
    EXPECT_EQ(defaults.boolValue(MeetingNotes::cloudSettingKey), true) << "the notes keep their own setting";

    // The second flip left the cloud enabled, so a write from this page would turn it off and show
    // here.
    click(*page(&V4Pages::privacy, false), "privacy-cloud-off");
    EXPECT_TRUE(QuickActions::isCloudEnabled()) << "no controller, no write";
}

TEST_F(V4PagesPrivacyTest, ReplyHistoryOffKeepsTheRepliesAndTheirCount) {
    // With no dictations, their button cannot carry the same "Show · 1" label as the button for
    // the single reply recorded below.
    model().dictationHistoryCount.set(0);
    CloudActionHistory::shared().record("Reply to Anna", "Thursday works.", clock.now());
    controller->reloadState();
    auto host = page(&V4Pages::privacy);
    ASSERT_TRUE(model().commandHistoryOn.get());
    click(*host, "privacy-reply-history");
    EXPECT_FALSE(model().commandHistoryOn.get());
    EXPECT_FALSE(CloudActionHistory::isEnabled());
    // The switch stops the history from being enabled but does not empty it, so the reply and its
    // count remain.
    EXPECT_EQ(CloudActionHistory::shared().items().size(), 1u);
    click(*host, "Show · 1");
    EXPECT_EQ(v4().historyTab.get(), "commands") << "the replies' button, not the dictations' one";
    EXPECT_EQ(v4().page(), V4Page::history);
}

TEST_F(V4PagesPrivacyTest, CrashRecordsOffHideTheExportAndItsFailureLine) {
    model().crashDiagnosticsOn.set(true);
    model().diagnosticsSaveFailed.set(
        InterfaceText::verbatim("Could not save to this folder. Choose another one."));
    auto host = page(&V4Pages::privacy);
    EXPECT_TRUE(has(*host, "Save Report…"));
    EXPECT_NE(host->find("prefs-diagnostics-failed"), nullptr);
    model().diagnosticsSaveFailed.set(InterfaceText::verbatim(""));
    EXPECT_EQ(host->find("prefs-diagnostics-failed"), nullptr);
    // The message is put back first, so that its disappearance below is owed to the switch and not
    // to a lack of text.
    model().diagnosticsSaveFailed.set(
        InterfaceText::verbatim("Could not save to this folder. Choose another one."));
    model().crashDiagnosticsOn.set(false);
    // The same host is read after the model changed, so the rows have to leave a page that is
    // already open.
    EXPECT_FALSE(has(*host, "Save Report…"));
    EXPECT_EQ(host->find("prefs-diagnostics-failed"), nullptr);
}

TEST_F(V4PagesPrivacyTest, LoggingTextTurnsTheSupportLogHintIntoAWarning) {
    auto host = page(&V4Pages::privacy);
    EXPECT_TRUE(has(*host, "No audio; recognized text isn’t logged"));
    // Set while the page is open: the hint has to turn into the warning in place.
    model().logTextOn.set(true);
    EXPECT_TRUE(has(*host, "Recognized text is being logged right now"));
    EXPECT_NE(host->dump().find("fill=#B76027"), std::string::npos) << "the warning row's tint";
}

TEST_F(V4PagesPrivacyTest, ShowOpensTheHistoryOnItsListAlsoWhileTheListIsOff) {
    // The list is off but still holds one item, which gives the button its "Show · 1" label. With
    // no dictations, that label is not theirs.
    model().clipOn.set(false);
    model().dictationHistoryCount.set(0);
    model().clipboardItems.set({{"ID-1", "a", clock.now(), false}});
    // Built without the controller: opening the history changes just the v4 state, so it works all
    // the same.
    click(*page(&V4Pages::privacy, false), "Show · 1");
    EXPECT_EQ(v4().historyTab.get(), "clipboard");
    EXPECT_EQ(v4().page(), V4Page::history);
}

} // namespace
} // namespace marlet
