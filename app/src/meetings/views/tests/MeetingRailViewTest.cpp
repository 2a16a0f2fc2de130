/*
 * Checks the rail that shows a parsed transcript, and the chip images that stand for folded
 * replies. One sample text goes through MeetingTranscript::parse and makeRoster into a hosted
 * MeetingRailView, so the cases cover parsing, speaker names and layout together. They then read
 * the dump, node frames, selection and pasteboard. The chip case needs no window and calls
 * MeetingChatterChip directly.
 */
#include "meetings/views/MeetingRailView.hpp"

#include "meetings/views/MeetingChatterChip.hpp"
#include "platform/desktop/KeyCodes.hpp"
#include "platform/ui/Dump.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "tests/support/AppUiTest.hpp"

#include <cmath>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace marlet {
namespace {

namespace ui = platform::ui;
using ::testing::HasSubstr;
using ::testing::Not;

// Each far label leads to a different identity: "Собеседник 1" is a voice without a name,
// "Собеседник 2" a recognised one, and the bare "Собеседник" is unvoiced. "Ага" has one word and
// so folds when folding is on, while "Тогда по пунктам" has three and stays a line.
const std::string railTranscript = "> Запись: 45 мин\n"
                               "> Голоса разделены (00:10)\n"
                               "**00:01 Я:** Начнём с бюджета на следующий квартал\n"
                               "**00:04 Собеседник 1:** Ага\n"
                               "**00:06 Я:** Тогда по пунктам\n"
                               "**00:09 Собеседник 2:** Согласна, давайте по пунктам и очень подробно, "
                               "с цифрами и сроками по каждому из отделов\n"
                               "**00:15 Собеседник:** Кто-то ещё\n"
                               "---\n"
                               "_Сделано на этом Mac_\n";

class MeetingRailViewTest : public testing::AppUiTest {
protected:
    MeetingStore::Meta meta() const {
        auto meta = MeetingStore::Meta::fresh(platform::Date{}, std::nullopt);
        // Two voices are needed: with fewer, makeRoster gives all far labels one slot and leaves
        // out the recognised names.
        meta.voices = {{"Собеседник 1", 90}, {"Собеседник 2", 60}};
        meta.recognisedVoices = {{"Собеседник 2", "Анна"}};
        return meta;
    }
    std::shared_ptr<ui::HostingWindow> rail(bool dark, bool foldShort, std::string unvoicedNote = "голос не опознан") {
        const auto record = meta();
        const auto document = MeetingTranscript::parse(railTranscript);
        // The speakers are listed in the order they first appear in the sample. The label lists
        // can be empty because the sample uses the same two words that are passed here.
        auto roster = MeetingSpeakers::makeRoster(&record, "Я", "Собеседник",
                                                  {"Я", "Собеседник 1", "Собеседник 2", "Собеседник"}, {}, {});
        auto window = ui::HostingWindow::make(
            {.frame = {{0, 0}, {520, 600}}},
            ui::View(MeetingRailView{document, roster, Water(dark, MarletMaterialPalette::current(), false),
                                     foldShort, InterfaceText::verbatim("Запись 4 марта · 45 мин"),
                                     InterfaceText::verbatim(unvoicedNote)}),
            {.acceptsFirstMouse = true});
        window->window().orderFrontRegardless();
        window->layoutIfNeeded();
        return window;
    }
};

TEST_F(MeetingRailViewTest, TheNotesFoldOutAndTheGroupsCarryNamesBarsAndStamps) {
    // With folding off, each of the five turns is a line of its own, and since no two neighbours
    // share a speaker, also a group of its own.
    auto window = rail(false, false);
    std::string dump = window->dump();
    // parse returns an empty document for a text it cannot follow; this names that cause before
    // the checks on the view fail.
    ASSERT_FALSE(MeetingTranscript::parse(railTranscript).turns.empty());
    EXPECT_THAT(dump, HasSubstr("chevron.forward"));
    // The notes are not just hidden: while folded they are missing from the dump.
    EXPECT_THAT(dump, Not(HasSubstr("Запись: 45 мин")));
    click(*window, "meeting-rail-notes");
    window->layoutIfNeeded();
    // The dump is a string taken at one moment, so it has to be taken again after the click.
    dump = window->dump();
    EXPECT_THAT(dump, HasSubstr("chevron.down"));
    EXPECT_THAT(dump, HasSubstr("Запись: 45 мин"));
    EXPECT_THAT(dump, HasSubstr("Голоса разделены (00:10)"));

    EXPECT_THAT(dump, HasSubstr("\"Анна\""));
    EXPECT_THAT(dump, HasSubstr("\"?\"")) << "a recognised name is a guess";
    EXPECT_THAT(dump, HasSubstr("\"голос не опознан\""));
    EXPECT_THAT(dump, HasSubstr("\"Сделано на этом Mac\"")) << "the tail as markdown";
    EXPECT_EQ(node(*window, "00:01").frame().maxX(), MeetingRailView::stampWidth) << "stamps end at their column";
    EXPECT_EQ(node(*window, "Начнём с бюджета на следующий квартал").frame().minX(), MeetingRailView::gutter);
    const auto bar = node(*window, "meeting-rail-bar").frame();
    const auto group = node(*window, "meeting-rail-group").frame();
    EXPECT_EQ(bar.size.width, 2);
    // The gap runs from 38, where the stamps end, to 56, where the text starts; the bar covers 45
    // to 47.
    EXPECT_EQ(bar.minX(), 45) << "in the gap between the stamps and the text";
    EXPECT_EQ(bar.minY(), group.minY() + 2);
    // The group's frame includes the 12 points below its lines, so the bar ends 14 above the
    // frame's bottom.
    EXPECT_EQ(bar.maxY(), group.maxY() - 12 - 2) << "inset 2 at both ends, above the group's 12 below";
    EXPECT_TRUE(window->writePng((home() / "meeting-rail-light.png").string(), 2));

    auto quiet = rail(true, false, "");
    EXPECT_THAT(quiet->dump(), Not(HasSubstr("голос не опознан")));
    EXPECT_TRUE(quiet->writePng((home() / "meeting-rail-dark.png").string(), 2));
}

// The line texts and the notes can be selected and copied; stamps and names cannot.
TEST_F(MeetingRailViewTest, ALinesWordAndANotesWordCanBeSelectedAndCopied) {
    auto window = rail(false, false);
    click(*window, "meeting-rail-notes");
    window->layoutIfNeeded();
    // A double click would select a word in selectable text; on a stamp it must select nothing.
    click(*window, "00:01", 2);
    EXPECT_EQ(window->pointer().selectedText(), "");
    for (const std::string text : {"Начнём с бюджета на следующий квартал", "Голоса разделены (00:10)"}) {
        const auto frame = node(*window, text).frame();
        // Three points in from the left edge lies within the first word, and two clicks select
        // that word.
        desktop.inputEvents().click(window->screenPoint({frame.minX() + 3, frame.minY() + frame.size.height / 2}),
                                    platform::MouseButton::left, 2);
        clock.runUntilIdle();
        // Cuts the expected text at its first space, which gives "Начнём" and then "Голоса".
        EXPECT_EQ(window->pointer().selectedText(), text.substr(0, text.find(' ')));
    }
    // Copies what the loop selected last, so the expected word depends on the order of the two
    // texts.
    desktop.inputEvents().tapKey(platform::KeyCode::c, platform::EventFlags::command);
    clock.runUntilIdle();
    EXPECT_EQ(desktop.pasteboard().string(), "Голоса");
}

TEST_F(MeetingRailViewTest, FoldedRepliesBecomeChipsAtTheEndOfTheLineTheyAnswer) {
    auto window = rail(false, true);
    const std::string dump = window->dump();
    // The chip is an image inside the line's own text: two spaces and one object replacement
    // character follow the words.
    EXPECT_THAT(dump, HasSubstr("Начнём с бюджета на следующий квартал  " + std::string(ui::objectReplacement)));
    // The quotes make this a search for a text node of its own; the folded reply must no longer
    // have one.
    EXPECT_THAT(dump, Not(HasSubstr("\"Ага\"")));
    EXPECT_TRUE(window->writePng((home() / "meeting-rail-chips.png").string(), 2));
}

TEST_F(MeetingRailViewTest, ChipsAreCachedPerSpeakerReplyAndAppearance) {
    const Water light(false, MarletMaterialPalette::current(), false);
    const Water dark(true, MarletMaterialPalette::current(), false);
    const auto colour = ui::Color::hex(0x3366CC);
    // The images are compared by identity: the same object means a cache hit, and another object
    // with the same content means it was drawn again.
    const auto first = MeetingChatterChip::image("Анна", "ага", colour, light);
    for (int i = 0; i < 2000; ++i) {
        (void)MeetingChatterChip::image("Голос", std::to_string(i), colour, light);
    }
    // The first chip and the 2000 from the loop are all held, and asking for a held one adds
    // nothing.
    EXPECT_EQ(MeetingChatterChip::image("Анна", "ага", colour, light), first) << "2,001 held";
    (void)MeetingChatterChip::image("Голос", "new", colour, light);
    // The chip stored just before was one too many, so the cache was emptied and this one is drawn
    // anew.
    const auto again = MeetingChatterChip::image("Анна", "ага", colour, light);
    EXPECT_NE(again, first) << "emptied before the new one was stored";

    EXPECT_EQ(MeetingChatterChip::image("Анна", "ага", colour, light), again);
    // Light and dark are cached apart, so a change of appearance cannot return a chip drawn for
    // the other one.
    EXPECT_NE(MeetingChatterChip::image("Анна", "ага", colour, dark), again);
    EXPECT_EQ(again->size.height, 15);
    EXPECT_EQ(again->description, "Анна: ага");
    EXPECT_EQ(again->lowered, 3.5);
    const auto wide = MeetingChatterChip::image("Анна", "да, конечно, давайте", colour, light);
    EXPECT_GT(wide->size.width, again->size.width);
    // A whole number is left after taking off the 12 points added around the string, which shows
    // that its width was rounded up.
    EXPECT_EQ(wide->size.width - 12, std::ceil(wide->size.width - 12)) << "the string's width rounded up";

    // A full name is cut to its first word, but a label that ends in a voice number keeps it, or
    // "Собеседник 1" and "Собеседник 2" would look the same on a chip.
    EXPECT_EQ(MeetingChatterChip::shortName("Анна Петрова"), "Анна");
    EXPECT_EQ(MeetingChatterChip::shortName("Собеседник 2"), "Собеседник 2");
    EXPECT_EQ(MeetingChatterChip::shortName("Анна"), "Анна");
    EXPECT_EQ(MeetingChatterChip::shortName("Анна "), "Анна ") << "one word keeps the name as it is";
    EXPECT_EQ(MeetingChatterChip::shortName("Голос 0"), "Голос") << "0 is no voice number";
}

} // namespace
} // namespace marlet
