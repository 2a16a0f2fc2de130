// The caret mark and the cursor orb through one dictation into the stand-in editor: the app launched
// in this process with its real recognition worker and both settings on.
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/WebView.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "presence/CaretMark.hpp"
#include "presence/CursorDictationOrb.hpp"
#include "tests/e2e/desk/DictationDesk.hpp"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>

using namespace marlet;

namespace {

using platform::Rect;

// The desk is a member, so it is built before SetUp runs, and the settings and the page are put in
// place afterwards, ahead of the first key press. The page pointer is declared after the desk and
// is therefore released before the desk is torn down.
class CaretMarkAndOrbEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(desk.ready()) << "the recognition worker never said it was ready";
        ASSERT_TRUE(platform::Defaults::standard().set(CaretMark::settingKey, true));
        ASSERT_TRUE(platform::Defaults::standard().set(CursorDictationOrb::settingKey, true));
        // The page holds no script of its own: the test queues the answers to the orb's calls
        // itself, so a bare canvas is enough.
        const auto page = desk.home() / "Applications/Marlet.app/Contents/Resources/cursor-orb";
        std::filesystem::create_directories(page);
        std::ofstream(page / "index.html") << "<canvas></canvas>";
        desk.desktop.inputEvents().moveMouse(desk.desktop.screens().flipped({700, 500}));
        const auto field = desk.editor()->focusedField();
        desk.editor()->modify([&] {
            field->setValue("one\ntwo");
            // The text is 3 + 1 + 3 = 7 characters long, so offset 7 with length 0 puts the caret
            // at the end of the second line. The test later moves it to offset 2, inside "one".
            field->select({7, 0});
        });
        desk.clockPtr->runUntilIdle();
    }
    static CaretMark& mark() { return CaretMark::shared(); }
    static CursorDictationOrb& orb() { return CursorDictationOrb::shared(); }
    // The page's calls, also once the orb has let its page go.
    std::vector<std::string> orbScripts() const {
        // Returns a fresh copy on each call, and an empty list until the test has taken the page.
        return page ? page->scripts() : std::vector<std::string>{};
    }
    // The mark's panel centre, and the caret line's middle, both from the screen's bottom-left.
    static platform::Point panelCentre() {
        const Rect frame = mark().panel()->window().frame();
        return {frame.minX() + frame.size.width / 2, frame.minY() + frame.size.height / 2};
    }
    static platform::Point caretMiddle() {
        const auto& reading = *mark().latest();
        // Turns a distance from the top into one from the bottom: a line starting at 100 with a
        // height of 20 has its middle at 110 and gives 872. A reading must exist, because the
        // caller gets no check for an empty one.
        return {reading.caretX, 982 - (reading.line.minY() + reading.line.size.height / 2)};
    }

    marlet::testing::DictationDesk desk;
    std::shared_ptr<platform::WebView> page;
};

