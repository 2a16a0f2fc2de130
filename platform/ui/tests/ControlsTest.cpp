#include "platform/desktop/KeyCodes.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/ButtonControl.hpp"
#include "platform/ui/Dump.hpp"
#include "platform/ui/Hosted.hpp"
#include "platform/ui/Hosting.hpp"
#include "platform/ui/ImageRenderer.hpp"
#include "platform/ui/Inspection.hpp"
#include "platform/ui/PopUpButtonControl.hpp"
#include "platform/ui/Popover.hpp"
#include "platform/ui/Published.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/TextFieldControl.hpp"
#include "platform/ui/WindowButtonControl.hpp"
#include "platform/ui/tests/SamePixels.hpp"
#include "tests/support/UiTest.hpp"

#include <cmath>
#include <string>
#include <vector>

namespace marlet::platform::ui {
namespace {

namespace Key = platform::KeyCode;
constexpr std::uint64_t command = EventFlags::command;
constexpr std::uint64_t shift = EventFlags::shift;

struct Form {
    Published<int>* rebuilds;
    std::vector<std::string>* log;
    View field(std::string id, bool multiline) const {
        return Hosted<TextFieldControl>(
                   [id, multiline] {
                       auto field = std::make_unique<TextFieldControl>(
                           TextFieldControl::Options{.multiline = multiline}, multiline ? "" : "seed");
                       field->identifier = id;
                       return field;
                   },
                   [log = log, id](TextFieldControl& f) {
                       f.onChange = [log, id](const std::string& text) { log->push_back(id + ":" + text); };
                       f.onSubmit = [log, id] { log->push_back(id + " submitted"); };
                   })
            .frame(std::nullopt, multiline ? 60.0 : 22.0);
    }
    View body() const {
        return VStack({Text::verbatim("rebuilt " + std::to_string(rebuilds->get())), field("name", false),
                       field("notes", true)});
    }
};

class ControlsTest : public testing::UiTest {
protected:
    std::vector<std::string> log;
    Published<int> rebuilds{0};

