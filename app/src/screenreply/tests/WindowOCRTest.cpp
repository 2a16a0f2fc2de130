/*
 * Checks how a window of another process becomes text: choosing the window, sizing the capture,
 * ordering the recognized lines and reporting failures. The single steps run as plain functions on
 * windows and lines built by hand. The whole path runs through `recognizeFrontWindow`, whose
 * completion fills a shared `Answer`. Refusals for a blocked application or a lacking permission
 * arrive before the call returns; later results need the main loop to run, so those tests wait
 * with `runMainUntil`. The last two tests put drawn windows through the real engine.
 */
#include "screenreply/WindowOCR.hpp"

#include "platform/desktop/AXNode.hpp"
#include "platform/desktop/StandInApps.hpp"
#include "platform/runtime/Thread.hpp"
#include "platform/ui/WindowCaptureDrawer.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/RunMainUntil.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using platform::RecognizedLine;
using platform::ShareableWindow;

// The windows built below and the process asked for share this id, so a window counts as foreign
// only where a test changes its owner.
constexpr int ocrOwner = 321;

// The defaults make a window that qualifies: owned, on screen and in layer 0. A test then changes
// one property to see that property alone rule it out.
ShareableWindow ownedWindow(int id, double width, double height, std::optional<std::string> title = {}) {
    return ShareableWindow{id, ocrOwner, true, 0, platform::Rect{{0, 0}, {width, height}}, std::move(title)};
}

// No hints at all means no filter by title. An empty list is a filter that no title passes, so the
// two must stay distinct.
std::optional<int> chosenID(const std::vector<ShareableWindow>& windows,
                            const std::optional<std::vector<std::string>>& hints = std::nullopt) {
    auto chosen = WindowOCR::chooseWindow(windows, ocrOwner, hints);
    return chosen ? std::optional(chosen->windowID) : std::nullopt;
}

TEST(WindowOCRSteps, TheCaptureIsTwiceThePointsUnderTheTwelveMegapixelCap) {
    struct Case {
        double width, height;
        WindowOCR::PixelSize pixels;
    };
    // Twice 3000×2500 is 6000×5000, or 30 million pixels. Scaling both sides by the root of 12/30,
    // about 0.632, gives 3794.7×3162.3, cut to 3794×3162. 4000×3000 comes back to its own size,
    // exactly at the cap, and 0.2 points still give one pixel a side.
    for (const auto& c :
         {Case{1000, 800, {2000, 1600}}, Case{4000, 3000, {4000, 3000}}, Case{1500, 1000, {3000, 2000}},
          Case{0.2, 0.2, {1, 1}}, Case{3000, 2500, {3794, 3162}}}) {
        const auto size = WindowOCR::captureSize(c.width, c.height);
        EXPECT_EQ(size, c.pixels) << c.width << "×" << c.height;
        EXPECT_LE(double(size.width) * size.height, WindowOCR::maximumPixels);
    }
}

TEST(WindowOCRSteps, OnlyOrdinaryOnScreenWindowsOfTheProcessAboveTheBoundsQualify) {
    // Each window has one side exactly on its bound, 200 wide or 120 high, and the other well
    // above it, so both bounds are tried separately.
    EXPECT_EQ(chosenID({ownedWindow(1, 200, 500), ownedWindow(2, 500, 120)}), std::nullopt)
        << "the bounds are exclusive";
    EXPECT_EQ(chosenID({ownedWindow(1, 200.5, 120.5)}), 1);
    auto other = ownedWindow(1, 900, 900);
    other.ownerPid = ocrOwner + 1;
    auto unowned = ownedWindow(2, 900, 900);
    unowned.ownerPid.reset();
    auto offScreen = ownedWindow(3, 900, 900);
    offScreen.onScreen = false;
    auto panel = ownedWindow(4, 900, 900);
    panel.layer = 3;
    // Each of the four rejected windows is larger than the fifth and would win if its one wrong
    // property were overlooked.
    EXPECT_EQ(chosenID({other, unowned, offScreen, panel, ownedWindow(5, 300, 300)}), 5);
}