TEST_F(CaretMarkAndOrbEndToEndTest, TheMarkFollowsTheCaretAndTheOrbListensThenThinksThenBothGo) {
    desk.press("hello there");
    // All three must exist before going on, since the lines below dereference the orb's view, the
    // mark's panel and its latest reading.
    ASSERT_TRUE(desk.speakUntil([&] { return mark().latest() && mark().panel() && orb().view(); }));
    page = orb().view()->webView();
    ASSERT_TRUE(page);
    // Each call answers a tenth of a second late: no second call goes while one is out.
    page->answerNextScripts(
        std::vector<platform::WebScriptAnswer>(400, {platform::WebScriptAnswer::Kind::success, 0.1}));
    // The spring has to be nearly full here, or the dip measured after the caret moves could be
    // the tail of its first appearance.
    ASSERT_TRUE(desk.speakUntil([&] { return mark().presenceSpring().x > 0.98; }));
    EXPECT_TRUE(mark().panel()->window().isVisible());
    EXPECT_EQ(panelCentre(), caretMiddle()) << "centred on the caret line";
    // Kept as a plain number because the latest reading is replaced once the caret moves.
    const double secondLine = mark().latest()->line.minY();

    // The caret goes up a line while the person speaks.
    const auto field = desk.editor()->focusedField();
    desk.editor()->modify([&] { field->select({2, 0}); });
    // Starts above the values the spring is compared with, so the first sample replaces it.
    double lowest = 2;
    std::size_t scriptsSeen = orbScripts().size();
    int inOneStep = 0;
    const double movedAt = desk.clockPtr->uptime();
    // The condition also does the measuring, taking the spring's lowest value and the growth in
    // calls at each check. A count going from 12 to 13 gives 1, while 12 to 14 gives 2 and fails
    // below. It ends once the line is higher on the screen, which is a smaller y, and the spring
    // has recovered.
    ASSERT_TRUE(desk.speakUntil([&] {
        lowest = std::min(lowest, mark().presenceSpring().x);
        const std::size_t now = orbScripts().size();
        inOneStep = std::max(inOneStep, static_cast<int>(now - scriptsSeen));
        scriptsSeen = now;
        return mark().latest() && mark().latest()->line.minY() < secondLine &&
               mark().presenceSpring().x > 0.98;
    }));
    EXPECT_LT(lowest, 0.75) << "the mark dips on the line change";
    EXPECT_EQ(panelCentre(), caretMiddle()) << "and follows the caret";
    EXPECT_LE(inOneStep, 1);
    const double spoken = desk.clockPtr->uptime() - movedAt;
    // The list also holds the calls made before the caret moved, and the 40 leaves room for them.
    // With 2 seconds spoken since the move, the limit is 40 + 20 = 60 calls.
    EXPECT_LE(static_cast<double>(orbScripts().size()), 40 + spoken / 0.1) << "one call a tenth";

    ASSERT_TRUE(desk.release());
    desk.settle([&] { return !orb().isVisible() && !mark().isAnimating(); }, 10);
    desk.clockPtr->advance(1);

    // One copy serves both loops, since iterators from two separate copies could not be compared.
    const auto scripts = orbScripts();
    ASSERT_FALSE(scripts.empty());
    // The whole call must match: a level of 0.35 or 1.0 passes, a bare 1 or 2.0 does not.
    const std::regex listening(R"(window\.updateCursorOrb\('listening', (0|1)\.\d+, false\))");
    const auto firstThinking =
        std::ranges::find(scripts, std::string("window.updateCursorOrb('thinking', 0.0, false)"));
    ASSERT_NE(firstThinking, scripts.end()) << "thinking once the key is up";
    // The first thinking call splits the list in two. The second loop fails if the orb ever goes
    // back to listening, or if a level other than 0.0 is sent.
    for (auto script = scripts.begin(); script != firstThinking; ++script) {
        EXPECT_TRUE(std::regex_match(*script, listening)) << *script;
    }
    for (auto script = firstThinking; script != scripts.end(); ++script) {
        EXPECT_EQ(*script, "window.updateCursorOrb('thinking', 0.0, false)");
    }

    EXPECT_FALSE(orb().isVisible());
    // The orb may either have dropped its panel or just hidden it, whereas the mark's panel must
    // still exist to be asked.
    EXPECT_FALSE(orb().panel() && orb().panel()->isVisible()) << "the orb goes at the end";
    EXPECT_FALSE(mark().panel()->window().isVisible()) << "and the mark";
    std::vector<std::string> summaries;
    // Exactly one summary is expected for the whole dictation, so the line change in the middle
    // must not have started a second one.
    for (const auto& line : desk.logSinceMark()) {
        if (line.starts_with("caret-mark: app=")) {
            summaries.push_back(line);
        }
    }
    ASSERT_EQ(summaries.size(), 1u);
    // The parts are looked for one by one, which leaves the poll counts and the rest of the route
    // free to vary.
    for (const char* part : {"app=com.apple.TextEdit polls=", " usable=", " route=[A ", " pace=full"}) {
        EXPECT_NE(summaries[0].find(part), std::string::npos) << part << " in " << summaries[0];
    }
}

} // namespace