    TextFieldControl& field(HostingWindow& host, const char* id) {
        return static_cast<TextFieldControl&>(*hostedControl(node(host, id)));
    }
    // The keys no control takes go on to the window, which notes their codes in `unhandled`.
    void handKeysOn(HostingWindow& host) {
        host.keyDownHandler = [this](const KeyPress& key) {
            unhandled.push_back(std::to_string(key.keyCode));
            return false;
        };
    }
    std::vector<std::string> unhandled;
};

TEST_F(ControlsTest, ATextFieldEditsWithTheMacKeysPasteboardAndUndoAndKeepsItsTextAcrossRebuilds) {
    auto host = show(Form{&rebuilds, &log});
    click(*host, "name");
    EXPECT_EQ(host->firstResponder(), &field(*host, "name"));
    tapKey(Key::a, command);
    typeText("hello");
    EXPECT_EQ(field(*host, "name").text(), "hello");
    EXPECT_EQ(log.front(), "name:h");
    EXPECT_EQ(log.back(), "name:hello");
    tapKey(Key::leftArrow);
    tapKey(Key::leftArrow, shift); // selects the second "l"
    tapKey(Key::deleteKey);
    EXPECT_EQ(field(*host, "name").text(), "helo");
    tapKey(Key::z, command); // the deletion goes back
    EXPECT_EQ(field(*host, "name").text(), "hello");
    tapKey(Key::z, command); // then the typing, as one step
    EXPECT_EQ(field(*host, "name").text(), "seed");
    EXPECT_EQ(field(*host, "name").editing().selection(), (AXRange{0, 4})); // as it was before the typing

    desktop.pasteboard().writeStringFrom(424242, "pasted\ntext");
    tapKey(Key::v, command);
    EXPECT_EQ(field(*host, "name").text(), "pasted text"); // one line
    tapKey(Key::leftArrow, command | shift);
    tapKey(Key::c, command);
    EXPECT_EQ(desktop.pasteboard().string(), "pasted text");

    rebuilds.set(1); // the parent rebuilds: the control keeps what the person typed
    clock.runUntilIdle();
    ASSERT_NE(host->findText("rebuilt 1"), nullptr);
    EXPECT_EQ(field(*host, "name").text(), "pasted text");

    log.clear();
    tapKey(Key::returnKey);
    EXPECT_EQ(log, std::vector<std::string>{"name submitted"});
    tapKey(Key::tab); // on to the next field
    EXPECT_EQ(host->firstResponder(), &field(*host, "notes"));
    typeText("one");
    tapKey(Key::returnKey);
    typeText("two");
    tapKey(Key::upArrow);
    tapKey(Key::rightArrow, command);
    typeText("!");
    EXPECT_EQ(field(*host, "notes").text(), "one!\ntwo");
    EXPECT_NE(host->dump().find("text-view #notes \"one!\\ntwo\""), std::string::npos) << host->dump();
}

// A click puts the caret where it lands in the text; the keys a field acts on stay with it, the
// others go on to the window.
TEST_F(ControlsTest, AClickPlacesTheCaretAndTheFieldKeepsTheKeysItActsOn) {
    auto host = show(Form{&rebuilds, &log});
    handKeysOn(*host);
    TextFieldControl& name = field(*host, "name");
    Rect frame = node(*host, "name").frame();
    desktop.inputEvents().click(host->screenPoint({frame.minX() + 1, frame.minY() + frame.size.height / 2}));
    clock.runUntilIdle();
    EXPECT_EQ(name.editing().selection(), (AXRange{0, 0}));
    desktop.inputEvents().click(host->screenPoint({frame.maxX() - 2, frame.minY() + frame.size.height / 2}));
    clock.runUntilIdle();
    EXPECT_EQ(name.editing().selection(), (AXRange{4, 0})); // after "seed"
    for (std::uint16_t key : {Key::upArrow, Key::downArrow, Key::leftArrow}) {
        tapKey(key);
    }
    click(*host, "notes");
    typeText("one");
    tapKey(Key::returnKey);
    typeText("two");
    for (std::uint16_t key : {Key::upArrow, Key::downArrow}) {
        tapKey(key);
    }
    EXPECT_TRUE(unhandled.empty()) << unhandled.front();
    tapKey(Key::escape);
    EXPECT_EQ(unhandled, std::vector<std::string>{std::to_string(Key::escape)});
}

// A text view deletes to the edges of its laid-out lines; Save and Shift-Tab it hands on, and the
// focus goes back.
TEST_F(ControlsTest, ATextViewDeletesToItsLinesEdgesAndHandsSaveAndShiftTabOn) {
    auto host = show(Form{&rebuilds, &log});
    handKeysOn(*host);
    click(*host, "notes");
    typeText("one");
    tapKey(Key::returnKey);
    typeText("two three");
    tapKey(Key::leftArrow, command);
    tapKey(Key::rightArrow, command);
    tapKey(Key::leftArrow, EventFlags::option);
    tapKey(Key::forwardDelete, command); // to the end of the second line
    EXPECT_EQ(field(*host, "notes").text(), "one\ntwo ");
    tapKey(Key::deleteKey, command); // to its start
    EXPECT_EQ(field(*host, "notes").text(), "one\n");
    tapKey(Key::s, command);
    field(*host, "notes").setEditable(false);
    tapKey(Key::deleteKey, command); // nothing to edit: on to the window
    field(*host, "notes").setEditable(true);
    tapKey(Key::tab, shift);
    EXPECT_EQ(field(*host, "notes").text(), "one\n");
    EXPECT_EQ(unhandled, (std::vector<std::string>{std::to_string(Key::s), std::to_string(Key::deleteKey),
                                                   std::to_string(Key::tab)}));
    EXPECT_EQ(host->firstResponder(), &field(*host, "name"));
}

// The Control-letter bindings of every Mac text field, in a text view: each from a caret (or a
// selection) in "one two\nthree four"; up and down by the lines shown. A single-line field keeps
// its one line and still takes the key.
TEST_F(ControlsTest, ATextViewAnswersTheControlLetterBindings) {
    constexpr std::uint64_t C = EventFlags::control;
    struct Case {
        const char* chord;
        std::uint16_t keyCode;
        std::uint64_t modifiers;
        AXRange before;
        std::string text;
        AXRange after;
    };
    const std::string text = "one two\nthree four";
    const Case cases[] = {
        {"⌃A", Key::a, C, {11, 0}, text, {8, 0}},
        {"⌃⇧A", Key::a, C | shift, {11, 0}, text, {8, 3}},
        {"⌃E", Key::e, C, {1, 0}, text, {7, 0}},
        {"⌃F", Key::f, C, {2, 0}, text, {3, 0}},
        {"⌃B", Key::b, C, {2, 0}, text, {1, 0}},
        {"⌃D", Key::d, C, {3, 0}, "onetwo\nthree four", {3, 0}},
        {"⌃H", Key::h, C, {3, 0}, "on two\nthree four", {2, 0}},
        {"⌃K", Key::k, C, {4, 0}, "one \nthree four", {4, 0}},
        {"⌃K at a line's end", Key::k, C, {7, 0}, "one twothree four", {7, 0}},
        {"⌃T", Key::t, C, {1, 0}, "noe two\nthree four", {2, 0}},
        {"⌃O", Key::o, C, {3, 0}, "one\n two\nthree four", {3, 0}},
    };
    auto host = show(Form{&rebuilds, &log});
    handKeysOn(*host);
    click(*host, "notes");
    TextFieldControl& notes = field(*host, "notes");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chord);
        notes.setText(text);
        notes.select(c.before);
        tapKey(c.keyCode, c.modifiers);
        EXPECT_EQ(notes.text(), c.text);
        EXPECT_EQ(notes.editing().selection(), c.after);
    }
    notes.setText(text);
    notes.select({2, 0});
    tapKey(Key::n, C);
    EXPECT_GE(notes.editing().caret(), 8) << "⌃N goes down a line";
    tapKey(Key::p, C);
    EXPECT_LT(notes.editing().caret(), 8) << "⌃P goes up a line";
    notes.select({0, 0});
    tapKey(Key::k, C);
    tapKey(Key::k, C);
    tapKey(Key::e, C);
    tapKey(Key::y, C);
    EXPECT_EQ(notes.text(), "three fourone two\n") << "the kills gathered and came back";

