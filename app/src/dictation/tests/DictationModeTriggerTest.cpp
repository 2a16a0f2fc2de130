/*
 * Checks how a trigger phrase at the start of a dictated text selects a cleanup mode and is cut
 * away, and which languages have such phrases. The first test sends text and language pairs
 * through detect and compares the mode together with the remaining text; the second asks for the
 * trigger table directly.
 */
#include "dictation/DictationModeTrigger.hpp"

#include "tests/support/TempHome.hpp"

namespace marlet::testing {
namespace {

using Mode = SmartCleanupMode;

// The language check reads the word-form list, which lives with the platform.
class DictationModeTriggerTest : public TempHomeTest {};
using Detected = std::optional<std::pair<SmartCleanupMode, std::string>>;

TEST_F(DictationModeTriggerTest, SpokenTriggersChooseTheModeAndLeaveTheRest) {
    struct Case {
        std::string text;
        std::optional<std::string_view> language;
        Detected expected;
    };
    // The mode alone doesn't settle the capital: the structured rows give both "молоко" and
    // "Запятая". A trigger needs text after it and must end at a word boundary, so "Дословно." and
    // "Дословности нет" find nothing. A missing or empty language still allows Russian triggers,
    // but "auto" with "дословно привет" doesn't.
    const Case cases[] = {
        {"Дословно, привет как дела", "ru", Detected{{Mode::literal, "Привет как дела"}}},
        {"списком: молоко, хлеб, сыр.", "ru", Detected{{Mode::structured, "молоко, хлеб, сыр"}}},
        {"Со знаками - запятая тут", "ru", Detected{{Mode::structured, "Запятая тут"}}},
        {"  \nКак есть\tвсё как было\n ", "ru-RU", Detected{{Mode::literal, "Всё как было"}}},
        {"структурой: план", std::nullopt, Detected{{Mode::structured, "план"}}},
        {"структурой: план", "", Detected{{Mode::structured, "план"}}},
        {"Дословно.", "ru", std::nullopt},
        {"как есть", "ru", std::nullopt},
        {"Дословности нет", "ru", std::nullopt},
        {"дословно привет", "en", std::nullopt},
        {"дословно привет", "auto", std::nullopt},
        {"", "ru", std::nullopt},
        {"дословно hello world and this is a longer english sentence", "ru", std::nullopt}, // reads as Latin
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DictationModeTrigger::detect(c.text, c.language), c.expected) << c.text;
    }
}

TEST_F(DictationModeTriggerTest, OnlyRussianHasTriggers) {
    EXPECT_EQ(DictationModeTrigger::triggers(std::nullopt, std::nullopt).size(), 6u);
    // Language tags match whatever their letter case, with an underscore as the region separator
    // too.
    EXPECT_EQ(DictationModeTrigger::triggers("RU_ru", std::nullopt).front().first, "дословно");
    EXPECT_TRUE(DictationModeTrigger::triggers("en", std::nullopt).empty());
    // The text opens with a word spelled like a Russian trigger, yet the Ukrainian tag still
    // yields an empty table.
    EXPECT_TRUE(DictationModeTrigger::triggers("uk", "дословно привіт").empty());
}

} // namespace
} // namespace marlet::testing