TEST(WindowOCRSteps, TheLargestWindowWinsAndTheFirstListedOnATie) {
    // Size means area: 400×300 and 300×400 are both 120000, so the first listed wins. One more
    // point of width makes 120300 and wins from second place.
    EXPECT_EQ(chosenID({ownedWindow(1, 400, 300), ownedWindow(2, 300, 400), ownedWindow(3, 250, 250)}), 1);
    EXPECT_EQ(chosenID({ownedWindow(1, 400, 300), ownedWindow(2, 401, 300)}), 2);
}

class WindowOCRTest : public testing::AppTest {};

TEST_F(WindowOCRTest, TitleHintsMatchWithoutCaseAndNameTheTitlesSeenWhenNoneMatches) {
    const std::vector<ShareableWindow> windows{ownedWindow(1, 900, 900, "Inbox"),
                                               ownedWindow(2, 300, 300, "Weekly sync — Zoom Meeting"),
                                               ownedWindow(3, 950, 950, ""), ownedWindow(4, 990, 990)};
    // The hint matches part of the title. The empty hint has to be skipped: as a part of every
    // title it would let larger windows than the meeting's through.
    EXPECT_EQ(chosenID(windows, std::vector<std::string>{"", "ZOOM MEETING"}), 2);
    EXPECT_EQ(chosenID(windows, std::vector<std::string>{}), std::nullopt);
    EXPECT_EQ(chosenID(windows, std::vector<std::string>{"", ""}), std::nullopt);
    // Both lookups that failed above left one line each, and the empty and absent titles are not
    // listed in it.
    EXPECT_EQ(logLinesStarting("OCR: no window with that title"),
              std::vector<std::string>(
                  2, "OCR: no window with that title, seen: Inbox | Weekly sync — Zoom Meeting"));
    EXPECT_EQ(
        chosenID({ownedWindow(1, 900, 900), ownedWindow(2, 900, 900, "")}, std::vector<std::string>{"x"}),
        std::nullopt);
    EXPECT_EQ(logLinesStarting("OCR: no window with that title").size(), 2u) << "no titles seen, no line";
    EXPECT_EQ(chosenID(windows), 4) << "without hints every window counts";
}

TEST(WindowOCRSteps, LinesComeInReadingOrderAndOnlyConfidentOnesCount) {
    // Boxes from the lower left: a higher centre is higher in the picture.
    const std::vector<RecognizedLine> lines{
        {0.50, 0.100, 0.3, 0.02, "bottom line here", 0.9},
        {0.60, 0.800, 0.3, 0.02, "right", 0.9},
        {0.05, 0.805, 0.3, 0.02, "left", 0.9}, // centre 0.005 above "right": the same row
        {0.05, 0.500, 0.3, 0.02, "unsure", 0.3},
        {0.05, 0.400, 0.3, 0.02, "middle", 0.31},
    };
    // "left" and "right" have centres at 0.815 and 0.810 and count as one row, so they go from
    // left to right. A confidence of exactly 0.3 is dropped, while 0.31 is kept.
    EXPECT_EQ(WindowOCR::readingOrder(lines), "left\nright\nmiddle\nbottom line here");
    const std::vector<RecognizedLine> apart{{0.60, 0.800, 0.3, 0.02, "first row.", 0.9},
                                            {0.05, 0.789, 0.3, 0.02, "second row", 0.9}};
    // The centres are 0.810 and 0.799. Height decides between rows, so the second line comes last
    // although it starts further left.
    EXPECT_EQ(WindowOCR::readingOrder(apart), "first row.\nsecond row") << "0.011 apart: two rows";
}

TEST_F(WindowOCRTest, AReadingNeedsTwentyCharactersAfterTrimming) {
    auto read = [](std::string text) {
        return WindowOCR::readingOrder({RecognizedLine{0, 0.5, 1, 0.1, std::move(text), 0.9}});
    };
    // 19 characters after trimming, but 23 with the spaces and 30 in bytes, so counting before the
    // trim or in bytes would let it through.
    const auto short19 = read("  ёжик в тумане 12345  ");
    ASSERT_FALSE(short19);
    EXPECT_EQ(short19.error().failure()->kind, WindowOCR::FailureKind::noText);
    EXPECT_EQ(short19.error().description(), "На экране не нашлось читаемого текста.");
    EXPECT_EQ(read("  ёжик в тумане 123456 "), "ёжик в тумане 123456");
}