    click(*host, "name");
    TextFieldControl& name = field(*host, "name");
    name.select({2, 0});
    tapKey(Key::o, C);
    EXPECT_EQ(name.text(), "seed");
    tapKey(Key::a, C);
    EXPECT_EQ(name.editing().selection(), (AXRange{0, 0}));
    EXPECT_TRUE(unhandled.empty()) << unhandled.front();
}

// Page Down and Page Up move the caret by a page, both ways alike, less than the whole text; with
// Shift they select.
TEST_F(ControlsTest, ATextViewPagesByTheLinesItShowsLessOne) {
    auto host = show(Form{&rebuilds, &log});
    click(*host, "notes");
    std::string text;
    for (int line = 0; line < 40; ++line) {
        text += (line ? "\n" : "") + std::string(1, char('a' + line % 26));
    }
    typeText(text);
    TextFieldControl& notes = field(*host, "notes");
    auto lineOfCaret = [&] { return notes.editing().caret() / 2; }; // each line is a letter and a feed
    tapKey(Key::upArrow, command);
    tapKey(Key::pageDown);
    const std::int64_t page = lineOfCaret();
    EXPECT_GT(page, 0);
    EXPECT_LT(page, 39);
    tapKey(Key::pageDown);
    EXPECT_EQ(lineOfCaret(), 2 * page);
    tapKey(Key::pageUp);
    EXPECT_EQ(lineOfCaret(), page);
    tapKey(Key::pageUp, shift);
    EXPECT_EQ(notes.editing().selection(), (AXRange{0, 2 * page}));
}

TEST_F(ControlsTest, CheckBoxesAndPopUpButtonsKeepTheirStateAndReportChoices) {
    auto popupView = Hosted<PopUpButtonControl>(
        [] {
            auto popup = std::make_unique<PopUpButtonControl>();
            popup->identifier = "choice";
            popup->addItems({"Small", "Large", "Large"}); // the bulk add merges equal titles
            popup->addItem("Large");                      // one by one they stay apart
            popup->selectItem(1);
            return popup;
        },
        [this](PopUpButtonControl& p) {
            p.action = [this, &p] { log.push_back("picked " + std::to_string(p.indexOfSelectedItem())); };
        });
    auto checkView = Hosted<ButtonControl>(
        [] {
            auto check = std::make_unique<ButtonControl>(ButtonControl::Type::checkbox);
            check->identifier = "remember";
            check->title = "Remember";
            return check;
        },
        [this](ButtonControl& c) { c.action = [this, &c] { log.push_back(c.on ? "on" : "off"); }; });
    auto host = show(VStack({popupView.frame(120, 24), checkView}));
    EXPECT_NE(host->dump().find("popup #choice \"Large\" ("), std::string::npos);
    EXPECT_NE(host->dump().find("items=[Small|Large|Large] selected=1"), std::string::npos) << host->dump();

    std::vector<std::string> shown;
    desktop.menus().whenNextMenuOpens([&](OpenMenu& menu) {
        shown = menu.titles();
        EXPECT_EQ(menu.menu().items()[1]->state(), MenuItem::State::on);
        menu.click("#2");
    });
    click(*host, "choice");
    EXPECT_EQ(shown, (std::vector<std::string>{"Small", "Large", "Large"}));
    click(*host, "remember");
    click(*host, "remember");
    EXPECT_EQ(log, (std::vector<std::string>{"picked 2", "on", "off"}));
}

