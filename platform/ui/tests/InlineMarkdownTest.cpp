/*
 * Feeds short strings to parseInlineMarkdown and compares the runs it returns with lists built by
 * two small helpers. Nested marks are expected flattened: each run carries its own flags and link.
 */
#include "platform/ui/InlineMarkdown.hpp"

#include <gtest/gtest.h>

namespace marlet::platform::ui {
namespace {

MarkdownRun plain(std::string text) {
    return {std::move(text)};
}
// The braces fill MarkdownRun by position, so the flags must stay in the order emphasis, strong,
// code.
MarkdownRun marked(std::string text, bool emphasis, bool strong, bool code = false,
                   std::optional<std::string> link = std::nullopt) {
    return {std::move(text), emphasis, strong, code, std::move(link)};
}

TEST(InlineMarkdownTest, MarksOpenOnlyWhereTheyCloseAndWhiteSpaceStaysAsWritten) {
    using Runs = std::vector<MarkdownRun>;
    // A link spanning several runs is repeated on each: "[**bold** link](...)" gives a strong run
    // and a plain one, both with the destination.
    const std::vector<std::pair<std::string, Runs>> cases{
        {"a **b** c", {plain("a "), marked("b", false, true), plain(" c")}},
        {"*one*  _two_", {marked("one", true, false), plain("  "), marked("two", true, false)}},
        {"__**both**__", {marked("both", false, true)}},
        {"**_both_**", {marked("both", true, true)}},
        {"snake_case_name", {plain("snake_case_name")}},
        {"a_b_ c", {plain("a_b_ c")}},
        {"2 * 3 * 4", {plain("2 * 3 * 4")}},
        {"**open", {plain("**open")}},
        {"`a *b*`", {marked("a *b*", false, false, true)}},
        {"\\*not\\*", {plain("*not*")}},
        {"go [here](https://x.example/a) now",
         {plain("go "), marked("here", false, false, false, "https://x.example/a"), plain(" now")}},
        {"[**bold** link](<mailto:a@b.c>)",
         {marked("bold", false, true, false, "mailto:a@b.c"), marked(" link", false, false, false, "mailto:a@b.c")}},
        {"[no](spaced dest)", {plain("[no](spaced dest)")}},
        {"line one\n  line two", {plain("line one\n  line two")}},
    };
    // The result is an optional, so a refused text also fails here, as nullopt equals no list.
    for (const auto& [text, runs] : cases) {
        EXPECT_EQ(parseInlineMarkdown(text), runs) << text;
    }
    // The byte 0xff never occurs in UTF-8, and it makes the whole text refused, not just one run.
    EXPECT_EQ(parseInlineMarkdown("\xff bad"), std::nullopt);
}

} // namespace
} // namespace marlet::platform::ui