// `result` stays empty until an answer comes, which keeps "no answer yet" apart from an answer
// that is a failure. Hence the double dereference in the tests: the first opens the optional, the
// second the result.
struct Answer {
    bool arrived = false;
    bool onMain = false;
    std::optional<WindowOCR::Result> result;
};

// The completion shares ownership of the answer, so one that arrives after a test has given up
// waiting still has a place to write.
WindowOCR::Completion recordInto(std::shared_ptr<Answer> answer) {
    return [answer](WindowOCR::Result result) {
        answer->arrived = true;
        answer->onMain = platform::Thread::isMainThread();
        answer->result = std::move(result);
    };
}

TEST_F(WindowOCRTest, ABlockedApplicationIsRefusedAtOnceBeforeThePermissionCheck) {
    auto vault = launch("com.example.vault", "Vault");
    // With the permission also refused, two reasons to fail are present at once, and the kind
    // reported shows which check comes first.
    desktop.permissions().setScreenCaptureGranted(false);
    auto answer = std::make_shared<Answer>();
    WindowOCR::recognizeFrontWindow(vault->pid(), std::nullopt, recordInto(answer));
    ASSERT_TRUE(answer->arrived) << "on the calling thread, before the call returns";
    ASSERT_FALSE(*answer->result);
    EXPECT_EQ(*answer->result->error().failure(),
              (WindowOCR::Failure{WindowOCR::FailureKind::blockedApp, "Vault"}));
    EXPECT_EQ(answer->result->error().description(),
              "Снимок окна «Vault» не делается: это менеджер паролей.");
    EXPECT_EQ(logCount("OCR: snapshot of Vault forbidden — password manager"), 1);

    // An ordinary application under the same refused permission gets as far as the permission
    // check, so the block above was due to the application.
    auto mail = launch("com.apple.mail", "Mail");
    auto refused = std::make_shared<Answer>();
    WindowOCR::recognizeFrontWindow(mail->pid(), std::nullopt, recordInto(refused));
    ASSERT_TRUE(refused->arrived);
    EXPECT_EQ(refused->result->error().failure()->kind, WindowOCR::FailureKind::noPermission);
    // Neither refusal took a picture on its way.
    EXPECT_TRUE(desktop.screenCapture().captures().empty());
}

TEST_F(WindowOCRTest, PlatformFailuresArriveOnTheMainThread) {
    desktop.permissions().setScreenCaptureGranted(true);
    auto mail = launch("com.apple.mail", "Mail");
    mail->addWindow("Inbox", platform::Rect{{0, 0}, {800, 600}});
    auto& capture = desktop.screenCapture();
    struct Case {
        std::optional<std::string> listing, still;
        std::string description;
    };
    for (const auto& c : {Case{"content unavailable", std::nullopt, "content unavailable"},
                          Case{std::nullopt, "display asleep", "Снимок окна не удался: display asleep"}}) {
        // Both failures are set on each round, and an empty value clears the one left from the
        // round before.
        capture.failListing(c.listing);
        capture.failCapture(c.still);
        auto answer = std::make_shared<Answer>();
        WindowOCR::recognizeFrontWindow(mail->pid(), std::nullopt, recordInto(answer));
        ASSERT_TRUE(testing::runMainUntil([&] { return answer->arrived; }));
        EXPECT_TRUE(answer->onMain);
        ASSERT_FALSE(*answer->result);
        EXPECT_EQ(answer->result->error().description(), c.description);
        // A listing error is passed on unwrapped and has no `Failure` of this class. A capture
        // error gets one, along with the text in front of the platform's message.
        EXPECT_EQ(answer->result->error().failure() == nullptr, bool(c.listing))
            << "a listing error comes as it is";
    }
    capture.failCapture(std::nullopt);
    auto none = std::make_shared<Answer>();
    // Capture and listing work again and the application has a window, so the hint that does not
    // match "Inbox" is what leaves no window to read.
    WindowOCR::recognizeFrontWindow(mail->pid(), std::vector<std::string>{"Drafts"}, recordInto(none));
    ASSERT_TRUE(testing::runMainUntil([&] { return none->arrived; }));
    EXPECT_EQ(none->result->error().failure()->kind, WindowOCR::FailureKind::noWindow);
}