TEST_F(ControlsTest, APopoverShowsBesideItsViewTakesTheKeyboardAndClosesWhenItLosesIt) {
    struct Opener {
        View body(Context& context) const {
            State<bool> open = context.state(false);
            return Button(Text::verbatim("Change"), [open] { open.set(true); })
                .accessibilityIdentifier("change")
                .popover(open.binding(), [] {
                    return Text::verbatim("Press a key").padding(17).accessibilityIdentifier("inside");
                });
        }
    };
    auto host = show(Opener{}, {{100, 100}, {300, 200}});
    click(*host, "change");
    auto windows = desktop.windows().windows();
    ASSERT_EQ(windows.size(), 2u);
    auto popover = Hosting::current().hostOf(*windows.front());
    ASSERT_TRUE(popover);
    EXPECT_TRUE(popover->window().isKey());
    ASSERT_NE(popover->find("inside"), nullptr);
    // Below the button, centred on it.
    Rect button = host->screenRect(node(*host, "change").frame());
    Point top = popover->screenPoint({0, 0});
    EXPECT_NEAR(top.y, button.maxY(), 1e-9);
    EXPECT_NEAR(top.x + popover->contentSize().width / 2, button.minX() + button.size.width / 2, 1e-9);

    host->window().makeKeyAndOrderFront(); // the popover's panel resigns key: it closes
    clock.runUntilIdle();
    EXPECT_FALSE(popover->window().isVisible());
    click(*host, "change"); // the binding went back to false, so it opens again
    EXPECT_EQ(desktop.windows().windows().size(), 2u);
}

TEST_F(ControlsTest, ASheetCoversTheWindowUntilEscape) {
    struct WithSheet {
        View body(Context& context) const {
            State<bool> open = context.state(true);
            return Text::verbatim("base").frame(300, 200).sheet(open.binding(), [] {
                return Text::verbatim("Sheet").padding(20).accessibilityIdentifier("sheet-content");
            });
        }
    };
    auto host = show(WithSheet{});
    ASSERT_NE(host->find("sheet-content"), nullptr);
    tapKey(Key::escape);
    EXPECT_EQ(host->find("sheet-content"), nullptr);
}

// A window without a title bar shows the standard buttons itself: each acts on the click that
// activates its window, says its kind, tooltip and label, and a kind the system does not offer is none.
TEST_F(ControlsTest, StandardWindowButtonsActOnTheFirstClickAndAKindCanBeMissing) {
    using Kind = WindowButtonControl::Kind;
    int closes = 0;
    auto host = show(Hosted<WindowButtonControl>([&closes] {
                         auto button = WindowButtonControl::standard(Kind::close);
                         button->identifier = "close";
                         button->tooltip = "Close";
                         button->accessibilityLabel = "Close";
                         button->action = [&closes] { ++closes; };
                         return button;
                     }).padding(10),
                     {{100, 100}, {60, 40}});
    auto other = show(Text::verbatim("elsewhere"), {{300, 300}, {100, 40}});
    EXPECT_FALSE(host->window().isKey());
    click(*host, "close");
    EXPECT_EQ(closes, 1);
    const std::string line = dumpLine(node(*host, "close"));
    EXPECT_NE(
        line.find("window-button #close (10, 10, 14, 16) button=close tooltip=\"Close\" ax-label=\"Close\""),
        std::string::npos)
        << line;
    // The disc is centred in the button's frame: at two pixels a point, the frame's rows 20 to 51.
    Bitmap bitmap = host->render(2);
    const Rgba centre = bitmap.pixel(34, 36);
    EXPECT_GT(centre.r, 0.8) << "the close button's red";
    EXPECT_NEAR(bitmap.pixel(34, 25).r, centre.r, 0.05) << "the disc's top, 2.5 points into the frame";
    EXPECT_NEAR(bitmap.pixel(34, 25).g, centre.g, 0.05);
    EXPECT_GT(std::abs(bitmap.pixel(34, 50).g - centre.g), 0.2)
        << "no disc 0.5 points above the frame's bottom";

    StandardWindowButtons::current().setOffered(Kind::miniaturize, false);
    EXPECT_EQ(WindowButtonControl::standard(Kind::miniaturize), nullptr);
    EXPECT_NE(WindowButtonControl::standard(Kind::close), nullptr);
}

