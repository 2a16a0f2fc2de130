/*
 * Checks how the statistics turn counts, durations and dates into words of the interface language.
 * The language is looked up first, from an override, the setting or the system, and the plural,
 * number and date helpers then follow it, so most tests call useLanguage before reading a text.
 * Inside a platform::Rebuild the looked-up language is held until the rebuild ends. The numeric
 * helpers have to give a defined result for NaN, infinities and values past the 64-bit range.
 */
#include "common/StatsFormat.hpp"

#include "common/AppLanguage.hpp"
#include "common/StatsDuration.hpp"
#include "common/StatsLocale.hpp"
#include "common/StatsNumbers.hpp"
#include "common/StatsPlural.hpp"
#include "platform/foundation/Calendar.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/runtime/Rebuild.hpp"
#include "tests/support/AppStrings.hpp"
#include "tests/support/AppTest.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace marlet {
namespace {

using platform::Defaults;

// The installed app with its English and Russian tables, in UTC.
class StatsFormatTest : public testing::InstalledAppTest {
protected:
    StatsFormatTest() {
        testing::installAppStrings(bundle, {"en", "ru"});
        // A fixed time zone keeps the day and month of a formatted date the same on every machine.
        platform::Environment::current().set("TZ", "UTC");
    }
    // A failed assertion here ends only this helper, not the test that called it.
    static void useLanguage(std::string_view code) {
        // As the settings choose it: the strings tables too, where the bundle has the language.
        if (!AppLanguage::select(code, Defaults::standard())) {
            // For a language without a table in the bundle, such as German here, the setting is
            // written directly, so locale and plural rules can still be tested.
            ASSERT_TRUE(Defaults::standard().set(AppLanguage::defaultsKey, code));
        }
    }
    // Noon UTC of a day.
    static platform::Date day(int year, int month, int dayOfMonth) {
        // Counts whole days from the start of the month: 5 March is 1 March 00:00 plus 4 days plus
        // 12 hours. Days of 86400 s are right because UTC has no clock changes. The month must be
        // a valid one, as the optional is read without a check.
        return *platform::Calendar("UTC").monthStart(year, month) + (dayOfMonth - 1) * 86400.0 + 12 * 3600.0;
    }
};

TEST_F(StatsFormatTest, TheLanguageComesFromTheOverrideTheSettingOrTheSystem) {
    // Gives the bundle a Portuguese folder next to the English and Russian ones. Below, pt-BR then
    // comes out as pt, while zh-Hans, which has no folder, falls back to en.
    bundle.writeResource("pt.lproj/Localizable.strings", "");
    useLanguage("system");
    struct Case {
        const char* system;
        const char* language;
    };
    for (const Case& c : {Case{"pt-BR", "pt"}, Case{"zh-Hans", "en"}, Case{"ru_RU", "ru"}}) {
        ASSERT_TRUE(Defaults::standard().set("AppleLanguages", Defaults::Array{Defaults::Value(c.system)}));
        EXPECT_EQ(StatsLocale::language(), c.language) << c.system;
    }
    // From here the sources are stacked one at a time: the system says pt-BR, the setting ru, the
    // override de. Each expectation shows which of them decides.
    useLanguage("ru");
    ASSERT_TRUE(Defaults::standard().set("AppleLanguages", Defaults::Array{Defaults::Value("pt-BR")}));
    EXPECT_EQ(StatsLocale::language(), "ru") << "the setting decides over the system";

    auto& environment = platform::Environment::current();
    environment.set("MARLET_UI_LANGUAGE_OVERRIDE", "de");
    EXPECT_EQ(StatsLocale::language(), "ru") << "no override without the repository root";
    environment.set("MARLET_REPO_ROOT", home().string());
    EXPECT_EQ(StatsLocale::language(), "de");
    environment.set("MARLET_UI_LANGUAGE_OVERRIDE", "zz");
    EXPECT_EQ(StatsLocale::language(), "ru") << "an override outside the interface languages";
    EXPECT_EQ(StatsFormat::languageCode(), "ru");
}

TEST_F(StatsFormatTest, PluralFormsFollowEachLanguagesRules) {
    using StatsPlural::Form;
    struct Case {
        std::int64_t count;
        Form russian;
    };
    // The last two digits decide, whatever the sign: 21 and 101 take one, 22 and 44 few, but 11 to
    // 14 take many, and so does 111. The smallest 64-bit value ends in 08 and takes many; its
    // magnitude does not fit the signed type, so it cannot simply be negated.
    for (const Case& c :
         {Case{1, Form::one}, Case{2, Form::few}, Case{4, Form::few}, Case{5, Form::many},
          Case{11, Form::many}, Case{12, Form::many}, Case{14, Form::many}, Case{21, Form::one},
          Case{22, Form::few}, Case{32, Form::few}, Case{44, Form::few}, Case{101, Form::one},
          Case{111, Form::many}, Case{0, Form::many}, Case{-1, Form::one}, Case{-3, Form::few},
          Case{std::numeric_limits<std::int64_t>::min(), Form::many}}) {
        EXPECT_EQ(StatsPlural::russianForm(c.count), c.russian) << c.count;
        EXPECT_EQ(StatsPlural::form(c.count, "ru"), c.russian) << c.count;
    }
    // English has the singular for 1 and -1 only; zero takes the plural.
    for (auto [count, english] :
         {std::pair{1, Form::one}, {-1, Form::one}, {0, Form::many}, {2, Form::many}, {1000, Form::many}}) {
        EXPECT_EQ(StatsPlural::englishForm(count), english) << count;
        EXPECT_EQ(StatsPlural::form(count, "en"), english) << count;
    }
    struct LanguageCase {
        std::int64_t count;
        const char* language;
        Form form;
    };
    // The same count can take different forms: 21 is many in Polish but one in Ukrainian, and 0 is
    // one in French but many in Arabic. Arabic goes by the last two digits for few, so 103 counts
    // as 3.
    for (const LanguageCase& c : {LanguageCase{0, "fr", Form::one},
                                  {1, "fr", Form::one},
                                  {2, "fr", Form::many},
                                  {1, "ja", Form::many},
                                  {21, "pl", Form::many},
                                  {1, "pl", Form::one},
                                  {22, "pl", Form::few},
                                  {12, "pl", Form::many},
                                  {103, "ar", Form::few},
                                  {1, "ar", Form::one},
                                  {2, "ar", Form::many},
                                  {0, "ar", Form::many},
                                  {11, "ar", Form::many},
                                  {21, "uk", Form::one}}) {
        EXPECT_EQ(StatsPlural::form(c.count, c.language), c.form) << c.count << " " << c.language;
    }
    EXPECT_EQ(StatsPlural::russian(3, "день", "дня", "дней"), "дня");
    EXPECT_EQ(StatsPlural::russian(11, "день", "дня", "дней"), "дней");
    EXPECT_EQ(StatsPlural::english(-1, "day", "days"), "day");
    EXPECT_EQ(StatsPlural::english(0, "day", "days"), "days");
    EXPECT_EQ(StatsPlural::parse("few"), Form::few);
    // A name is accepted only as spelled, in lower case; anything else gives no form rather than a
    // default one.
    EXPECT_EQ(StatsPlural::parse("other"), std::nullopt);
    EXPECT_EQ(StatsPlural::parse("One"), std::nullopt);
}

TEST_F(StatsFormatTest, UnitWordsAreInTheInterfaceLanguage) {
    useLanguage("en");
    EXPECT_EQ(StatsPlural::days(1), "day");
    EXPECT_EQ(StatsPlural::words(5), "words");
    EXPECT_EQ(StatsPlural::texts(1), "text");
    useLanguage("ru");
    EXPECT_EQ(StatsPlural::days(2), "дня");
    EXPECT_EQ(StatsPlural::words(5), "слов");
    // 21 ends in 1 outside the teens, so Russian takes the singular word here.
    EXPECT_EQ(StatsPlural::dictations(21), "диктовка");
    EXPECT_EQ(StatsPlural::characters(3), "символа");
    EXPECT_EQ(StatsPlural::times(5), "раз");
}

TEST_F(StatsFormatTest, CompactDurationsAndTheirParts) {
    useLanguage("en");
    struct Case {
        double seconds;
        std::string text;
        StatsFormat::DurationParts parts;
    };
    // Seconds are rounded to the nearest minute before being split: 89 s is 1.48 min and gives 1,
    // 90 s is 1.5 and gives 2, 3599 s gives 60 min and so a full hour. From above zero up to 30 s
    // the text says "< 1 min" although both parts are 0. Negative and NaN durations count as zero.
    for (const Case& c :
         {Case{0, "0 min", {0, 0}}, Case{10, "< 1 min", {0, 0}}, Case{29.9, "< 1 min", {0, 0}},
          Case{30, "1 min", {0, 1}}, Case{89, "1 min", {0, 1}}, Case{90, "2 min", {0, 2}},
          Case{3599, "1 h", {1, 0}}, Case{3600, "1 h", {1, 0}}, Case{5400, "1 h 30 min", {1, 30}},
          Case{-5, "0 min", {0, 0}}, Case{NAN, "0 min", {0, 0}}}) {
        EXPECT_EQ(StatsDuration::compact(c.seconds), c.text) << c.seconds;
        EXPECT_EQ(StatsFormat::durationParts(c.seconds), c.parts) << c.seconds;
    }
    // A damaged total stays finite: the minutes are held at the 64-bit end.
    constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
    // The largest 64-bit count of minutes is split like any other, which leaves a remainder of 7
    // minutes.
    EXPECT_EQ(StatsFormat::durationParts(1e308), (StatsFormat::DurationParts{most / 60, most % 60}));
    EXPECT_EQ(StatsFormat::durationParts(INFINITY), (StatsFormat::DurationParts{most / 60, most % 60}));
}

TEST_F(StatsFormatTest, SaturatingConversions) {
    constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t least = std::numeric_limits<std::int64_t>::min();
    struct Case {
        double value;
        std::int64_t rounded, truncated;
    };
    // Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3, while truncation drops the
    // fraction. The literal 9223372036854775807.0 is stored as 2^63, one more than the type can
    // hold. Converting it directly would be undefined behaviour, so the range has to be checked
    // before the cast.
    for (const Case& c :
         {Case{2.5, 3, 2}, Case{-2.5, -3, -2}, Case{2.49, 2, 2}, Case{NAN, 0, 0}, Case{1e308, most, most},
          Case{-1e308, least, least}, Case{INFINITY, most, most}, Case{9223372036854775807.0, most, most},
          Case{-9223372036854775808.0, least, least}}) {
        EXPECT_EQ(StatsNumbers::rounded(c.value), c.rounded) << c.value;
        EXPECT_EQ(StatsNumbers::truncated(c.value), c.truncated) << c.value;
    }
    // A sum that would pass either end stays at that end; with operands of opposite signs it
    // cannot overflow and is exact.
    EXPECT_EQ(StatsNumbers::sum(most, 1), most);
    EXPECT_EQ(StatsNumbers::sum(least, -1), least);
    EXPECT_EQ(StatsNumbers::sum(most, -1), most - 1);
    EXPECT_EQ(StatsNumbers::sum(2, 3), 5);
    // Infinity becomes 0 here, unlike in rounded and truncated, which hold it at the end of the
    // range.
    EXPECT_EQ(StatsNumbers::finite(NAN), 0);
    EXPECT_EQ(StatsNumbers::finite(-INFINITY), 0);
    EXPECT_EQ(StatsNumbers::finite(-2.5), -2.5);
}

TEST_F(StatsFormatTest, MonthAndDateTexts) {
    const platform::Date march5 = day(2025, 3, 5);
    const platform::Date may = day(2025, 5, 20);
    useLanguage("en");
    EXPECT_EQ(StatsLocale::monthTitle(march5), "March 2025");
    EXPECT_EQ(StatsLocale::dateWithYear(march5, false), "March 5, 2025");
    EXPECT_EQ(StatsLocale::dateWithYear(march5, true), "Mar 5, 2025");
    EXPECT_EQ(StatsLocale::dayMonth(17, march5), "March 17");
    // March has no day 32, so the number stands alone instead of rolling over to 1 April.
    EXPECT_EQ(StatsLocale::dayMonth(32, march5), "32") << "no such day";
    EXPECT_EQ(StatsFormat::monthName(march5), "March");
    EXPECT_EQ(StatsFormat::shortMonthName(day(2025, 9, 1)), "sep");
    EXPECT_EQ(StatsFormat::monthYear(march5), "March 2025");
    EXPECT_EQ(StatsFormat::number(1234567), "1,234,567");

    useLanguage("ru");
    EXPECT_EQ(StatsLocale::monthTitle(march5), "Март 2025") << "the year mark cut, the month capitalised";
    // Russian needs the month in several cases: "марта" next to a day, "март" standing alone and
    // "мае" after a preposition. The methods are therefore not interchangeable.
    EXPECT_EQ(StatsLocale::formattedMonthName(march5), "марта");
    EXPECT_EQ(StatsLocale::englishMonthName(march5), "March");
    EXPECT_EQ(StatsLocale::monthInRussian(may), "мае");
    EXPECT_EQ(StatsLocale::dayMonth(march5), "5 марта");
    EXPECT_EQ(StatsLocale::dateWithYear(march5, false), "5 марта 2025");
    EXPECT_EQ(StatsLocale::dateWithYear(march5, true), "5 мар. 2025");
    EXPECT_EQ(StatsFormat::monthName(march5), "март");
    EXPECT_EQ(StatsFormat::shortMonthName(day(2025, 9, 1)), "сент");
    EXPECT_EQ(StatsFormat::monthYear(march5), "март 2025");
    // Russian groups digits with no-break spaces, so a number is not split at the end of a line.
    EXPECT_EQ(StatsFormat::number(1234567), "1\u00A0234\u00A0567");

    // The bundle has no German table, so these texts show that dates follow the language setting
    // through the locale and not through the app's strings.
    useLanguage("de");
    EXPECT_EQ(StatsLocale::dateWithYear(march5, false), "5. März 2025") << "the year from the template";
    EXPECT_EQ(StatsLocale::dateWithYear(march5, true), "5. März 2025");
    EXPECT_EQ(StatsLocale::monthTitle(march5), "März 2025");
}

// The views of one rebuild read the language once, each text of them asking it: a setting changed
// while they are built shows from the next rebuild on, and at once outside one.
TEST_F(StatsFormatTest, TheLanguageIsReadOncePerRebuildOfTheViews) {
    useLanguage("ru");
    {
        // The rebuild lasts as long as this object. The first read of the language inside it fixes
        // the answer, which is why the switch to German below is not seen yet.
        const platform::Rebuild rebuild;
        EXPECT_EQ(StatsLocale::language(), "ru");
        useLanguage("de");
        EXPECT_EQ(StatsLocale::language(), "ru") << "within the rebuild that read it";
        // An inner rebuild that started afresh would read German here, and one screen would mix
        // two languages.
        const platform::Rebuild inner;
        EXPECT_EQ(StatsLocale::language(), "ru") << "a rebuild begun inside it is part of it";
    }
    {
        const platform::Rebuild next;
        EXPECT_EQ(StatsLocale::language(), "de") << "the next rebuild";
    }
    // No rebuild object is alive at this point, so nothing holds the German answer and the new
    // setting shows at once.
    useLanguage("ru");
    EXPECT_EQ(StatsLocale::language(), "ru") << "outside a rebuild";
}

TEST_F(StatsFormatTest, TheInterfaceLocaleKeepsTheRegionAndSettingsOfTheBase) {
    struct Case {
        const char* language;
        const char* base;
        const char* locale;
    };
    // The language is replaced and put in lower case, the script is dropped, and the region and
    // keywords stay: de over sr_Latn_RS gives de_RS. A region may be digits, as in es_419, but the
    // four letters of en_Latn are a script, so only es is left.
    for (const Case& c :
         {Case{"ru", "en_US", "ru_US"}, Case{"en", "en_GB", "en_GB"},
          Case{"pt", "en_US@calendar=buddhist", "pt_US@calendar=buddhist"}, Case{"de", "sr_Latn_RS", "de_RS"},
          Case{"RU", "fr", "ru"}, Case{"es", "en_419", "es_419"}, Case{"es", "en_Latn", "es"}}) {
        EXPECT_EQ(StatsLocale::locale(c.language, c.base), c.locale) << c.language << " " << c.base;
    }
    // Only the part before the first separator is compared, so the region in en_RU does not make
    // it Russian.
    EXPECT_TRUE(StatsLocale::languageMatches("ru_RU", "ru"));
    EXPECT_TRUE(StatsLocale::languageMatches("ru", "ru-Cyrl"));
    EXPECT_FALSE(StatsLocale::languageMatches("en_RU", "ru"));
    EXPECT_FALSE(StatsLocale::languageMatches("", "ru"));
}

} // namespace
} // namespace marlet
