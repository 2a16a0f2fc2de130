/*
 * Feeds raw model answers to the shaper as plain strings and compares the whole returned JSON
 * object, or the failure, with an expected value. The calls use no fixture, clock or shared state
 * beyond one constant warning text, so the tests can run in any order. Answers take two routes
 * through the same entry point: a JSON object holding a main text field, and free Markdown that
 * may carry a title line. The helpers for language tags, JSON booleans and the output schema are
 * also checked directly, because their edge cases are easier to list that way.
 */
#include "ai/AIResultShaper.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using AIResultShaper::Failure;
using platform::Json;

// Expected in the result when an answer asks for confirmation but its own warning is blank after
// trimming.
const std::string fallback = "Проверьте перед отправкой.";

// Fixes the main field to "text" with no kind. The default limit is far above the length of the
// table's answers, so only tests that pass their own limit can reach the size check.
std::expected<Json, Failure> shapeText(const std::string& answer, std::int64_t limit = 80000) {
    return AIResultShaper::shape("text", std::nullopt, limit, answer, fallback);
}

// Strings come back trimmed, a missing language becomes "und", and a blank action_title is dropped
// rather than kept empty. The other fields are strict: needs_confirmation must be a real JSON
// boolean, so 1 and "false" fail, and an absent warning fails even though an empty one is
// accepted.
TEST(AIResultShaperTest, AnAnswerObjectBecomesTheResultObject) {
    struct Case {
        std::string answer;
        std::expected<Json, Failure> expected;
    };
    const Case cases[] = {
        {R"({"text":" Hi ","output_language":"EN-us","needs_confirmation":false,"warning":""})",
         Json{{"text", "Hi"}, {"output_language", "en-US"}, {"needs_confirmation", false}, {"warning", ""}}},
        {R"({"text":"Hi","needs_confirmation":true,"warning":"  "})", Json{{"text", "Hi"},
                                                                           {"output_language", "und"},
                                                                           {"needs_confirmation", true},
                                                                           {"warning", fallback}}},
        {R"({"text":"Hi","needs_confirmation":true,"warning":" check "})",
         Json{
             {"text", "Hi"}, {"output_language", "und"}, {"needs_confirmation", true}, {"warning", "check"}}},
        {R"({"text":"Hi","needs_confirmation":false,"warning":"","action_title":" Title "})",
         Json{{"text", "Hi"},
              {"output_language", "und"},
              {"needs_confirmation", false},
              {"warning", ""},
              {"action_title", "Title"}}},
        {R"({"text":"Hi","needs_confirmation":false,"warning":"","action_title":"  "})",
         Json{{"text", "Hi"}, {"output_language", "und"}, {"needs_confirmation", false}, {"warning", ""}}},
        {R"({"text":"Hi","needs_confirmation":1,"warning":""})", std::unexpected(Failure::generationFailed)},
        {R"({"text":"Hi","needs_confirmation":"false","warning":""})",
         std::unexpected(Failure::generationFailed)},
        {R"({"text":"Hi","warning":""})", std::unexpected(Failure::generationFailed)},
        {R"({"text":"Hi","needs_confirmation":false})", std::unexpected(Failure::generationFailed)},
        {R"({"text":"   ","needs_confirmation":false,"warning":""})",
         std::unexpected(Failure::generationFailed)},
        {R"({"text":5,"needs_confirmation":false,"warning":""})", std::unexpected(Failure::generationFailed)},
        {R"(["text"])", std::unexpected(Failure::generationFailed)},
        {"{}", std::unexpected(Failure::generationFailed)},
        {"not json", std::unexpected(Failure::generationFailed)},
        {"", std::unexpected(Failure::generationFailed)},
    };
    for (const auto& c : cases) {
        // The answer is printed on a mismatch because the rows have no names.
        EXPECT_EQ(shapeText(c.answer), c.expected) << c.answer;
    }
}

TEST(AIResultShaperTest, TheMainTextIsBoundedInUtf8Bytes) {
    // Pastes the text in without JSON escaping, so it must not contain quotes, backslashes or line
    // breaks. Passing false leaves out the required warning key.
    auto answer = [](const std::string& text, bool withWarning = true) {
        return R"({"text":")" + text + R"(","needs_confirmation":false)" +
               (withWarning ? R"(,"warning":"")" : "") + "}";
    };
    // Each "ж" takes two bytes in UTF-8, so five of them fill the limit of 10 exactly.
    std::string cyrillic;
    for (int i = 0; i < 5; ++i) {
        cyrillic += "ж";
    }
    EXPECT_TRUE(shapeText(answer(cyrillic), 10));
    // Six characters but 11 bytes: a limit counted in characters would let this through.
    EXPECT_EQ(shapeText(answer(cyrillic + "a"), 10), std::unexpected(Failure::outputLimitExceeded));
    EXPECT_EQ(shapeText(answer("  " + cyrillic + "  "), 10)->at("text"), cyrillic)
        << "trimmed before counting";
    // This answer breaks two rules at once. The required fields are checked before the size, so
    // the size failure must not hide the missing field.
    EXPECT_EQ(shapeText(answer(cyrillic + "a", false), 10), std::unexpected(Failure::generationFailed))
        << "the missing warning is found first";
    // The route writes these strings into its log line when it refuses an answer, so a changed
    // spelling shows up there too.
    EXPECT_EQ(AIResultShaper::rawValue(Failure::outputLimitExceeded), "output_limit_exceeded");
    EXPECT_EQ(AIResultShaper::rawValue(Failure::generationFailed), "generation_failed");
}

