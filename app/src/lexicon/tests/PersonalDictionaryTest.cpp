/*
 * Checks the personal dictionary through its public functions against the settings store: which
 * words are accepted, the order and limit of the list, and when the cache is refreshed. Some tests
 * write the settings past the dictionary, once through the store and once as a file, to see how it
 * meets data it did not save itself.
 */
#include "lexicon/PersonalDictionary.hpp"

#include "platform/foundation/Defaults.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/ReadBack.hpp"

#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <string>

namespace marlet {
namespace {

using ::testing::ElementsAre;

class PersonalDictionaryTest : public testing::AppTest {};

TEST_F(PersonalDictionaryTest, NormalizesOnlyWords) {
    // Exactly the upper limit, so one more letter in the table below must be refused.
    const std::string longest(32, 'a');
    // Inner marks are accepted only between letters: "e.g" passes while "abc." and "-abc" fail at
    // an end. "iPhone15" fails on its digits and "a+b" on a sign outside the allowed four.
    for (const auto& [candidate, expected] :
         std::vector<std::pair<std::string, std::optional<std::string>>>{{"  Кубернетис \n", "Кубернетис"},
                                                                         {"a", std::nullopt},
                                                                         {longest, longest},
                                                                         {longest + "a", std::nullopt},
                                                                         {"iPhone15", std::nullopt},
                                                                         {"foo bar", std::nullopt},
                                                                         {"-abc", std::nullopt},
                                                                         {"abc.", std::nullopt},
                                                                         {"a+b", std::nullopt},
                                                                         {"рок-н-ролл", "рок-н-ролл"},
                                                                         {"д'Артаньян", "д'Артаньян"},
                                                                         {"O’Brien", "O’Brien"},
                                                                         {"e.g", "e.g"}}) {
        EXPECT_EQ(PersonalDictionary::normalize(candidate), expected) << candidate;
    }
}

TEST_F(PersonalDictionaryTest, AddsNewestFirstOnceAndKeepsFiveHundred) {
    EXPECT_TRUE(PersonalDictionary::add("  Кубернетис "));
    // The refusal ignores case, and the stored spelling stays the one added first.
    EXPECT_FALSE(PersonalDictionary::add("кубернетис"));
    EXPECT_THAT(PersonalDictionary::entries(), ElementsAre("Кубернетис"));
    std::vector<std::string> full;
    for (std::size_t i = 0; i < PersonalDictionary::maxWords; ++i) {
        // The letter is i % 26 and its run length i / 26 + 1, so i = 1 ends in "b" and i = 27 in
        // "bb". All 500 words differ without using digits.
        full.push_back("слово" + std::string(i / 26 + 1, static_cast<char>('a' + i % 26)));
    }
    PersonalDictionary::save(full);
    EXPECT_TRUE(PersonalDictionary::add("новое"));
    const auto entries = PersonalDictionary::entries();
    ASSERT_EQ(entries.size(), 500u);
    EXPECT_EQ(entries.front(), "новое");
    // After the insert, full[0] to full[498] fill places 1 to 499, and full[499] is cut.
    EXPECT_EQ(entries.back(), full[498]) << "the oldest fell off";
    EXPECT_EQ(PersonalDictionary::count(), 500u);
}

TEST_F(PersonalDictionaryTest, MembershipIsCaseInsensitiveAndCachedUntilInvalidated) {
    PersonalDictionary::save({"Git"});
    // This test also has to leave the cache filled, because the next steps depend on it being
    // stale.
    EXPECT_TRUE(PersonalDictionary::contains("GIT"));
    EXPECT_FALSE(PersonalDictionary::contains(""));
    // Writing through the store goes past save, so the cached set still holds "git" and lacks
    // "docker".
    ASSERT_TRUE(platform::Defaults::standard().set(PersonalDictionary::key,
                                                   platform::Defaults::Array{std::string("Docker")}));
    EXPECT_TRUE(PersonalDictionary::contains("git")) << "a change made elsewhere waits for the cache";
    EXPECT_FALSE(PersonalDictionary::contains("docker"));
    PersonalDictionary::invalidateCache();
    // "Git" was overwritten in the settings, so rereading them loses it and finds "Docker"
    // instead.
    EXPECT_FALSE(PersonalDictionary::contains("git"));
    EXPECT_TRUE(PersonalDictionary::contains("DOCKER"));
}

TEST_F(PersonalDictionaryTest, TheSettingsFieldSavesValidWordsOnceInOrder) {
    // parse only splits and trims: both spellings of "git" survive, while the gap between the two
    // commas and the blank tail are dropped.
    EXPECT_THAT(PersonalDictionary::parse("Git, git,, Docker\nkubectl , \n"),
                ElementsAre("Git", "git", "Docker", "kubectl"));
    // Here validation applies as well: "git" repeats "Git", "a" is too short and "x1y" holds a
    // digit, which leaves three words.
    EXPECT_EQ(PersonalDictionary::saveFromSettings("Git, git,, Docker\nkubectl, a, x1y"),
              "Git, Docker, kubectl");
    EXPECT_THAT(PersonalDictionary::entries(), ElementsAre("Git", "Docker", "kubectl"));
    EXPECT_THAT(logLinesStarting("personal dictionary:"),
                ElementsAre("personal dictionary: saved from Settings, 3 words"));
    EXPECT_TRUE(PersonalDictionary::contains("KUBECTL")) << "the save replaces the cache";
}

TEST_F(PersonalDictionaryTest, ReplacingKeepsTheFirstFiveHundredOfTheInput) {
    std::vector<std::string> many;
    // One candidate over the limit. The longest has "w" and 20 letters, 21 in all, so no word is
    // refused for its length and only the limit can drop one.
    for (std::size_t i = 0; i < 501; ++i) {
        many.push_back("w" + std::string(i / 26 + 1, static_cast<char>('a' + i % 26)));
    }
    PersonalDictionary::replaceAll(many);
    const auto entries = PersonalDictionary::entries();
    ASSERT_EQ(entries.size(), 500u);
    EXPECT_EQ(entries.front(), many.front());
    // Unlike add, which cuts the oldest word, replaceAll stops reading at the limit, so many[500]
    // is the one left out.
    EXPECT_EQ(entries.back(), many[499]);
}

} // namespace
} // namespace marlet

