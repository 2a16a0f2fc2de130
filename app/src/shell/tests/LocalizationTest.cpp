/*
 * Checks how interface text is looked up, formatted and pluralised, and how the interface language
 * is chosen, stored and overridden. The fixture writes small strings tables into a bundle; the
 * tests then change defaults, environment variables or the selected language and read the outcome
 * back through the lookup functions. Defaults and environment are reached through shared objects,
 * so the steps inside a test build on one another and their order matters. The plural rules are
 * tested apart, without the fixture, since they need only a count and a language code.
 */
#include "common/Localization.hpp"

#include "common/AppLanguage.hpp"
#include "common/PluralRules.hpp"
#include "common/RecognitionLanguage.hpp"
#include "common/StatsLocale.hpp"
#include "common/V4Text.hpp"
#include "input/shortcuts/ShortcutBinding.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/runtime/Rebuild.hpp"
#include "shell/tests/ShellTest.hpp"

#include <functional>
#include <gtest/gtest.h>

namespace marlet {
namespace {

using platform::Defaults;

// The tables are uneven on purpose: "english.only" is in English alone and only Russian has a V4
// table, so each step of the fallback has a key that stops there.
class LocalizationTest : public testing::ShellTest {
protected:
    LocalizationTest() {
        bundle.writeResource("en.lproj/Localizable.strings", R"("greeting" = "Hello";
"english.only" = "Only in English";
"marked" = "\u0001missing";)");
        bundle.writeResource("ru.lproj/Localizable.strings",
                             "\"greeting\" = \"Привет\";\n\"marked\" = \"\\u0001missing\";");
        bundle.writeResource("ru.lproj/V4.strings", "\"Version\" = \"Версия\";");
        bundle.writeResource("de.lproj/Localizable.strings", "\"greeting\" = \"Hallo\";");
    }
};

TEST_F(LocalizationTest, LookupFallsFromTheCurrentLanguageToEnglishToTheDefault) {
    (void)Defaults::standard().set("AppleLanguages", Defaults::Array{Defaults::Value("ru-RU")});
    EXPECT_EQ(Localization::string("greeting", "по умолчанию"), "Привет");
    // The Russian table lacks this key, so the English one answers before the caller's default is
    // considered.
    EXPECT_EQ(Localization::string("english.only", "по умолчанию"), "Only in English");
    EXPECT_EQ(Localization::string("nowhere", "по умолчанию"), "по умолчанию");
    // A translation equal to the missing-key marker counts as missing, in every table.
    EXPECT_EQ(Localization::string("marked", "по умолчанию"), "по умолчанию");

    EXPECT_TRUE(AppLanguage::select("de", Defaults::standard()));
    EXPECT_EQ(Localization::string("greeting", "x"), "Hallo");
    EXPECT_FALSE(AppLanguage::select("zh-Hans", Defaults::standard()));
    EXPECT_FALSE(AppLanguage::select("fr", Defaults::standard())); // shipped language without a folder here
    // The two refused selections changed nothing: German, the last accepted one, still answers.
    EXPECT_EQ(Localization::string("greeting", "x"), "Hallo");
}

// Whatever decides the interface language, and whenever it changes, the strings table, the "V4"
// table and the names of keys read the same one: no window mixes two languages. Each row changes
// the world of the row before it, as a person (or the scenes' tool) does while the app runs.
TEST_F(LocalizationTest, EveryLookupFollowsTheOneInterfaceLanguageAsItChanges) {
    // The tables are written again with the name of a key added, so that one row can compare the
    // strings table, the V4 table and a key's label.
    bundle.writeResource("en.lproj/Localizable.strings", R"("greeting" = "Hello";
"onboard.key.rightCommand" = "right ⌘";)");
    bundle.writeResource("ru.lproj/Localizable.strings", R"("greeting" = "Привет";
"onboard.key.rightCommand" = "правый ⌘";)");
    bundle.writeResource("de.lproj/Localizable.strings", R"("greeting" = "Hallo";
"onboard.key.rightCommand" = "rechte ⌘";)");
    // Neither the fixture nor this test writes an English V4 table, so the row for "en" expects
    // the key "Version" itself.
    bundle.writeResource("de.lproj/V4.strings", R"("Version" = "Fassung";)");
    // Ukrainian exists only under the repository, so its row can pass only if the override really
    // reads these folders.
    write(home() / "repo/app/resources/uk.lproj/Localizable.strings", R"("greeting" = "Вітаю";
"onboard.key.rightCommand" = "правий ⌘";)");
    write(home() / "repo/app/resources/uk.lproj/V4.strings", R"("Version" = "Версія";)");
    // The greeting differs from the bundle's Russian one, which shows in the last row which of the
    // two folders was read.
    write(home() / "repo/app/resources/ru.lproj/Localizable.strings", R"("greeting" = "Привет из репозитория";
"onboard.key.rightCommand" = "правый ⌘";)");
    write(home() / "repo/app/resources/ru.lproj/V4.strings", R"("Version" = "Версия";)");
    Defaults& defaults = Defaults::standard();
    auto& environment = platform::Environment::current();
    // One step of the sequence: what to change, then the language and the three texts expected
    // after it. The changes hold references to the test's locals and must run before it returns.
    struct Row {
        std::string_view what;
        std::function<void()> change;
        std::string_view language, greeting, version, key;
    };
    // The order of the rows is part of the test. The second one, for example, stores "de" while
    // the language list still says "ru-RU", and so proves that the stored choice wins.
    const std::vector<Row> rows{
        {"the system's language through the person's language list",
         [&] { (void)defaults.set("AppleLanguages", Defaults::Array{Defaults::Value("ru-RU")}); }, "ru",
         "Привет", "Версия", "правый ⌘"},
        {"a choice stored on its own, the language list left as it was",
         [&] { (void)defaults.set(AppLanguage::defaultsKey, "de"); }, "de", "Hallo", "Fassung", "rechte ⌘"},
        {"a choice the General page makes", [&] { (void)AppLanguage::store("en", defaults); }, "en", "Hello",
         "Version", "right ⌘"},
        {"the system's choice again, the system speaking German",
         [&] {
             (void)AppLanguage::store("system", defaults);
             // Storing "system" has removed the language list as well, so LANGUAGE decides; its
             // first entry, "de_CH", reduces to "de" and the "ru" after it is not used.
             environment.set("LANGUAGE", "de_CH:ru");
         },
         "de", "Hallo", "Fassung", "rechte ⌘"},
        {"the repository's root alone, as a developer's shell has it",
         [&] { environment.set("MARLET_REPO_ROOT", (home() / "repo").string()); }, "de", "Hallo", "Fassung",
         "rechte ⌘"},
        {"the development override over the repository's folders",
         [&] {
             environment.set("MARLET_REPO_ROOT", (home() / "repo").string());
             environment.set("MARLET_UI_LANGUAGE_OVERRIDE", "uk");
         },
         "uk", "Вітаю", "Версія", "правий ⌘"},
        {"the override changed for the next scene",
         [&] { environment.set("MARLET_UI_LANGUAGE_OVERRIDE", "ru"); }, "ru", "Привет из репозитория",
         "Версия", "правый ⌘"},
    };
    for (const Row& row : rows) {
        row.change();
        EXPECT_EQ(StatsLocale::language(), row.language) << row.what;
        EXPECT_EQ(Localization::interfaceBundle(row.language), Localization::interfaceBundle(row.language))
            << row.what << ": a language's tables are opened once";
        EXPECT_EQ(Localization::string("greeting", "x"), row.greeting) << row.what;
        EXPECT_EQ(V4Text::localized("Version"), row.version) << row.what;
        // This label comes from the "onboard.key.rightCommand" entry, so it follows the language
        // by another path than the two direct lookups.
        EXPECT_EQ(ShortcutBinding::modifierOnly(54)->keyLabel(), row.key) << row.what;
    }
}

// A view's body built while the choice changes reads the language it began with, in both tables.
TEST_F(LocalizationTest, OneRebuildReadsOneLanguage) {
    Defaults& defaults = Defaults::standard();
    (void)AppLanguage::store("ru", defaults);
    // Has to be created after Russian is stored and before German is, and it holds the language
    // until the end of the scope.
    platform::Rebuild rebuild;
    EXPECT_EQ(Localization::string("greeting", "x"), "Привет");
    (void)AppLanguage::store("de", defaults);
    EXPECT_EQ(Localization::string("greeting", "x"), "Привет");
    // The V4 table is first asked here, after the switch, so the Russian answer shows that the
    // language itself is held and not just strings already looked up.
    EXPECT_EQ(V4Text::localized("Version"), "Версия");
}

TEST_F(LocalizationTest, FormatFillsPositionalAndPlainArguments) {
    // The key is in none of the fixture's tables, so the default passed in serves as the format.
    EXPECT_EQ(Localization::format("menu.keyMissing", "На клавиатуре нет %1$@ — назначьте другую клавишу",
                                   {std::string("Right Option")}),
              "На клавиатуре нет Right Option — назначьте другую клавишу");
    // Arguments are taken in order and by type: a string for %@, an integer for %d, a double for
    // %.1f, while %% takes none and prints one percent sign.
    EXPECT_EQ(Localization::format("x", "%@ of %d (%.1f%%)", {std::string("3"), std::int64_t{4}, 75.0}),
              "3 of 4 (75.0%)");
}

TEST_F(LocalizationTest, DevelopmentOverrideNeedsTheRepositoryRoot) {
    auto& environment = platform::Environment::current();
    environment.set("MARLET_UI_LANGUAGE_OVERRIDE", "ru");
    EXPECT_EQ(Localization::developmentLanguageOverride(environment.all()), std::nullopt);
    environment.set("MARLET_REPO_ROOT", "");
    EXPECT_EQ(Localization::developmentLanguageOverride(), std::nullopt) << "an empty root is none";
    // Differs from the bundle's "Привет", so the lookup below can succeed only through the
    // repository's table.
    write(home() / "repo/app/resources/ru.lproj/Localizable.strings", "\"greeting\" = \"Из репозитория\";");
    environment.set("MARLET_REPO_ROOT", (home() / "repo").string());
    EXPECT_EQ(Localization::developmentLanguageOverride(environment.all()), "ru");
    EXPECT_EQ(Localization::developmentLanguageOverride(), "ru");
    EXPECT_EQ(Localization::string("greeting", "x"), "Из репозитория");
    // No language was stored in this test; the override alone decides it.
    EXPECT_EQ(StatsLocale::language(), "ru");
}

TEST_F(LocalizationTest, LanguageCodesReduceToInterfaceLanguages) {
    struct Case {
        std::string identifier, base, supported;
    };
    // The base code is the first part in lower case, with leading separators skipped: "UK_ua"
    // gives "uk" and "--ru" gives "ru". The supported code falls back to English, so "zh-Hant-TW"
    // has the base "zh" but is served as "en". An empty identifier gives "en" for both.
    for (const Case& c : std::vector<Case>{{"pt_BR", "pt", "pt"},
                                           {"zh-Hant-TW", "zh", "en"},
                                           {"", "en", "en"},
                                           {"UK_ua", "uk", "uk"},
                                           {"--ru", "ru", "ru"}}) {
        EXPECT_EQ(Localization::languageCode(c.identifier), c.base) << c.identifier;
        EXPECT_EQ(Localization::supportedLanguageCode(c.identifier), c.supported) << c.identifier;
    }
    EXPECT_EQ(Localization::localeIdentifier("uk"), "uk_UA");
    EXPECT_EQ(Localization::localeIdentifier("zz"), "en_US");
}

TEST_F(LocalizationTest, StoringAChoiceWritesBothKeysAndRefusesUnavailableCodes) {
    Defaults& defaults = Defaults::standard();
    EXPECT_FALSE(AppLanguage::store("zh", defaults));
    // A refused code leaves no trace in the defaults.
    EXPECT_FALSE(defaults.string(AppLanguage::defaultsKey));

    EXPECT_TRUE(AppLanguage::store("de", defaults));
    EXPECT_EQ(defaults.string(AppLanguage::defaultsKey), "de");
    EXPECT_EQ(defaults.stringArray("AppleLanguages"), std::vector<std::string>{"de"});
    // Storing leaves the launch selection as it was; select, further down, is what moves it.
    EXPECT_EQ(AppLanguage::launchSelection(), "system");

    EXPECT_TRUE(AppLanguage::store("system", defaults));
    // "system" is stored as the absence of both keys, not as a value.
    EXPECT_FALSE(defaults.string(AppLanguage::defaultsKey));
    EXPECT_FALSE(defaults.object("AppleLanguages"));

    (void)defaults.set(AppLanguage::defaultsKey, "hu");
    // A stored code that is not available reads as "system" instead of failing.
    EXPECT_EQ(AppLanguage::current(defaults), "system");
    EXPECT_FALSE(AppLanguage::select("system", defaults));
    EXPECT_TRUE(AppLanguage::select("ru", defaults));
    EXPECT_EQ(AppLanguage::launchSelection(), "ru");
    EXPECT_EQ(Localization::string("greeting", "x"), "Привет");
}

TEST_F(LocalizationTest, ChoiceTitlesAreNamedInTheInterfaceLanguage) {
    (void)Defaults::standard().set(AppLanguage::defaultsKey, "ru");
    auto title = [](std::string_view code) {
        auto& all = AppLanguage::allChoices();
        // The code asked for must be among the choices, because the iterator found is dereferenced
        // at once.
        return std::ranges::find(all, code, &AppLanguage::Choice::code)->title();
    };
    EXPECT_EQ(title("en"), "English");
    EXPECT_EQ(title("de"), "Немецкий");
    EXPECT_EQ(title("system"), "Как в macOS");
    // The fixture writes only three language folders, so the count is not limited to them.
    EXPECT_EQ(AppLanguage::choices().size(), 16u);
}

TEST_F(LocalizationTest, RightToLeftFollowsArabicUnlessForced) {
    Defaults& defaults = Defaults::standard();
    EXPECT_FALSE(RTL::isActive());
    // An empty table is enough: what makes Arabic available is its folder, not its strings.
    bundle.writeResource("ar.lproj/Localizable.strings", "");
    (void)defaults.set(AppLanguage::defaultsKey, "ar");
    EXPECT_TRUE(RTL::isActive());
    (void)defaults.set("forceRTL", false);
    // An explicit false wins over Arabic, so the key's presence matters and not only a true value.
    EXPECT_FALSE(RTL::isActive());
}

TEST(PluralRulesTest, CountsPickTheirLanguagesCategories) {
    using InterfacePlural::Category;
    using enum InterfacePlural::Category;
    struct Case {
        std::string language;
        std::vector<long long> counts;
        Category category;
    };
    // Russian goes by the last digits and ignores the sign: 21 and -21 are "one", 22 is "few", but
    // 12 and 111 are "many". Polish keeps "one" for 1 itself, so 21 is "many". Arabic looks at the
    // last two digits: 110 ends in 10 and is "few", 102 ends in 02 and is "other". Portuguese
    // depends on the region: 0 is "one" for Brazil, "other" for "pt" and "pt_PT".
    for (const Case& c : std::vector<Case>{
             {"ru", {1, 21, 101, -21}, one},
             {"ru", {2, 3, 4, 22, 104}, few},
             {"ru", {0, 5, 11, 12, 14, 25, 111, 112}, many},
             {"uk", {31}, one},
             {"pl", {1}, one},
             {"pl", {22}, few},
             {"pl", {21, 12}, many},
             {"ar", {0}, zero},
             {"ar", {1}, one},
             {"ar", {2}, two},
             {"ar", {3, 110}, few},
             {"ar", {11, 99}, many},
             {"ar", {100, 102}, other},
             {"fr", {0, 1}, one},
             {"fr", {2}, other},
             {"fr", {1000000, 2000000}, many},
             {"pt_BR", {0}, one},
             {"pt-BR", {0, 1}, one},
             {"pt", {0}, other},
             {"pt_PT", {0}, other},
             {"en", {1}, one},
             {"de", {0, 2}, other},
             {"ja", {1}, other},
         }) {
        for (long long count : c.counts) {
            EXPECT_EQ(PluralRules::category(count, c.language), c.category) << c.language << " " << count;
        }
    }
    EXPECT_EQ(PluralRules::categories("ru_RU"), (std::vector<Category>{one, few, many}));
    // 5 is "many" in Russian, which stands at index 2 of the list above, so the index depends on
    // that order.
    EXPECT_EQ(PluralRules::categoryIndex(5, "ru_RU"), 2);
    // Category names are matched with their case.
    EXPECT_EQ(InterfacePlural::parse("Few"), std::nullopt);
    EXPECT_EQ(InterfacePlural::parse("few"), few);
}

TEST_F(LocalizationTest, RecognitionLanguageReadsUnknownCodesAsAutomatic) {
    EXPECT_EQ(RecognitionLanguage::selected(), "auto");
    RecognitionLanguage::setSelected("ja");
    EXPECT_EQ(RecognitionLanguage::forcedCode(), "ja");
    RecognitionLanguage::setSelected("klingon");
    // An unknown code does not bring back the earlier "ja"; it reads as automatic, and then no
    // code is forced.
    EXPECT_EQ(RecognitionLanguage::selected(), "auto");
    EXPECT_EQ(RecognitionLanguage::forcedCode(), std::nullopt);
}

} // namespace
} // namespace marlet
