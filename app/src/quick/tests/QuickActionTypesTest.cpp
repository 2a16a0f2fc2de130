/*
 * Pins down the names and tables that quick actions rest on: the order of the actions, their raw
 * and wire names, the matching of bundle IDs to categories, the cloud switch and the error texts.
 * Names are checked in both directions, from value to string and back, because a changed string
 * would no longer be recognised when read again. The cloud switch is checked from both sides,
 * through QuickActions and through CloudConsent, as the two must agree.
 */
#include "quick/QuickActionTypes.hpp"

#include "ai/AIErrors.hpp"
#include "ai/CloudConsent.hpp"
#include "platform/foundation/Defaults.hpp"
#include "quick/QuickActions.hpp"
#include "tests/support/AppTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

class QuickActionTypesTest : public testing::AppTest {};

TEST_F(QuickActionTypesTest, TheActionsInOrderWithTheirNamesTitlesAndIcons) {
    std::string raws, wires;
    // Joining the names into one string checks order, spelling and number together. A dash marks
    // an action without a wire name: copy, addToDictionary and more.
    for (auto action : allQuickActionIDs()) {
        raws += std::string(rawValue(action)) + " ";
        wires += std::string(wireName(action).value_or("-")) + " ";
        EXPECT_EQ(quickActionID(rawValue(action)), action);
        EXPECT_FALSE(symbolName(action).empty());
    }
    EXPECT_EQ(raws, "copy improve translate shorter business friendly naturalEnglish summarize explain reply "
                    "addToDictionary more ");
    EXPECT_EQ(wires,
              "- improve translate shorter business friendly natural_english summarize explain reply - - ");
    // Parsing is exact: letter case and a trailing space both matter. The wire name
    // "natural_english" is refused as well, so a wire name cannot be passed where a raw one is
    // expected.
    for (std::string_view unknown : {"", "NaturalEnglish", "natural_english", "copy "}) {
        EXPECT_EQ(quickActionID(unknown), std::nullopt) << unknown;
    }
    EXPECT_EQ(title(QuickActionID::naturalEnglish), "Как носитель");
    EXPECT_EQ(symbolName(QuickActionID::reply), "arrowshape.turn.up.left");
    // A hint can simply repeat the title, as for translate, while addToDictionary has a longer
    // text of its own.
    EXPECT_EQ(hint(QuickActionID::translate), title(QuickActionID::translate));
    EXPECT_EQ(hint(QuickActionID::addToDictionary),
              "Добавить в словарь Marlet — это слово ей незнакомо, и правки его не тронут");
    EXPECT_EQ(title(QuickActionID::addToDictionary), "В словарь");
}

TEST_F(QuickActionTypesTest, AnApplicationsCategoryComesFromTheFirstTableThatHoldsPartOfItsId) {
    // Matching ignores case and accepts an entry anywhere in the ID. Where two tables match, their
    // order decides and not the place in the ID: the ID with discord first and com.apple.mail last
    // is mail. The mixed rows put mail before chat, chat before document and document before
    // browser. "com.apple.mai" is shorter than the entry and stays generic.
    const std::pair<std::string_view, QuickActionAppCategory> cases[] = {
        {"", QuickActionAppCategory::generic},
        {"COM.Apple.Mail", QuickActionAppCategory::mail},
        {"com.apple.mail.compose", QuickActionAppCategory::mail},
        {"com.microsoft.teams2", QuickActionAppCategory::chat},
        {"com.hnc.discord.com.apple.mail", QuickActionAppCategory::mail},
        {"md.obsidian.com.google.chrome", QuickActionAppCategory::document},
        {"com.apple.messages+notion.id", QuickActionAppCategory::chat},
        {"com.apple.safaritechnologypreview", QuickActionAppCategory::browser},
        {"company.thebrowser.browser", QuickActionAppCategory::browser},
        {"com.coteditor.coteditor", QuickActionAppCategory::document},
        {"io.canarymail.mac", QuickActionAppCategory::mail},
        {"com.apple.mai", QuickActionAppCategory::generic},
        {"com.jetbrains.intellij", QuickActionAppCategory::generic},
    };
    for (const auto& [bundleID, expected] : cases) {
        EXPECT_EQ(categoryForBundleID(bundleID), expected) << bundleID;
    }
    for (auto category :
         {QuickActionAppCategory::mail, QuickActionAppCategory::chat, QuickActionAppCategory::document,
          QuickActionAppCategory::browser, QuickActionAppCategory::generic}) {
        EXPECT_EQ(quickActionAppCategory(rawValue(category)), category);
    }
    EXPECT_EQ(rawValue(QuickActionAppCategory::document), "document");
    // Unlike bundle IDs, category names are matched with their case, so "Mail" is no category.
    EXPECT_EQ(quickActionAppCategory("Mail"), std::nullopt);
}

TEST_F(QuickActionTypesTest, TheCloudSwitchIsTheConsentsEverythingLocalSettingAndLogsEachChange) {
    auto& defaults = platform::Defaults::standard();
    // Nothing has been set yet, so both switches are on by default.
    EXPECT_TRUE(QuickActions::isCloudEnabled());
    EXPECT_TRUE(QuickActions::isEnabled());
    QuickActions::setCloudEnabled(false);
    EXPECT_FALSE(QuickActions::isCloudEnabled());
    // The two settings are opposites: turning cloud actions off means that everything stays local,
    // and turning them on clears that again.
    EXPECT_TRUE(CloudConsent::isEverythingLocal());
    EXPECT_EQ(defaults.boolValue("quickActions.cloudEnabled"), false);
    QuickActions::setCloudEnabled(true);
    EXPECT_TRUE(QuickActions::isCloudEnabled());
    EXPECT_FALSE(CloudConsent::isEverythingLocal());
    // Comparing the whole list shows that the two changes wrote one line each and that the reads
    // in between wrote none.
    EXPECT_EQ(logLinesStarting("Quick Actions: cloud actions"),
              (std::vector<std::string>{
                  "Quick Actions: cloud actions off - everything stays on the Mac",
                  "Quick Actions: cloud actions on - selected text will go to the Marlet server"}));
}

// A route that cannot run says why in its own words; the others each in their own.
TEST_F(QuickActionTypesTest, ErrorDescriptions) {
    const InterfaceText why = AIProviderError::backendNotConfigured().text();
    // The reason given to notReady comes back as it was, without a general sentence around it.
    EXPECT_EQ(errorDescription(QuickActionAPIError::notReady(why)), why);
    // The resolved words are compared, so the two errors must differ in what a person reads and
    // not just in their kind.
    EXPECT_NE(errorDescription(QuickActionAPIError::invalidRequest()).resolved(),
              errorDescription(QuickActionAPIError::invalidResponse()).resolved());
}

} // namespace
} // namespace marlet
