#include "quick/QuickActionSelectionReader.hpp"

#include "platform/desktop/StandInApps.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Text.hpp"
#include "quick/QuickActions.hpp"
#include "tests/support/AppTest.hpp"

#include <gtest/gtest.h>
#include <limits>

namespace marlet {
namespace {

using platform::AXRange;
using platform::AXValue;
using platform::Point;
using platform::Rect;
using Reader = QuickActionSelectionReader;

// A text element whose selection bounds are whatever the test scripts.
class ScriptedBoundsNode : public platform::AXNode {
public:
    explicit ScriptedBoundsNode(Rect bounds) : AXNode("AXTextArea"), bounds_(bounds) {}
    // The scripted rectangle is returned for whatever range is asked about; other parameterized
    // reads go to AXNode as usual.
    platform::AXResult<AXValue> readParameterized(std::string_view name, const AXValue& parameter) override {
        return name == "AXBoundsForRange" ? AXValue(bounds_) : AXNode::readParameterized(name, parameter);
    }

private:
    Rect bounds_;
};

class QuickActionSelectionReaderTest : public testing::AppTest {
protected:
    std::shared_ptr<Reader> reader = std::make_shared<Reader>();

    struct Answer {
        // The count tells a read that answered with nothing (1, no selection) from one that has
        // not answered (0).
        int calls = 0;
        std::optional<QuickActionSelection> selection;
    };

    // Starts a read; the answer fills in as the read completes.
    std::shared_ptr<Answer> start(std::optional<Point> hint, bool keepAnchor = false,
                                  std::set<std::string> disabled = {}, Point anchor = {1, 2}) {
        // The callback shares ownership, as a read may answer long after start has returned, or
        // not at all.
        auto answer = std::make_shared<Answer>();
        reader->read(
            hint, keepAnchor, disabled,
            [answer](std::optional<QuickActionSelection> selection) {
                ++answer->calls;
                answer->selection = std::move(selection);
            },
            anchor);
        return answer;
    }
    std::shared_ptr<Answer> read(std::optional<Point> hint, bool keepAnchor = false,
                                 std::set<std::string> disabled = {}) {
        auto answer = start(hint, keepAnchor, std::move(disabled));
        // This runs what is due now without moving the time on, so a mouse read that found nothing
        // is still waiting when read returns.
        clock.runUntilIdle();
        return answer;
    }
    // The probe lines written since the last mark.
    std::vector<std::string> probeLines() const {
        auto lines = logLinesStarting("Quick Actions: probe");
        // The mark is held to the number of lines, so the range cannot start past the end of the
        // list.
        return {lines.begin() + static_cast<std::ptrdiff_t>(std::min(marked_, lines.size())), lines.end()};
    }
    void mark() { marked_ = logLinesStarting("Quick Actions: probe").size(); }
    std::size_t marked_ = 0;

    // A point of the top-left display space as the tap hands it: bottom-left.
    static Point hintAt(Point global) { return Reader::cocoaPoint(global, Reader::screenMaxY()); }

    std::shared_ptr<platform::StandInApp> textEdit() {
        auto app = launchTextEditor();
        // This writes field as a side effect, which ties it to the order of the members below.
        field = app->focusedField();
        return app;
    }
    void setSelection(const std::string& value, AXRange range) {
        app->modify([&] {
            field->setValue(value);
            field->select(range);
        });
    }

