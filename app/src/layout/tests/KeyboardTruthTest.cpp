/*
 * Checks KeyboardTruth in both directions. One test goes from a key, its flags and the typed text
 * to the single candidate language that explains them. The other goes from a key, flags and a
 * language to the character. Both give no value when nothing fits.
 */
#include "layout/KeyboardTruth.hpp"

#include "layout/tests/LayoutTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using KeyboardTruthTest = testing::LayoutTest;
namespace Flags = platform::EventFlags;

// A code names a place on the keyboard, not a letter: code 0 gives "a" in English and "ф" in
// Russian.
constexpr std::uint16_t aKey = 0;
constexpr std::uint16_t oneKey = 18;
constexpr std::uint16_t commaKey = 43;

TEST_F(KeyboardTruthTest, TheOneLayoutThatGivesTheTextIsTheTruth) {
    struct Case {
        std::string_view name;
        std::uint16_t keyCode;
        std::uint64_t flags;
        std::string_view typed;
        std::optional<std::string> language;
    };
    const Case cases[] = {
        {"English letter", aKey, 0, "a", "en"},
        {"Russian letter", aKey, 0, "ф", "ru"},
        {"Shift level", aKey, Flags::shift, "Ф", "ru"},
        {"base text at the Shift level", aKey, Flags::shift, "a", std::nullopt},
        {"Caps Lock is no level", aKey, Flags::alphaShift, "a", "en"},
        {"Option level", aKey, Flags::option, "å", "en"},
        {"Option text at the base level", aKey, 0, "å", std::nullopt},
        {"same text on both layouts", oneKey, 0, "1", std::nullopt},
        {"Russian letter on a sign key", commaKey, 0, "б", "ru"},
        {"another key's text", aKey, 0, "s", std::nullopt},
        {"empty text", aKey, 0, "", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KeyboardTruth::language(c.keyCode, c.flags, c.typed, KeyboardTruth::defaultCandidates()),
                  c.language)
            << c.name;
    }
    // With "en" left out, key 0 can only give "ф", so "a" has no explanation even though the
    // English layout has it.
    EXPECT_EQ(KeyboardTruth::language(aKey, 0, "a", {"ru"}), std::nullopt) << "only the candidates count";
}

TEST_F(KeyboardTruthTest, AKeyReadsInTheLanguageAskedFor) {
    EXPECT_EQ(KeyboardTruth::character(aKey, 0, "ru"), "ф");
    EXPECT_EQ(KeyboardTruth::character(aKey, Flags::shift, "en"), "A");
    EXPECT_EQ(KeyboardTruth::character(commaKey, 0, "en"), ",");
    // An unknown language gives nothing rather than falling back to another layout.
    EXPECT_EQ(KeyboardTruth::character(aKey, 0, "xx"), std::nullopt);
}

} // namespace
} // namespace marlet