// A window drawn again only where it changed shows the focus ring (drawn over its views) when a field
// takes the keyboard, and nothing of it once the field gives it up.
TEST_F(ControlsTest, AFocusRingShowsAndGoesInAWindowDrawnOnlyWhereItChanged) {
    auto host = show(Form{&rebuilds, &log});
    (void)host->render(2);
    Bitmap unfocused = host->render(2);
    ASSERT_TRUE(host->makeFirstResponder(&field(*host, "name")));
    clock.runUntilIdle();
    Bitmap focused = host->render(2);
    EXPECT_FALSE(samePixels(focused, unfocused));
    const Rect ring = inset(node(*host, "name").frame(), -3, -3);
    EXPECT_LT(focused.pixel(static_cast<int>(ring.minX() * 2 + 40), static_cast<int>(ring.minY() * 2 + 1)).r,
              0.95)
        << "the ring's top edge";
    ASSERT_TRUE(host->makeFirstResponder(nullptr));
    clock.runUntilIdle();
    EXPECT_TRUE(samePixels(host->render(2), unfocused));
}

// A multi-line field scrolled down draws its text only inside its content box: the line scrolled up
// past the top inset is cut at the box, never drawn over the field's edge or beyond it.
TEST_F(ControlsTest, AScrolledTextViewDrawsItsTextOnlyInsideItsContentBox) {
    View field = Hosted<TextFieldControl>([] {
        auto view = std::make_unique<TextFieldControl>(TextFieldControl::Options{.multiline = true});
        view->setText("one\ntwo\nthree\nfour\nfive\nsix\nseven\neight");
        view->font = Font::system(18);
        view->insets = EdgeInsets::all(12);
        view->textColor = Color::black();
        view->identifier = "notes";
        return view;
    });
    ImageRenderer renderer(ZStack(Alignment::topLeading(), {Shape::rectangle().fill(Color::white()),
                                                            field.frame(200, 80).offset(20, 20)}));
    (void)renderer.render({240, 120}, 2);
    auto& view =
        static_cast<TextFieldControl&>(*hostedControl(*findByIdentifier(*renderer.graph().root(), "notes")));
    view.select({view.editing().length(), 0});
    view.revealCaret();
    ASSERT_GT(view.scrollOffset(), 0);
    Bitmap bitmap = renderer.render({240, 120}, 2);
    auto inkIn = [&](double top, double bottom) {
        double darkest = 1;
        for (double y = top; y < bottom; y += 0.5) {
            for (double x = 32; x < 120; x += 0.5) {
                darkest = std::min(darkest, bitmap.pixel(static_cast<int>(x * 2), static_cast<int>(y * 2)).r);
            }
        }
        return darkest;
    };
    EXPECT_GT(inkIn(0, 20), 0.99) << "nothing above the field";
    EXPECT_GT(inkIn(20, 32), 0.99) << "nothing in its top inset";
    EXPECT_GT(inkIn(32, 35), 0.99) << "a whole line at the top, no sliver of the one above it";
    EXPECT_LT(inkIn(34, 54), 0.5) << "the line before the caret's";
    EXPECT_LT(inkIn(56, 76), 0.5) << "the caret's line under it";
    EXPECT_GT(inkIn(88, 120), 0.99) << "nothing below it";
    EXPECT_LT(inkIn(32, 88), 0.5) << "the lines in sight";
}

} // namespace
} // namespace marlet::platform::ui
