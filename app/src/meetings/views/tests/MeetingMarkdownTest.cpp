/*
 * Checks meeting markdown in three layers: parse splits text into blocks, inlineRuns styles the
 * words inside a block, and MeetingMarkdownView draws the result. The parse table needs no window;
 * the fixture adds fixed colours so that a run can be recognised by its colour alone. The view
 * cases lay out a real hosting window and then read its dump, its node frames, the selection or
 * the URLs that the desktop was asked to open.
 */
#include "meetings/views/MeetingMarkdown.hpp"

#include "design/F.hpp"
#include "platform/ui/HostingWindow.hpp"
#include "tests/support/AppUiTest.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace marlet {
namespace {

namespace ui = platform::ui;
using Block = MeetingMarkdown::Block;
using BlockKind = MeetingMarkdown::Block::Kind;
using ::testing::HasSubstr;
using ::testing::Not;

// The expected blocks show the limits of each mark. A heading drops repeated marks and needs no
// space after them, while "- " and "> " with nothing behind them stay text. Two leading spaces
// continue a bullet and join it with a newline, but a tab does not, nor do two spaces after plain
// text. An indented "- " starts a bullet of its own.
TEST(MeetingMarkdownParse, EachLineIsOneBlockByItsFirstCharacters) {
    const std::vector<std::pair<std::string, std::vector<Block>>> cases{
        {"\n\n  \n", {}},
        {"###", {}},
        {"# # Итоги", {{BlockKind::heading, "Итоги"}}},
        {"#Итоги", {{BlockKind::heading, "Итоги"}}},
        {"- ", {{BlockKind::text, "-"}}},
        {"> ", {{BlockKind::text, ">"}}},
        {"> цитата", {{BlockKind::quote, "цитата"}}},
        {"- пункт\n  дальше\n\tотдельно", {{BlockKind::bullet, "пункт\nдальше"}, {BlockKind::text, "отдельно"}}},
        {"текст\n  не продолжение", {{BlockKind::text, "текст"}, {BlockKind::text, "не продолжение"}}},
        {"- один\n  - два", {{BlockKind::bullet, "один"}, {BlockKind::bullet, "два"}}},
        {"__", {{BlockKind::text, "__"}}},
        {"_я_", {{BlockKind::meta, "я"}}},
        {"\u00A0_Zoom · 45 мин_ ", {{BlockKind::meta, "Zoom · 45 мин"}}},
    };
    for (const auto& [text, blocks] : cases) {
        // The source text is the failure message, which tells the table's rows apart.
        EXPECT_EQ(MeetingMarkdown::parse(text), blocks) << text;
    }
}

class MeetingMarkdownTest : public testing::AppUiTest {
protected:
    const Water water{false, MarletMaterialPalette::current(), false};
    const ui::Color ink = ui::Color::hex(0x111111);
    const ui::Color accent = ui::Color::hex(0x0A84FF);

