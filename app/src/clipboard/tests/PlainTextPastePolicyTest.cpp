/*
 * Runs the plain-paste decision through a table in which a row pairs the clipboard's types and
 * plain string with the expected verdict, and its name labels a failure.
 */
#include "clipboard/PlainTextPastePolicy.hpp"

#include "platform/desktop/Pasteboard.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using platform::Pasteboard;
using PolicyTypes = std::optional<std::vector<std::string>>;

TEST(PlainTextPastePolicyTest, OnlyAPlainStringWithNoIgnoredTypeIsPastedPlain) {
    const std::string text(Pasteboard::stringType);
    struct Row {
        const char* name;
        PolicyTypes types;
        std::optional<std::string> plain;
        bool pastes;
    };
    // Each refused row breaks a single condition while the others hold: "hunter2" has readable
    // types and a plain string, and fails for its concealed type alone. The marker follows the
    // string there and precedes it in the transient row.
    const Row rows[] = {
        {"a plain string", std::vector{text, std::string("public.rtf")}, "words", true},
        {"types that could not be read", std::nullopt, "words", false},
        {"a concealed copy", std::vector{text, std::string(Pasteboard::concealedType)}, "hunter2", false},
        {"a transient copy", std::vector{std::string(Pasteboard::transientType), text}, "shot", false},
        {"no plain string type", std::vector{std::string("public.rtf")}, "words", false},
        {"an empty string", std::vector{text}, "", false},
        {"no string", std::vector{text}, std::nullopt, false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(PlainTextPastePolicy::canPastePlain(row.types, row.plain), row.pastes) << row.name;
    }
}

} // namespace
} // namespace marlet
