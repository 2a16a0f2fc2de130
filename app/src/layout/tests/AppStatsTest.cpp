#include "layout/LayoutAppStats.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "layout/tests/LayoutTest.hpp"
#include "platform/desktop/InputSources.hpp"
#include "platform/foundation/Defaults.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace marlet {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Dictionary = platform::Defaults::Dictionary;
using platform::InputSources;

constexpr std::string_view app = "com.example.Notes";

class AppStatsTest : public testing::LayoutTest {
protected:
    AppStatsTest() {
        launchEditor(std::string(app), "Notes");
        clock.runUntilIdle();
    }
    static void store(std::string_view key, Dictionary table) {
        (void)platform::Defaults::standard().set(key, std::move(table));
    }
    static Dictionary counts(std::int64_t en, std::int64_t ru) { return Dictionary{{"en", en}, {"ru", ru}}; }
    static void words(LayoutAppStats& stats, std::string_view language, int n) {
        for (int i = 0; i < n; ++i) {
            stats.noteWord(std::string(language), false);
        }
    }
};

TEST_F(AppStatsTest, PriorsNeedFiftyWordsAndTheLegacyTableSpeaksOnlyForRussian) {
    struct Case {
        std::string_view name;
        int en, ru;
        std::optional<std::pair<int, int>> legacy;
        std::optional<std::string> appPrior, startPrior;
    };
    const Case cases[] = {
        {"49 words", 5, 44, std::nullopt, std::nullopt, std::nullopt},
        {"49 words, a Russian legacy", 5, 44, std::pair{0, 60}, "ru", "ru"},
        {"49 words, an English legacy", 5, 44, std::pair{60, 0}, std::nullopt, std::nullopt},
        {"49 words, a legacy of 49", 5, 44, std::pair{0, 49}, std::nullopt, std::nullopt},
        {"49 words, a Russian legacy of exactly 50", 5, 44, std::pair{0, 50}, "ru", "ru"},
        {"90 to 10", 90, 10, std::nullopt, "en", "en"},
        {"89 to 11", 89, 11, std::nullopt, std::nullopt, "en"},
        {"10 to 90", 10, 90, std::pair{60, 0}, "ru", "ru"},
        {"a tie", 25, 25, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store(LayoutAppStats::legacyKey,
              c.legacy ? Dictionary{{std::string(app), counts(c.legacy->first, c.legacy->second)}}
                       : Dictionary{});
        LayoutAppStats stats("testAppStats");
        words(stats, "en", c.en);
        words(stats, "ru", c.ru);
        EXPECT_EQ(stats.appPrior(std::string(app)), c.appPrior) << "the pending words count before a flush";
        EXPECT_EQ(stats.phraseStartPrior(std::string(app)), c.startPrior);
    }
}

TEST_F(AppStatsTest, AOneLetterLatinWordBeforeARussianOneIsCounted) {
    struct Case {
        std::string_view name;
        std::optional<std::string> first;
        bool firstSolo;
        std::optional<std::string> second;
        std::int64_t latin1ru;
        bool otherAppBetween = false;
    };
    const Case cases[] = {
        {"z, then Russian", "en", true, "ru", 1},
        {"z, then English", "en", true, "en", 0},
        {"two Latin letters, then Russian", "en", false, "ru", 0},
        {"a lone letter of a pack, then Russian", std::nullopt, true, "ru", 1},
        {"z, another application, then Russian", "en", true, "ru", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LayoutAppStats stats("testAppStats");
        stats.noteWord(c.first, c.firstSolo);
        if (c.otherAppBetween) {
            stats.switchApp("com.example.Other", "Other");
        }
        stats.noteWord(c.second, false);
        EXPECT_EQ(stats.pending().contains("latin1ru") ? stats.pending().at("latin1ru") : 0, c.latin1ru);
    }
}

TEST_F(AppStatsTest, AConversionMovesOnlyAPendingWord) {
    LayoutAppStats stats("testAppStats");
    stats.noteConversion("en", "ru");
    EXPECT_THAT(stats.pending(), IsEmpty()) << "no English word was counted";
    words(stats, "en", 2);
    stats.noteConversion("en", "ru");
    stats.noteConversion("en", "uk");
    stats.noteConversion(std::nullopt, "ru");
    EXPECT_EQ(stats.pending(), (LayoutAppStats::Counts{{"en", 1}, {"ru", 1}}));
}

TEST_F(AppStatsTest, AFlushMergesThePendingCountsAndKeepsEntriesThatDoNotRead) {
    store("testAppStats", Dictionary{{"com.example.Kept", counts(3, 4)},
                                     {"com.example.Broken", Dictionary{{"en", "many"}}},
                                     {std::string(app), counts(1, 0)}});
    LayoutAppStats stats("testAppStats");
    words(stats, "ru", 2);
    stats.noteSwitch();
    stats.flush();
    stats.flush();
    const std::optional<Dictionary> stored = platform::Defaults::standard().dictionary("testAppStats");
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, (Dictionary{{"com.example.Kept", counts(3, 4)},
                                   {"com.example.Broken", Dictionary{{"en", "many"}}},
                                   {std::string(app), Dictionary{{"en", 1}, {"ru", 2}, {"flip", 1}}}}));
    EXPECT_THAT(
        logLinesStarting("layout/app: "),
        ElementsAre("layout/app: the stored counts of com.example.Broken cannot be read; kept as stored "
                    "until counts of that application are saved",
                    "layout/app: Notes en=0 ru=2 flip=1 latin1→ru=0 (com.example.Notes)"));
    EXPECT_EQ(stats.counts("com.example.Kept"), (std::pair<std::int64_t, std::int64_t>{3, 4}));
}

TEST_F(AppStatsTest, ActivatingAnApplicationSelectsTheSourceItsPriorNames) {
    (void)platform::Defaults::standard().set(LayoutSwitcher::ENABLED_KEY, true);
    enableOnly({InputSources::usID, InputSources::russianID});
    store(LayoutAppStats::storeKeyValue, Dictionary{{"com.example.Chat", counts(0, 60)}});
    LayoutSwitcher& switcher = LayoutSwitcher::shared();
    words(LayoutAppStats::shared(), "en", 1);
    auto activate = [&](const std::string& bundle, const std::string& name) {
        launchEditor(bundle, name);
        switcher.handleAppActivation(desktop.workspace().frontmostApplication());
        clock.advance(1);
    };
    activate("com.example.Chat", "Chat");
    EXPECT_EQ(sources.currentKeyboardSource().id, InputSources::russianID);
    EXPECT_THAT(logLinesStarting("layout/prior: "),
                ElementsAre("layout/prior: Chat → ru (learned from decision history)"));
    EXPECT_THAT(logLinesStarting("layout/app: "),
                ElementsAre("layout/app: Notes en=1 ru=0 flip=0 latin1→ru=0 (com.example.Notes)"));

    activate(std::string(app), "Notes");
    activate("com.example.Chat", "Chat");
    EXPECT_EQ(logLinesStarting("layout/prior: ").size(), 1u) << "the Russian source is already there";

    (void)platform::Defaults::standard().set(LayoutSwitcher::NATIVE_KEY, false);
    sources.select(InputSources::usID);
    activate(std::string(app), "Notes");
    activate("com.example.Chat", "Chat");
    EXPECT_EQ(sources.currentKeyboardSource().id, InputSources::usID) << "native switching is off";
}

} // namespace
} // namespace marlet