    // Font and both colours are fixed here, so cases differ only in their text and highlight
    // words.
    std::vector<ui::TextRun> runs(const std::string& text, const std::set<std::string>& highlight = {}) {
        return MeetingMarkdown::inlineRuns(text, F::system13(), ink, highlight, accent);
    }
    // The text of the runs with this colour, joined with "|".
    static std::string coloured(const std::vector<ui::TextRun>& runs, const ui::Color& color) {
        std::string out;
        for (const auto& run : runs) {
            if (run.color == color) {
                out += (out.empty() ? "" : "|") + run.text;
            }
        }
        return out;
    }
};

TEST_F(MeetingMarkdownTest, OnlyWebAndMailLinksAreLiveTheRestIsText) {
    // Labels are kept for refused links too: they come out as runs of their own with no link. The
    // scheme is matched without regard to case, and the address is passed on as written.
    const auto styled = runs("[сайт](https://example.com) [почта](MAILTO:a@b.c) [файл](file:///etc/passwd) "
                             "[приложение](x-app://run?cmd=rm) [старый](http://example.com)");
    std::vector<std::pair<std::string, std::optional<std::string>>> links;
    for (const auto& run : styled) {
        // The single spaces between the links are separate runs and are left out of the
        // comparison.
        if (run.text != " ") {
            links.emplace_back(run.text, run.link);
        }
    }
    EXPECT_EQ(links, (std::vector<std::pair<std::string, std::optional<std::string>>>{
                         {"сайт", "https://example.com"},
                         {"почта", "MAILTO:a@b.c"},
                         {"файл", std::nullopt},
                         {"приложение", std::nullopt},
                         {"старый", "http://example.com"}}));
    EXPECT_FALSE(MeetingMarkdown::isLiveLink("javascript:alert(1)"));
    // An address without a scheme is not live either.
    EXPECT_FALSE(MeetingMarkdown::isLiveLink("//example.com"));
}

TEST_F(MeetingMarkdownTest, BoldTimeMarksAndHighlightsAreStyled) {
    const auto bold = runs("**Иван:** готово");
    // The count is asserted before indexing, so a wrong split stops the case instead of reading
    // past the end.
    ASSERT_EQ(bold.size(), 2u);
    EXPECT_EQ(bold[0].text, "Иван:");
    EXPECT_EQ(bold[0].font->resolvedWeight(), ui::FontWeight::bold);
    EXPECT_EQ(bold[1].text, " готово");

    const auto code = runs("до `пятницы` включительно");
    ASSERT_EQ(code.size(), 3u);
    EXPECT_EQ(code[1].text, "пятницы");
    EXPECT_EQ(code[1].font->design, ui::FontDesign::standard) << "the sentence's own face";
    EXPECT_EQ(code[1].font->resolvedWeight(), ui::FontWeight::semibold);

    // A time mark needs its parentheses, which are part of the coloured run, and at most two
    // digits in the first piece: 12:05 without them and (123:45) stay plain.
    EXPECT_EQ(coloured(runs("Начали (12:05), вернулись (1:02:33), не 12:05 и не (123:45)"), accent),
              "(12:05)|(1:02:33)");

    // Highlights match in either case. "ок" is in the set and in the text yet stays uncoloured at
    // two letters, while the three characters of "(10" are marked.
    const auto marked = runs("KUBERNETES и kubernetes, ок (10:00)", {"kubernetes", "ок", "(10"});
    EXPECT_EQ(coloured(marked, ui::Color::systemOrange()), "KUBERNETES|kubernetes|(10");
    // Checks both directions: orange runs have a background, and the other runs have none.
    for (const auto& run : marked) {
        EXPECT_EQ(run.background.has_value(), run.color == ui::Color::systemOrange()) << run.text;
    }
    // The highlight wins where the two overlap, so "(10:00)" splits into an orange "(10" and an
    // accent ":00)".
    EXPECT_EQ(coloured(marked, accent), ":00)") << "a highlight overlapping a time mark is orange";

    // "\xff" is not valid UTF-8. The asterisks then stay as literal text, but the time mark is
    // still found and coloured.
    const auto broken = runs("\xff **как есть** (1:00)");
    ASSERT_FALSE(broken.empty());
    EXPECT_EQ(broken.front().text, "\xff **как есть** ");
    EXPECT_EQ(coloured(broken, accent), "(1:00)");
}

TEST_F(MeetingMarkdownTest, TheViewStacksHeadingsBulletsQuotesAndMeta) {
    // One block of each kind, with two headings, so that the space above the first can be told
    // from the space above a later one.
    auto window = ui::HostingWindow::make(
        {.frame = {{0, 0}, {420, 400}}},
        ui::View(MeetingMarkdownView{"# Итоги\n_Zoom · 45 мин_\n- Решили **всё** (03:10)\n> [ссылка](file:///tmp/x)\n"
                                     "## Дальше\nТекст",
                                     water,
                                     {}}));
    // Frames are only meaningful after layout, so this comes before they are read.
    window->layoutIfNeeded();
    const std::string dump = window->dump();
    // Headings are drawn in capitals, so the nodes below are looked up by their capitalised text.
    EXPECT_THAT(dump, HasSubstr("\"ИТОГИ\""));
    EXPECT_THAT(dump, HasSubstr("\"ДАЛЬШЕ\""));
    EXPECT_THAT(dump, HasSubstr("\"Zoom · 45 мин\""));
    EXPECT_THAT(dump, HasSubstr("\"•\""));
    EXPECT_EQ(node(*window, "ИТОГИ").frame().minY(), 0) << "the first heading has no space above";
    // The bullet's bold word, plain words and time mark form one text node, found by its text
    // without the asterisks. It starts 8 points after the bullet glyph.
    EXPECT_EQ(node(*window, "Решили всё (03:10)").frame().minX(), node(*window, "•").frame().maxX() + 8);
    EXPECT_EQ(node(*window, "ссылка").frame().minX(), 10) << "a quote is inset beside its bar";
    EXPECT_EQ(node(*window, "ссылка").frame().minY(), node(*window, "Решили всё (03:10)").frame().maxY() + 9);
    // A lower bound, unlike the exact distances above: a later heading keeps at least 28 points
    // from the block before it.
    EXPECT_GE(node(*window, "ДАЛЬШЕ").frame().minY() - node(*window, "ссылка").frame().maxY(), 8 + 20);
    EXPECT_TRUE(window->writePng((home() / "meeting-notes.png").string(), 2));
}

// The task items the model writes into notes show as boxes, ticked when done, with their words; a
// bullet that only looks like one stays a bullet.
TEST_F(MeetingMarkdownTest, TaskItemsAreDrawnAsTheirBoxesNotAsMarkdown) {
    struct Case {
        std::string line;
        std::string mark; // the symbol drawn, or the bullet glyph
        std::string words;
    };
    // The box needs a space, an x or an X between its brackets, and then a space or the end of the
    // line. "[y]" and "[ ]tight" miss one of these and keep their brackets as words.
    const Case cases[] = {
        {"- [ ] Передать сборку в QA — я", "image \"square\"", "\"Передать сборку в QA — я\""},
        {"- [x] Обновить заметки", "image \"checkmark.square\"", "\"Обновить заметки\""},
        {"- [X] Done", "image \"checkmark.square\"", "\"Done\""},
        {"- [ ]", "image \"square\"", ""},
        {"- [y] not a task", "\"•\"", "\"[y] not a task\""},
        {"- [ ]tight", "\"•\"", "\"[ ]tight\""},
    };
    for (const Case& c : cases) {
        auto window = ui::HostingWindow::make({.frame = {{0, 0}, {420, 100}}},
                                              ui::View(MeetingMarkdownView{c.line, water, {}}));
        const std::string dump = window->dump();
        EXPECT_THAT(dump, HasSubstr(c.mark)) << c.line << "\n" << dump;
        // The empty task has no words, and an empty substring matches any dump, so for that row
        // the symbol is the real check.
        EXPECT_THAT(dump, HasSubstr(c.words)) << c.line;
        // For a real task, neither the raw brackets nor a bullet glyph may be left beside the box.
        if (c.mark != "\"•\"") {
            EXPECT_THAT(dump, Not(HasSubstr("[ ]"))) << c.line;
            EXPECT_THAT(dump, Not(HasSubstr("•"))) << c.line;
        }
    }
}

TEST_F(MeetingMarkdownTest, EveryBlocksTextCanBeSelected) {
    auto window = ui::HostingWindow::make({.frame = {{0, 0}, {420, 200}}},
                                          ui::View(MeetingMarkdownView{"## Итоги\n- Решили всё\n> ссылка", water, {}}),
                                          {.acceptsFirstMouse = true});
    window->window().orderFrontRegardless();
    window->layoutIfNeeded();
    // The heading is selected as it is drawn, in capitals, not as it was typed.
    for (const std::string text : {"ИТОГИ", "Решили всё", "ссылка"}) {
        EXPECT_THAT(window->dump(), HasSubstr("\"" + text + "\" (")) << text;
        // Three clicks take in the whole block, so the selection must equal the full text.
        click(*window, text, 3);
        EXPECT_EQ(window->pointer().selectedText(), text);
    }
}

TEST_F(MeetingMarkdownTest, AClickOpensAWebLinkButNeverAFileOne) {
    auto window = ui::HostingWindow::make(
        {.frame = {{0, 0}, {420, 100}}},
        ui::View(MeetingMarkdownView{"[сайт](https://example.com) и [файл](file:///etc/passwd)", water, {}}),
        {.acceptsFirstMouse = true});
    window->window().orderFrontRegardless();
    window->layoutIfNeeded();
    // Both links lie in one text node, so a click is told apart only by where it lands along the
    // line.
    const auto frame = node(*window, "сайт и файл").frame();
    auto clickAt = [&](double x) {
        desktop.inputEvents().click(window->screenPoint({x, frame.origin.y + frame.size.height / 2}),
                                    platform::MouseButton::left, 1);
        // The click is handled before the list of opened URLs is read.
        clock.runUntilIdle();
    };
    // Four points inside the right edge falls on the file link. It is clicked first, while no URL
    // has been opened, so an empty list proves that it did nothing.
    clickAt(frame.maxX() - 4);
    EXPECT_TRUE(desktop.workspace().openedURLs().empty()) << "a file link is text";
    clickAt(frame.minX() + 4);
    // Comparing the whole list also shows that the web link was opened exactly once.
    EXPECT_EQ(desktop.workspace().openedURLs(), std::vector<std::string>{"https://example.com"});
}

} // namespace
} // namespace marlet
