/*
 * Checks the text primitives behind the AI prompts: filling {{name}} placeholders, escaping a
 * string as JSON and writing pairs as a one-line object. The tests are tables of input and exact
 * output with no fixture or shared state, so their order does not matter.
 */
#include "ai/AIPromptText.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

TEST(AIPromptTemplateTest, OnlyValidNamesTheMapHoldsAreFilled) {
    struct Case {
        std::string templateText;
        AIPromptText::StringMap values;
        std::string expected;
    };
    // A filled-in value is not scanned again: {{x}} becomes {{y}} and stays so, although the map
    // holds y. In {{a{{b}}}} the inner placeholder is filled and the outer braces remain, while
    // triple braces leave the text untouched.
    const Case cases[] = {
        {"plain text", {}, "plain text"},
        {"Hello {{name}}!", {{"name", "Ann"}}, "Hello Ann!"},
        {"Hello {{name}}!", {}, "Hello {{name}}!"},
        {"{{name}} and {{name}}", {{"name", "Ann"}}, "Ann and Ann"},
        {"{{}}", {{"", "x"}}, "{{}}"},
        {"{{ name }}", {{" name ", "x"}, {"name", "y"}}, "{{ name }}"},
        {"{{first-name}}", {{"first-name", "x"}}, "{{first-name}}"},
        {"{{a.b}}", {{"a.b", "x"}}, "{{a.b}}"},
        {"{{имя}}", {{"имя", "x"}}, "{{имя}}"},
        {"{{{x}}}", {{"x", "1"}}, "{{{x}}}"},
        {"{{a{{b}}}}", {{"b", "B"}}, "{{aB}}"},
        {"A {{x}} B {{y", {{"x", "1"}}, "A 1 B {{y"},
        {"{{x}}", {{"x", "{{y}}"}, {"y", "no"}}, "{{y}}"},
        {"{{Name}}", {{"name", "x"}}, "{{Name}}"},
        {"{{a_1}}", {{"a_1", "ok"}}, "ok"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AIPromptText::fillTemplate(c.templateText, c.values), c.expected) << c.templateText;
    }
}

TEST(AIPromptTemplateTest, StringsAreEscapedScalarByScalar) {
    struct Case {
        std::string text, expected;
    };
    // The string with a zero byte needs its explicit length of 3, since construction from a bare
    // literal stops at the zero.
    const Case cases[] = {
        {"", R"("")"},
        {"a\tb", R"("a\tb")"},
        {"\b\f\n\r", R"("\b\f\n\r")"},
        {std::string("\x01", 1), R"("\u0001")"},
        {"\x1f", R"("\u001f")"},
        {"\"\\", R"("\"\\")"},
        {"Привет / \x7f \u2028", "\"Привет / \x7f \u2028\""},
        {std::string("a\0b", 3), R"("a\u0000b")"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AIPromptText::escapeJSONString(c.text), c.expected) << c.expected;
    }
}

TEST(AIPromptTemplateTest, PairsBecomeOneLineObjectInTheirOrder) {
    EXPECT_EQ(AIPromptText::jsonObject({}), "{}");
    EXPECT_EQ(AIPromptText::jsonObject({{"action", "improve"}, {"selected_text", "a\"b"}}),
              R"({"action":"improve","selected_text":"a\"b"})");
    // The argument is a list, not a map: the second b is kept and b stays ahead of a.
    EXPECT_EQ(AIPromptText::jsonObject({{"b", "1\n2"}, {"a", "x"}, {"b", "y"}}),
              R"({"b":"1\n2","a":"x","b":"y"})");
}

} // namespace
} // namespace marlet