    // field must stay declared before app. The initialiser of app calls textEdit, which assigns
    // field; were field declared later, its own initialisation would follow and leave it null.
    std::shared_ptr<platform::TextField> field;
    std::shared_ptr<platform::StandInApp> app = textEdit();
};

TEST_F(QuickActionSelectionReaderTest, ConversionIsItsOwnInverse) {
    EXPECT_EQ(Reader::cocoaPoint({10, 30}, 900), (Point{10, 870}));
    EXPECT_EQ(Reader::cocoaPoint(Reader::cocoaPoint({10, 30}, 900), 900), (Point{10, 30}));
    // A rectangle flips by its far edge, since its origin moves from the top corner to the bottom
    // one: 900 - 30 - 16 = 854.
    EXPECT_EQ(Reader::cocoaRect(Rect{{10, 30}, {50, 16}}, 900), (Rect{{10, 854}, {50, 16}}));
    EXPECT_EQ(Reader::screenMaxY(), desktop.screens().screens().front().frame.maxY());
    auto a = platform::AXNode::make("AXGroup");
    auto b = platform::AXNode::make("AXGroup");
    EXPECT_FALSE(Reader::contains({}, a->element()));
    EXPECT_TRUE(Reader::contains({b->element(), a->element()}, a->element()));
    // The two groups share a role, so a match must mean the same element and not merely a similar
    // one.
    EXPECT_FALSE(Reader::contains({b->element()}, a->element()));
}

TEST_F(QuickActionSelectionReaderTest, KeyboardSelectionTakesTheBoundsAndAnchorsBesideThem) {
    setSelection("hello world", {6, 5});
    auto answer = read(std::nullopt);
    ASSERT_EQ(answer->calls, 1);
    ASSERT_TRUE(answer->selection);
    const auto& s = *answer->selection;
    EXPECT_EQ(s.text, "world");
    EXPECT_EQ(s.bundleID, "com.apple.TextEdit");
    EXPECT_EQ(s.appName, "TextEdit");
    EXPECT_EQ(s.targetPID, app->pid());
    EXPECT_EQ(s.category, categoryForBundleID("com.apple.TextEdit"));
    EXPECT_TRUE(s.isEditable);
    EXPECT_EQ(s.detectionPath, "ax-bounds");
    // The field's box starts at (210, 150); "world" starts 6 characters of 8 pt in.
    const Rect expected = Reader::cocoaRect(Rect{{262, 152}, {40, 16}}, Reader::screenMaxY());
    EXPECT_EQ(s.selectionBounds, expected);
    // In bottom-left coordinates minY is the lower edge, so the anchor lies 6 points right of the
    // text and, at half of its 16 points, level with its middle.
    EXPECT_EQ(s.anchor, (Point{expected.maxX() + 6, expected.minY() + 8}));
    EXPECT_EQ(probeLines(),
              std::vector<std::string>{"Quick Actions: probe com.apple.TextEdit look=0 selection 0 ms"});

    // The point lies inside "world", and bounds are to be had here too, so it is keepAnchor alone
    // that holds the anchor at start's default of (1, 2).
    const Point hint = hintAt({270, 160});
    auto mouse = read(hint, true);
    ASSERT_TRUE(mouse->selection);
    EXPECT_EQ(mouse->selection->anchor, (Point{1, 2})) << "keep-anchor keeps the caller's";
}

TEST_F(QuickActionSelectionReaderTest, ReadOnlyTextIsNotEditable) {
    auto node = platform::AXNode::make("AXStaticText");
    // The node offers its selected text but no range and no bounds, so the reader has to settle
    // for the text and reports "ax-text".
    node->set("AXSelectedText", AXValue("some words"));
    node->set("AXIsEditable", AXValue(false));
    app->modify([&] { field->parent()->addChild(node); });
    app->focus(node);
    auto answer = read(std::nullopt);
    ASSERT_TRUE(answer->selection);
    EXPECT_FALSE(answer->selection->isEditable);
    EXPECT_EQ(answer->selection->detectionPath, "ax-text");
    EXPECT_FALSE(answer->selection->selectionBounds);
}

TEST_F(QuickActionSelectionReaderTest, ChromeDragsAreBlockedAndContentIsNot) {
    // Text stays selected throughout, so a read that gives nothing was stopped by where its point
    // lies and not by a lack of text.
    setSelection("hello world", {0, 5});
    auto window = field->parent();
    auto upper = platform::AXNode::make("AXGroup");
    upper->setFrame(Rect{{700, 160}, {50, 20}});
    auto lower = platform::AXNode::make("AXGroup");
    lower->setFrame(Rect{{700, 300}, {50, 20}});
    app->modify([&] {
        window->addChild(upper);
        window->addChild(lower);
    });
    // The window spans (200, 120) to (1000, 620), its title bar its top 28 points.
    struct Case {
        Point at;
        bool blocked;
        const char* what;
    };
    // The title bar runs from y = 120 to 148, but the blocked band reaches lower for a group:
    // (710, 170) is 50 points below the window's top and still refused, while (710, 310), 190
    // below, is let through. The role counts as well, since the text area is accepted at (400,
    // 160), only 40 points down.
    const Case cases[] = {
        {{600, 130}, true, "title"},
        {{215, 127}, true, "close button"},
        {{235, 127}, true, "minimise button"},
        {{255, 127}, true, "zoom button"},
        {{275, 127}, true, "full-screen button"},
        {{880, 125}, true, "toolbar"},
        {{970, 130}, true, "toolbar button"},
        {{400, 125}, true, "the window itself"},
        {{710, 170}, true, "a group in the top band"},
        {{710, 310}, false, "a group below the band"},
        {{400, 160}, false, "the text area near the top"},
    };
    for (const auto& c : cases) {
        // A fresh mark each round lets the test ask for exactly one new line.
        mark();
        auto answer = read(hintAt(c.at));
        // A blocked drag answers on its first look. It is not retried, as the point would be no
        // better later.
        ASSERT_EQ(answer->calls, 1) << c.what;
        EXPECT_EQ(!answer->selection, c.blocked) << c.what;
        const auto lines = probeLines();
        ASSERT_EQ(lines.size(), 1u) << c.what;
        EXPECT_EQ(lines[0].find("look=0 drag-blocked") != std::string::npos, c.blocked) << lines[0];
    }
}

TEST_F(QuickActionSelectionReaderTest, SecureFieldsAndBadLengthsGiveNothing) {
    setSelection("password", {0, 8});
    app->modify([&] { field->setSecure(true); });
    auto secure = read(hintAt({400, 300}));
    // A secure field ends the read at once, with no second or third look, although a mouse read
    // would otherwise retry.
    EXPECT_EQ(secure->calls, 1);
    EXPECT_FALSE(secure->selection);
    EXPECT_EQ(probeLines(),
              std::vector<std::string>{"Quick Actions: probe com.apple.TextEdit look=0 secure 0 ms"});
    mark();
    read(std::nullopt);
    EXPECT_TRUE(probeLines().empty()) << "no hint, no line for nothing";

    app->modify([&] { field->setSecure(false); });
    struct Case {
        std::string text;
        bool read;
    };
    // The limits are 2 and 250,000, both inclusive. Outer white space does not count towards the
    // lower one: " a \n" is four characters long but has one left after trimming. The last row is
    // 250,001 bytes but 250,000 characters and is read, so the upper limit is not in bytes.
    const Case cases[] = {
        {"a", false},
        {" a \n", false},
        {"  \n ", false},
        {"ab", true},
        {std::string(250000, 'x'), true},
        {std::string(250001, 'x'), false},
        {"ё" + std::string(249999, 'x'), true},
    };
    for (const auto& c : cases) {
        // Ranges count UTF-16 units, not bytes. With the byte size, the row that starts with "ё"
        // would ask for one unit more than the text has.
        setSelection(c.text, {0, static_cast<std::int64_t>(platform::Text::utf16Length(c.text))});
        auto answer = read(std::nullopt);
        ASSERT_EQ(answer->calls, 1);
        EXPECT_EQ(answer->selection.has_value(), c.read) << c.text.size();
    }
}

TEST_F(QuickActionSelectionReaderTest, NamesFallBackForAnApplicationWithout) {
    // The profile is left at its defaults, so the application has neither a bundle ID nor a name
    // to report.
    platform::StandInApp::Profile profile;
    auto nameless = desktop.workspace().launch(profile);
    nameless->addWindow("", Rect{{100, 100}, {400, 300}});
    auto text = nameless->addField(platform::TextField::Options{.value = "hello there"});
    nameless->modify([&] { text->select({0, 5}); });
    nameless->focus(text);
    auto answer = read(std::nullopt);
    ASSERT_TRUE(answer->selection);
    EXPECT_EQ(answer->selection->bundleID, "pid." + std::to_string(nameless->pid()));
    EXPECT_EQ(answer->selection->appName, "Приложение");
    // The made-up ID works in the disabled set like a real one, so such an application can be
    // switched off while it runs.
    EXPECT_EQ(read(std::nullopt, false, {"pid." + std::to_string(nameless->pid())})->selection, std::nullopt);
}

TEST_F(QuickActionSelectionReaderTest, EarlyRefusalsAnswerBeforeReturning) {
    setSelection("hello world", {0, 5});
    // start is used instead of read so that the clock does not run: the answer has to be there
    // already when the call returns.
    auto disabled = start(std::nullopt, false, {"com.apple.TextEdit"});
    EXPECT_EQ(disabled->calls, 1);
    EXPECT_FALSE(disabled->selection);

    platform::Defaults::standard().set(std::string(QuickActions::enabledKey), false);
    auto off = start(std::nullopt);
    EXPECT_EQ(off->calls, 1);
    EXPECT_FALSE(off->selection);
    // The switch goes back on, or the next read would be refused for this reason and prove nothing
    // about the application's own windows.
    platform::Defaults::standard().set(std::string(QuickActions::enabledKey), true);

    // Makes this process the frontmost application, whose own selection the reader refuses.
    desktop.workspace().activate(desktop.workspace().currentApplication().pid);
    auto own = start(std::nullopt);
    EXPECT_EQ(own->calls, 1);
    EXPECT_FALSE(own->selection);
    clock.runUntilIdle();
    EXPECT_TRUE(probeLines().empty());
}

TEST_F(QuickActionSelectionReaderTest, MouseReadsRetryWhileNothingIsSelected) {
    setSelection("hello world", {0, 0});
    // The first look happens inside this call and finds an empty range, so the reader waits
    // instead of answering.
    auto answer = read(hintAt({400, 300}));
    EXPECT_EQ(answer->calls, 0) << "waits for its second look";
    // The second look comes at 0.18 s and still finds nothing, because the text is selected only
    // after it.
    clock.advance(0.18);
    EXPECT_EQ(answer->calls, 0);
    setSelection("hello world", {0, 5});
    // This brings the total to 0.52 s, just short of the third look at 0.18 + 0.35 = 0.53 s.
    clock.advance(0.34);
    EXPECT_EQ(answer->calls, 0) << "the third look comes 0.35 s after the second";
    clock.advance(0.01);
    ASSERT_EQ(answer->calls, 1);
    EXPECT_EQ(answer->selection->text, "hello");
    EXPECT_EQ(probeLines(),
              std::vector<std::string>{"Quick Actions: probe com.apple.TextEdit look=2 selection 530 ms"});

    mark();
    setSelection("hello world", {0, 0});
    auto gone = read(hintAt({400, 300}));
    // One second is well past the third look. After that the reader gives up, answers once with
    // nothing and logs the time of that last look.
    clock.advance(1);
    EXPECT_EQ(gone->calls, 1);
    EXPECT_EQ(probeLines(),
              std::vector<std::string>{"Quick Actions: probe com.apple.TextEdit look=2 none 530 ms"});

    mark();
    // The range is still empty. Without a hint there is no retry, so the answer has come before
    // any time passes.
    auto keyboard = read(std::nullopt);
    EXPECT_EQ(keyboard->calls, 1) << "a keyboard read looks once";
    EXPECT_TRUE(probeLines().empty());
}

TEST_F(QuickActionSelectionReaderTest, AnAsleepTreeIsWokenAndReadOnTheSecondLook) {
    auto notes = platform::TextField::make(platform::TextField::Options{.value = "sleepy words"});
    notes->setFrame(platform::Rect{{110, 130}, {580, 24}});
    // The editor's tree starts asleep and is woken through AXManualAccessibility, so its selection
    // cannot be read at first.
    auto editor = launchEditor("com.example.Notes", "Notes", notes, "AXManualAccessibility", true);
    editor.app->modify([&] { editor.field->select({0, 6}); });
    auto answer = read(hintAt({300, 140}));
    EXPECT_EQ(answer->calls, 0) << "the first look finds the tree asleep";
    clock.advance(1);
    ASSERT_EQ(answer->calls, 1);
    ASSERT_TRUE(answer->selection);
    EXPECT_EQ(answer->selection->text, "sleepy");
    // The selection became readable because the reader itself wrote the wake attribute; the test
    // does not write it.
    EXPECT_GE(editor.app->accessibilityRoot()->wakeWrites("AXManualAccessibility"), 1);
    const auto lines = probeLines();
    ASSERT_EQ(lines.size(), 1u);
    // Either later look is accepted, so the test does not fix how many looks the waking takes.
    EXPECT_TRUE(lines[0].starts_with("Quick Actions: probe com.example.Notes look=1 selection") ||
                lines[0].starts_with("Quick Actions: probe com.example.Notes look=2 selection"))
        << lines[0];
}

TEST_F(QuickActionSelectionReaderTest, OvertakenReadsNeverAnswer) {
    setSelection("hello world", {0, 0});
    // Nothing is selected yet, so this read is left waiting for its second look when the next one
    // starts on the same reader.
    auto first = read(hintAt({400, 300}));
    setSelection("hello world", {0, 5});
    auto second = read(std::nullopt);
    clock.advance(1);
    // Text is selected by now and the time for the later looks has passed, so only the newer read
    // can have silenced this one. Callers must not count on their callback being run.
    EXPECT_EQ(first->calls, 0);
    EXPECT_EQ(second->calls, 1);

    auto cancelled = start(std::nullopt);
    // The read has begun but its work has not run yet; invalidate drops it, and running the clock
    // afterwards brings no answer.
    reader->invalidate();
    clock.runUntilIdle();
    EXPECT_EQ(cancelled->calls, 0);
}

TEST_F(QuickActionSelectionReaderTest, UnusableBoundsKeepTheCallersAnchor) {
    const double inf = std::numeric_limits<double>::infinity();
    const double huge = std::numeric_limits<double>::max();
    struct Case {
        Rect bounds;
        std::optional<double> rise; // above the converted bottom edge; none: unusable
    };
    // Infinite values are refused in the origin and in the size alike. The second row is refused
    // too, although its numbers are all finite, because they are of the order of the largest
    // double. The other rows fit half the height held between 7 and 16: a height of 10 gives 7
    // instead of 5, 20 gives 10, and 40 gives 16 instead of 20.
    const Case cases[] = {
        {Rect{{inf, inf}, {0, 0}}, std::nullopt},
        {Rect{{-huge / 2, -huge / 2}, {huge, huge}}, std::nullopt},
        {Rect{{10, 10}, {inf, 16}}, std::nullopt},
        {Rect{{10, 10}, {40, 10}}, 7},
        {Rect{{10, 10}, {40, 20}}, 10},
        {Rect{{10, 10}, {40, 40}}, 16},
    };
    for (const auto& c : cases) {
        auto node = std::make_shared<ScriptedBoundsNode>(c.bounds);
        node->set("AXSelectedText", AXValue("two words"));
        // The range covers all nine characters of "two words"; the scripted bounds do not depend
        // on it.
        node->set("AXSelectedTextRange", AXValue(AXRange{0, 9}));
        app->modify([&] { field->parent()->addChild(node); });
        app->focus(node);
        auto answer = read(std::nullopt);
        ASSERT_TRUE(answer->selection);
        const auto& s = *answer->selection;
        if (!c.rise) {
            // Bad bounds cost only the position: the text is still delivered, with the caller's
            // anchor and no bounds.
            EXPECT_EQ(s.detectionPath, "ax-text");
            EXPECT_EQ(s.anchor, (Point{1, 2}));
            EXPECT_FALSE(s.selectionBounds);
        } else {
            const Rect converted = Reader::cocoaRect(c.bounds, Reader::screenMaxY());
            EXPECT_EQ(s.detectionPath, "ax-bounds");
            EXPECT_EQ(s.anchor, (Point{converted.maxX() + 6, converted.minY() + *c.rise}));
        }
    }
}

} // namespace
} // namespace marlet
