/*
 * Checks how QuickActionUsageStore counts actions for each context and picks the two to promote. A
 * context is made of the application's category, whether the text can be edited, and its script.
 * The counts live in Defaults under one key, so the tests can plant damaged values there and see
 * them picked up by the next call. Below five uses a fixed pair is shown; from then on the counts
 * lead. Damaged data must neither stop the counting nor vanish without a copy.
 */
#include "quick/QuickActionUsageStore.hpp"

#include "common/AppIdentity.hpp"
#include "platform/foundation/Defaults.hpp"
#include "tests/support/AppTest.hpp"
#include "tests/support/ReadBack.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using Pair = QuickActionUsageStore::Pair;
using Value = platform::Defaults::Value;
using UsageMap = platform::Defaults::Dictionary;

QuickActionSelection usageSelection(std::string text, bool editable,
                                    QuickActionAppCategory category = QuickActionAppCategory::mail) {
    QuickActionSelection selection;
    selection.text = std::move(text);
    selection.isEditable = editable;
    selection.category = category;
    return selection;
}

class QuickActionUsageStoreTest : public testing::AppTest {
protected:
    // A const reference is enough even for record, since what it changes is in Defaults.
    const QuickActionUsageStore& store = QuickActionUsageStore::shared();
    platform::Defaults& defaults = platform::Defaults::standard();
    const QuickActionSelection mailRussian = usageSelection("Привет, коллеги", true);

    void use(QuickActionID action, const QuickActionSelection& selection, int times) {
        for (int i = 0; i < times; ++i) {
            store.record(action, selection);
        }
    }
};

TEST_F(QuickActionUsageStoreTest, ContextKeysAndScriptClasses) {
    EXPECT_EQ(store.key, "quickActions.usage.v1");
    EXPECT_EQ(store.promotionThreshold, 5);
    EXPECT_EQ(QuickActionUsageStore::contextKey(mailRussian), "mail|editable|cyrillic");
    EXPECT_EQ(
        QuickActionUsageStore::contextKey(usageSelection("Hello", false, QuickActionAppCategory::browser)),
        "browser|readonly|latin");
    // The script with more letters wins: 4 Cyrillic against 5 Latin is latin, 6 against 5 is
    // cyrillic, and a tie goes to latin. Cyrillic reaches as far as U+052F, and U+0530 is already
    // outside. Letters of neither range are not counted, so "Ä" alone is other, and a Greek omega
    // beside an x leaves latin.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"абвг abcde", "latin"}, {"абвгде abcde", "cyrillic"}, {"12,5 — 3!", "other"},
        {"", "other"},           {"ёЁ", "cyrillic"},           {"\u0500\u052f", "cyrillic"},
        {"\u0530", "other"},     {"\u03a9x", "latin"},         {"ab аб", "latin"},
        {"Ä", "other"},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(QuickActionUsageStore::script(text), expected) << text;
    }
}

TEST_F(QuickActionUsageStoreTest, TheFixedPairHoldsUntilTheContextHasFiveUses) {
    const auto readOnly = usageSelection("Hello there", false, QuickActionAppCategory::browser);
    // The fixed pair depends on the selection: improve and translate for this editable one,
    // translate and summarize for the one that is read-only.
    EXPECT_EQ(store.promotedActions(mailRussian), (Pair{QuickActionID::improve, QuickActionID::translate}));
    EXPECT_EQ(store.promotedActions(readOnly), (Pair{QuickActionID::translate, QuickActionID::summarize}));
    use(QuickActionID::shorter, mailRussian, 4);
    // Four uses are one short of the threshold, so even the sole action used does not show yet.
    EXPECT_EQ(store.promotedActions(mailRussian), (Pair{QuickActionID::improve, QuickActionID::translate}));
    use(QuickActionID::shorter, mailRussian, 1);
    // Only shorter has a count, so the second place is filled from the fixed pair, starting with
    // improve.
    EXPECT_EQ(store.promotedActions(mailRussian), (Pair{QuickActionID::shorter, QuickActionID::improve}));
    EXPECT_EQ(store.promotedActions(readOnly), (Pair{QuickActionID::translate, QuickActionID::summarize}))
        << "counts are per context";
    use(QuickActionID::naturalEnglish, mailRussian, 6);
    // Six uses beat five, which moves shorter to second place and leaves no room for the fixed
    // pair.
    EXPECT_EQ(store.promotedActions(mailRussian),
              (Pair{QuickActionID::naturalEnglish, QuickActionID::shorter}));

    const auto chat = usageSelection("Привет", true, QuickActionAppCategory::chat);
    use(QuickActionID::summarize, chat, 7);
    EXPECT_EQ(store.promotedActions(chat), (Pair{QuickActionID::improve, QuickActionID::translate}))
        << "counted, but no candidate for an editable selection";
    // The threshold applies to the context's total: 2 + 3 = 5 is enough, although neither action
    // reaches five alone. The higher count still comes first.
    use(QuickActionID::reply, readOnly, 2);
    use(QuickActionID::explain, readOnly, 3);
    EXPECT_EQ(store.promotedActions(readOnly), (Pair{QuickActionID::explain, QuickActionID::reply}));
}