// The real engine on a stand-in window as the capture draws it.
TEST_F(WindowOCRTest, AnEditorWindowCapturedAtTwiceItsSizeReadsBackExactly) {
    // The drawer gives captures the window's contents as a picture; the engine needs letters to
    // read.
    platform::ui::WindowCaptureDrawer::install();
    desktop.permissions().setScreenCaptureGranted(true);
    auto editor = platform::StandInApps::launchLetterWindow(desktop.workspace());
    auto answer = std::make_shared<Answer>();
    WindowOCR::recognizeFrontWindow(editor->pid(), std::nullopt, recordInto(answer));
    // Recognition on a loaded machine can take long; the bound only stops a broken test.
    ASSERT_TRUE(testing::runMainUntil([&] { return answer->arrived; }, 600));
    ASSERT_TRUE(*answer->result) << answer->result->error().description();
    EXPECT_EQ(**answer->result, std::string(platform::StandInApps::letterWindowLines[0]) + "\n" +
                                    std::string(platform::StandInApps::letterWindowLines[1]));
    ASSERT_EQ(desktop.screenCapture().captures().size(), 1u);
    // By the factor of two this is a window of 640×360 points, well below the pixel cap, so
    // nothing is scaled down.
    EXPECT_EQ(desktop.screenCapture().captures()[0].width, 1280);
    EXPECT_EQ(desktop.screenCapture().captures()[0].height, 720);
}

// Letters in Mail as the capture draws them: an English word comes back in Latin letters, those
// that Cyrillic has look-alikes for included, and a Russian word of look-alikes in Cyrillic ones. The
// engine reads "me" as «те»: a word in both readings takes its line's script, so the English line
// sends "me".
TEST_F(WindowOCRTest, EachWordReadsBackInTheScriptOfItsLine) {
    platform::ui::WindowCaptureDrawer::install();
    desktop.permissions().setScreenCaptureGranted(true);
    struct Case {
        std::string letter;
        std::string read; // found in the reading
    };
    // Only the part in `read` has to be found, so the test does not depend on how the engine reads
    // the rest of the letter, such as the name at its start.
    const std::vector<Case> cases{
        {"Hello Ilka, can we move our meeting to Friday at ten? Please confirm and send me the agenda.",
         "Please confirm and send me the agenda."},
        {"Мы все ждали этого сто лет, спасибо за письмо.", "Мы все ждали этого сто лет"},
    };
    for (const Case& c : cases) {
        auto mail = launch("com.apple.mail", "Mail");
        auto window = mail->addWindow("Mail", platform::Rect{{0, 0}, {900, 600}});
        mail->modify([&] {
            // The letter is a static text node inside the window, with a frame that lies within
            // the 900×600 window so that it is in the picture.
            auto text = platform::AXNode::make("AXStaticText");
            text->set("AXValue", platform::AXValue(c.letter));
            text->setFrame(platform::Rect{{40, 60}, {820, 120}});
            window->addChild(text);
        });
        auto answer = std::make_shared<Answer>();
        WindowOCR::recognizeFrontWindow(mail->pid(), std::nullopt, recordInto(answer));
        ASSERT_TRUE(testing::runMainUntil([&] { return answer->arrived; }, 600));
        ASSERT_TRUE(*answer->result) << answer->result->error().description();
        EXPECT_NE(answer->result->value().find(c.read), std::string::npos) << **answer->result;
        // The next round launches Mail again, so this one is ended first and its window with the
        // other letter does not stay open.
        desktop.workspace().terminate(mail->pid());
    }
}

} // namespace
} // namespace marlet
