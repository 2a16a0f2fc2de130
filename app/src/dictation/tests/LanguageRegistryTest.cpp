/*
 * Checks that language identifiers are cut down to a lower-case code, and that this code finds the
 * abilities which the feature lists are filtered by.
 */
#include "dictation/LanguageRegistry.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

TEST(LanguageRegistryTest, IdentifiersFindTheirRow) {
    for (const char* identifier : {"en-US", "en_GB", "EN", "en"}) {
        EXPECT_EQ(LanguageRegistry::normalize(identifier), "en") << identifier;
    }
    // Everything from the first separator on is dropped, script and region alike.
    EXPECT_EQ(LanguageRegistry::normalize("zh-Hant-TW"), "zh");
    const LanguageAbility russian{true, true, true, true, true, true};
    EXPECT_EQ(LanguageRegistry::ability("RU"), russian);
    EXPECT_EQ(LanguageRegistry::ability("ru-RU"), russian);
    EXPECT_EQ(LanguageRegistry::ability(""), LanguageAbility{});
    // A code that normalizes well can still have no abilities: zh gets the default value, not an
    // error.
    EXPECT_EQ(LanguageRegistry::ability("zh-Hant-TW"), LanguageAbility{});
    const LanguageAbility ukrainian = LanguageRegistry::ability("uk_UA");
    EXPECT_TRUE(ukrainian.layout);
    EXPECT_FALSE(ukrainian.textCleanup);
    // The two abilities that are off must be punctuation and modeTriggers, as the lists in the
    // next test name only ru for them.
    EXPECT_EQ(LanguageRegistry::ability("en"), (LanguageAbility{true, true, false, true, true, false}));
}

TEST(LanguageRegistryTest, FeaturesAndCodes) {
    EXPECT_TRUE(LanguageRegistry::hasAnyFeature("es"));
    EXPECT_FALSE(LanguageRegistry::hasAnyFeature("xx"));
    using Codes = std::vector<std::string>;
    // The codes come back in alphabetical order, and the comparison depends on it.
    EXPECT_EQ(LanguageRegistry::codes([](const LanguageAbility& a) { return a.layout; }),
              (Codes{"el", "en", "ru", "uk"}));
    EXPECT_EQ(LanguageRegistry::codes([](const LanguageAbility& a) { return a.punctuation; }), Codes{"ru"});
    EXPECT_EQ(LanguageRegistry::codes([](const LanguageAbility& a) { return a.recognition; }).size(), 16u);
    EXPECT_EQ(LanguageRegistry::codes([](const LanguageAbility& a) { return a.modeTriggers; }), Codes{"ru"});
}

} // namespace
} // namespace marlet
