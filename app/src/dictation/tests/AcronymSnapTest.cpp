/*
 * Checks the pass that writes spoken Russian forms of acronyms back in Latin letters. One call
 * gives both the new text and a list of hits, each pairing the words as recognised with their
 * replacement. The environment switch is read again on later calls, so a test can change it
 * between two of them.
 */
#include "dictation/AcronymSnap.hpp"

#include "platform/foundation/Environment.hpp"
#include "tests/support/PlatformTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using AcronymSnapTest = testing::PlatformTest;
using Hits = std::vector<AcronymSnap::Hit>;

TEST_F(AcronymSnapTest, SpokenAcronymsAreWrittenBack) {
    struct Case {
        std::string in, out;
    };
    // Rows worth knowing: the hyphen replaces exactly one space, so "апи ключ" is joined while two
    // spaces or a comma stay as they are. A line break keeps "чат" and "джипти" apart, and a
    // letter or digit right after the word, as in "апи2", prevents the match.
    const Case cases[] = {
        {"Проверь Апи ключ", "Проверь API-ключ"},
        {"проверим апи ключ в чат жпти", "проверим API-ключ в ChatGPT"},
        {"спроси Чат Джипти", "спроси ChatGPT"},
        {"статус Впн", "статус VPN"},
        {"статус Впен", "статус VPN"},
        {"Собери Сдкей под Айос", "Собери SDK под iOS"},
        {"пришлю хтмлку", "пришлю HTML-ку"},
        {"скинь Пидиф и Цсв", "скинь PDF и CSV"},
        {"АПИ ответов нет", "API-ответов нет"},
        {"апи  ключ", "API  ключ"},
        {"апи, ключ", "API, ключ"},
        {"чат\nджипти", "чат\nджипти"},
        {"чат", "чат"},
        {"API ключ", "API ключ"},
        {"впнserver", "впнserver"},
        {"апи2", "апи2"},
        {"🙂 впн 🙂 апи", "🙂 VPN 🙂 API"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AcronymSnap::apply(c.in).text, c.out) << c.in;
    }
}

TEST_F(AcronymSnapTest, HitsComeInTextOrderWithTheTextAsRecognised) {
    EXPECT_EQ(AcronymSnap::apply("Проверь Апи ключ").hits, (Hits{{"Апи ключ", "API-ключ"}}));
    // "Апи" gets no hyphen here because "и" follows it, whereas "Апи ключ" above is a single hit
    // covering both words.
    EXPECT_EQ(AcronymSnap::apply("Апи и впн в чат жпти").hits,
              (Hits{{"Апи", "API"}, {"впн", "VPN"}, {"чат жпти", "ChatGPT"}}));
    EXPECT_TRUE(AcronymSnap::apply("ничего такого").hits.empty());
}

TEST_F(AcronymSnapTest, OnlyZeroTurnsTheRuleOff) {
    auto& environment = platform::Environment::current();
    environment.set("MARLET_RULE_ACRONYM_SNAP", "0");
    auto off = AcronymSnap::apply("статус впн");
    EXPECT_EQ(off.text, "статус впн");
    EXPECT_TRUE(off.hits.empty());
    // Values that read like a refusal still leave the rule on.
    for (const char* value : {"false", "no", ""}) {
        environment.set("MARLET_RULE_ACRONYM_SNAP", value);
        EXPECT_EQ(AcronymSnap::apply("статус впн").text, "статус VPN") << value;
    }
    environment.set("MARLET_RULE_ACRONYM_SNAP", std::nullopt);
}

} // namespace
} // namespace marlet