namespace marlet {
namespace {

// A stored list with one element that is not a word (another writer's) keeps every word through the
// next save; the settings as they were are kept once beside them.
TEST_F(PersonalDictionaryTest, AForeignElementCostsNoWord) {
    // The list is placed straight in the settings file, because save takes only strings and could
    // not store the number.
    const auto preferences = home() / "Library" / "Preferences";
    std::filesystem::create_directories(preferences);
    const auto file = preferences / (platform::Defaults::standard().domain() + ".json");
    { std::ofstream(file) << R"({"personalDictionary": ["Кубернетис", 42, "Постгрес"]})"; }
    // The number is passed over on reading and the words on both sides of it keep their order.
    EXPECT_THAT(PersonalDictionary::entries(), ElementsAre("Кубернетис", "Постгрес"));
    EXPECT_TRUE(PersonalDictionary::add("Кликхаус"));
    // add rebuilds the list from what entries gives, so the new array holds only words.
    EXPECT_THAT(PersonalDictionary::entries(), ElementsAre("Кликхаус", "Кубернетис", "Постгрес"));
    // The flush has to come before the directory scan, which looks for files on disk.
    ASSERT_TRUE(platform::Defaults::standard().flush()); // the settings' writer keeps the copy
    std::vector<std::string> copies;
    for (const auto& entry : std::filesystem::directory_iterator(preferences)) {
        if (entry.path().filename().string().find(".damaged-") != std::string::npos) {
            copies.push_back(testing::readBack(entry.path()).value_or(""));
        }
    }
    // One matcher in ElementsAre demands exactly one copy, and the 42 shows that it holds the
    // settings from before the save.
    EXPECT_THAT(copies, ElementsAre(::testing::HasSubstr("42")));
}

} // namespace
} // namespace marlet