// Two-letter regions become upper case, four-letter scripts get a leading capital, and the rest
// goes to lower case: "de-ch-1996" gives "de-CH-1996". A malformed tag is never repaired but
// becomes "und" as a whole. The bounds show in the pairs: an eight-letter subtag passes and a
// nine-letter one does not, and " en" fails because nothing is trimmed here.
TEST(AIResultShaperTest, LanguageTagsAreNormalisedOrUnknown) {
    struct Case {
        // Held as JSON rather than as a string so that a row can supply a number, which must also
        // give "und".
        Json value;
        std::string expected;
    };
    const Case cases[] = {
        {"zh-hant-tw", "zh-Hant-TW"},
        {"es-419", "es-419"},
        {"EN-us", "en-US"},
        {"ru", "ru"},
        {"SR-LATN", "sr-Latn"},
        {"de-ch-1996", "de-CH-1996"},
        {"en_US", "und"},
        {"english", "und"},
        {"e", "und"},
        {"en-", "und"},
        {"en--us", "und"},
        {"en-abcdefghi", "und"},
        {"", "und"},
        {5, "und"},
        {" en", "und"},
        {"en-abcdefgh", "en-abcdefgh"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AIResultShaper::languageTag(&c.value), c.expected) << c.value.dump();
    }
    // A null pointer stands for a key that is absent from the answer.
    EXPECT_EQ(AIResultShaper::languageTag(nullptr), "und");
    // The number 1 must not pass as true; the shaper relies on this distinction for
    // needs_confirmation.
    const Json one = 1, yes = true;
    EXPECT_FALSE(AIResultShaper::isJSONBoolean(&one));
    EXPECT_TRUE(AIResultShaper::isJSONBoolean(&yes));
    EXPECT_FALSE(AIResultShaper::isJSONBoolean(nullptr));
}

TEST(AIResultShaperTest, MeetingAnswersLoseTheirTitleLine) {
    struct Case {
        std::string answer;
        // An absent kind is still written to the result, as JSON null.
        std::optional<std::string> kind;
        std::expected<Json, Failure> expected;
    };
    const Case cases[] = {
        {"**Заголовок:** Планёрка\n\nИтоги\n", "notes",
         Json{{"kind", "notes"}, {"title", "Планёрка"}, {"markdown", "Итоги"}}},
        {"Вступление\nещё\nЗАГОЛОВОК: Итог\nтекст", "summary",
         Json{{"kind", "summary"}, {"title", "Итог"}, {"markdown", "текст"}}},
        {"1\n2\n3\nЗаголовок: поздно\nтекст", "notes",
         Json{{"kind", "notes"}, {"title", nullptr}, {"markdown", "1\n2\n3\nЗаголовок: поздно\nтекст"}}},
        {"## Заголовок: Язык C#\nтело", "notes",
         Json{{"kind", "notes"}, {"title", "Язык C"}, {"markdown", "тело"}}},
        {"Заголовок:\nтело", std::nullopt, Json{{"kind", nullptr}, {"title", nullptr}, {"markdown", "тело"}}},
        {"\n  текст  \n", "notes",
         Json{{"kind", "notes"}, {"title", nullptr}, {"markdown", "\n  текст  \n"}}},
        {"Title: English\nbody", "notes",
         Json{{"kind", "notes"}, {"title", nullptr}, {"markdown", "Title: English\nbody"}}},
        {"Заголовок: Только", "notes", std::unexpected(Failure::generationFailed)},
        {"\n \n", "notes", std::unexpected(Failure::generationFailed)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AIResultShaper::shape("markdown", c.kind, 64000, c.answer, fallback), c.expected)
            << c.answer;
    }
    // Two Cyrillic letters and two Latin ones make 4 + 2 = 6 bytes, exactly the limit.
    EXPECT_TRUE(AIResultShaper::shape("markdown", "notes", 6, "жжxx", fallback));
    // Seven bytes with the two trailing spaces and five without, so this fails only because the
    // spaces are counted, unlike in the JSON route.
    EXPECT_EQ(AIResultShaper::shape("markdown", "notes", 6, "жжx  ", fallback),
              std::unexpected(Failure::outputLimitExceeded))
        << "the body is counted untrimmed";
}

// The argument names the main text property. All five properties are required, action_title
// included, although the shaper itself accepts an answer without that one.
TEST(AIResultShaperTest, TheSchemaRequiresEveryFieldInOrder) {
    auto schema = AIResultShaper::outputSchema("reply");
    EXPECT_EQ(schema["type"], "object");
    EXPECT_EQ(schema["additionalProperties"], false);
    // Compared as a JSON array, so the order matters too. The outer parentheses keep the macro
    // from splitting its arguments at the commas inside the braces.
    EXPECT_EQ(schema["required"],
              (Json{"reply", "output_language", "needs_confirmation", "warning", "action_title"}));
    EXPECT_EQ(schema["properties"]["reply"], (Json{{"type", "string"}}));
    EXPECT_EQ(schema["properties"]["needs_confirmation"], (Json{{"type", "boolean"}}));
    EXPECT_EQ(schema["properties"].size(), 5u);
}

} // namespace
} // namespace marlet