TEST_F(QuickActionUsageStoreTest, OnlyCloudActionsAreCounted) {
    // These are the three actions without a wire name.
    for (auto action : {QuickActionID::copy, QuickActionID::more, QuickActionID::addToDictionary}) {
        store.record(action, mailRussian);
    }
    // Nothing at all is stored, not even an empty entry for the context.
    EXPECT_EQ(defaults.object(store.key), std::nullopt);
    store.record(QuickActionID::reply, mailRussian);
    EXPECT_EQ(defaults.dictionary(store.key),
              (UsageMap{{"mail|editable|cyrillic", Value(UsageMap{{"reply", Value(std::int64_t{1})}})}}));
}

TEST_F(QuickActionUsageStoreTest, ABadEntrySpoilsOnlyItself) {
    (void)defaults.set(store.key,
                       UsageMap{
                           {"mail|editable|cyrillic", Value(UsageMap{{"shorter", Value(std::int64_t{4})},
                                                                     {"improve", Value("many")},
                                                                     {"business", Value(std::int64_t{1})}})},
                           {"chat|editable|latin", Value("broken")},
                           {"document|readonly|latin", Value(UsageMap{{"explain", Value(std::int64_t{9})}})},
                       });
    // "many" is skipped and the rest still add up: 4 + 1 = 5.
    EXPECT_EQ(store.promotedActions(mailRussian), (Pair{QuickActionID::shorter, QuickActionID::business}))
        << "the two good counts reach the threshold";
    // Recording improve replaces the unreadable "many" with a first count of 1, and the good count
    // beside it stays at 4.
    store.record(QuickActionID::improve, mailRussian);
    // This selection falls into the context whose whole entry is "broken", so that entry is
    // replaced by a new dictionary.
    store.record(QuickActionID::translate, usageSelection("Hi", true, QuickActionAppCategory::chat));
    const auto stored = defaults.dictionary(store.key).value();
    // A context that was not recorded must come through the rewrite untouched, as the contexts
    // share one stored value.
    EXPECT_EQ(stored.at("document|readonly|latin"), Value(UsageMap{{"explain", Value(std::int64_t{9})}}));
    EXPECT_EQ(stored.at("chat|editable|latin"), Value(UsageMap{{"translate", Value(std::int64_t{1})}}));
    EXPECT_EQ(stored.at("mail|editable|cyrillic").asDictionary()->at("improve"), Value(std::int64_t{1}));
    EXPECT_EQ(stored.at("mail|editable|cyrillic").asDictionary()->at("shorter"), Value(std::int64_t{4}));

    (void)defaults.set(store.key, "not a dictionary");
    // A value of the wrong type reads as no counts, so the fixed pair is back.
    EXPECT_EQ(store.promotedActions(mailRussian), (Pair{QuickActionID::improve, QuickActionID::translate}));
    store.record(QuickActionID::friendly, mailRussian);
    EXPECT_EQ(defaults.dictionary(store.key),
              (UsageMap{{"mail|editable|cyrillic", Value(UsageMap{{"friendly", Value(std::int64_t{1})}})}}));
    // The copy holds the old value as JSON, which is why the string has its quotes.
    EXPECT_EQ(testing::readBack(std::filesystem::path(AppIdentity::supportDirectory()) /
                                "quickActions.usage.v1.corrupt-1.json")
                  .value_or(""),
              "\"not a dictionary\"")
        << "a store of another type is kept before it is replaced";
    EXPECT_EQ(logCount("settings: quickActions.usage.v1 could not be read; kept as "
                       "quickActions.usage.v1.corrupt-1.json before it is written again"),
              1);
    // The store is a proper dictionary again after the first record, so a second one has nothing
    // to set aside and makes no second copy.
    store.record(QuickActionID::friendly, mailRussian);
    EXPECT_EQ(logCount("settings: quickActions.usage.v1 could not be read; kept as "
                       "quickActions.usage.v1.corrupt-2.json before it is written again"),
              0);
}

} // namespace
} // namespace marlet
