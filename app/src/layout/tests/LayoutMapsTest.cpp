#include "layout/LayoutMaps.hpp"

#include "layout/DeadKeyTable.hpp"
#include "layout/SystemLayouts.hpp"
#include "layout/WordListFile.hpp"
#include "layout/tests/LayoutTest.hpp"
#include "platform/foundation/Text.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace marlet {
namespace {

using platform::InputSources;
using platform::Text;

class LayoutMapsTest : public testing::LayoutTest {};

// Base and Shift of the 49 keys in key-table order, read independently from Debian's xkb symbols
// of each source's variant ("·" no symbol, "†" a dead key).
struct SourceKeys {
    std::string_view id;
    std::string_view base;
    std::string_view shift;
};
constexpr SourceKeys xkbKeys[] = {
    {InputSources::usID, "`1234567890-=qwertyuiop[]\\asdfghjkl;'zxcvbnm,./ §",
     "~!@#$%^&*()_+QWERTYUIOP{}|ASDFGHJKL:\"ZXCVBNM<>?·±"},
    {InputSources::abcID, "`1234567890-=qwertyuiop[]\\asdfghjkl;'zxcvbnm,./ §",
     "~!@#$%^&*()_+QWERTYUIOP{}|ASDFGHJKL:\"ZXCVBNM<>?·±"},
    {InputSources::usInternationalPCID, "†1234567890-=qwertyuiop[]\\asdfghjkl;†zxcvbnm,./ \\",
     "†!@#$%†&*()_+QWERTYUIOP{}|ASDFGHJKL:†ZXCVBNM<>?·|"},
    {InputSources::russianID, "]1234567890-=йцукенгшщзхъёфывапролджэячсмитьбю/ <",
     "[!\"№%:,.;()_+ЙЦУКЕНГШЩЗХЪЁФЫВАПРОЛДЖЭЯЧСМИТЬБЮ?·>"},
    {InputSources::russianPCID, "ё1234567890-=йцукенгшщзхъ\\фывапролджэячсмитьбю. /",
     "Ё!\"№;%:?*()_+ЙЦУКЕНГШЩЗХЪ/ФЫВАПРОЛДЖЭЯЧСМИТЬБЮ,·|"},
    {InputSources::ukrainianID, "'1234567890-=йцукенгшщзхїґфивапролджєячсмітьбю/ /",
     "~!\"№%:,.;()_+ЙЦУКЕНГШЩЗХЇҐФИВАПРОЛДЖЄЯЧСМІТЬБЮ?·|"},
    {InputSources::ukrainianPCID, "'1234567890-=йцукенгшщзхїґфівапролджєячсмитьбю. /",
     "~!\"№;%:?*()_+ЙЦУКЕНГШЩЗХЇҐФІВАПРОЛДЖЄЯЧСМИТЬБЮ,·|"},
    {InputSources::greekID, "`1234567890-=;ςερτυθιοπ[]\\ασδφγηξκλ†'ζχψωβνμ,./ «",
     "~!@#$%^&*()_+:ΣΕΡΤΥΘΙΟΠ{}|ΑΣΔΦΓΗΞΚΛ†\"ΖΧΨΩΒΝΜ<>?·»"},
    {InputSources::greekPolytonicID, "`1234567890-=;ςερτυθιοπ††\\ασδφγηξκλ††ζχψωβνμ,./ «",
     "~!@#$%^&*()_+:ΣΕΡΤΥΘΙΟΠ†·|ΑΣΔΦΓΗΞΚΛ††ΖΧΨΩΒΝΜ<>?·»"},
    {InputSources::arabicID, "ـ١٢٣٤٥٦٧٨٩٠-=ضصثقفغعهخحجة\\شسيبلاتنمك؛ظطذدزرو،./ ـ",
     "·!@#$\u066A^&*)(_+\u064E\u064B\u0650\u064D\u064F\u064C\u0652\u0651][}{|»«ى\u0670·آٱ··:\"··ئءأإؤ><"
     "\u061F··"},
};

TEST_F(LayoutMapsTest, EveryInstalledSourceTypesWhatItsXkbVariantTypesOnTheFortyNineKeys) {
    for (const SourceKeys& expected : xkbKeys) {
        SCOPED_TRACE(expected.id);
        std::optional<KLayout> map = SystemLayouts::readKeyMap(expected.id, "xx");
        ASSERT_TRUE(map);
        auto data = SystemLayouts::keyLayoutData(expected.id);
        for (bool shifted : {false, true}) {
            std::vector<char32_t> want = Text::codePoints(shifted ? expected.shift : expected.base);
            ASSERT_EQ(want.size(), SystemLayouts::keys.size());
            for (std::size_t i = 0; i < want.size(); ++i) {
                const SystemLayouts::KeyPosition& key = SystemLayouts::keys[i];
                std::optional<std::string> got = map->character({std::string(key.label), shifted});
                SCOPED_TRACE(std::string(key.label) + (shifted ? " with Shift" : ""));
                if (want[i] == U'†') {
                    // A dead key stands in the map with what it gives before a space, if anything.
                    EXPECT_TRUE(SystemLayouts::isDeadKey(key.keyCode, shifted, *data));
                    EXPECT_EQ(got, SystemLayouts::deadKeySpacing(key.keyCode, shifted, *data));
                } else if (want[i] != U'·') {
                    EXPECT_EQ(got, Text::fromCodePoint(want[i]));
                }
            }
        }
    }
}

TEST_F(LayoutMapsTest, KeyMapsNameTheirSourceAndPreferUnshiftedKeysBackwards) {
    std::shared_ptr<const KLayout> russianPC = SystemLayouts::keyMap(InputSources::russianPCID, "ru");
    ASSERT_TRUE(russianPC);
    EXPECT_EQ(russianPC->name, "Russian – PC");
    // "/" is the § key unshifted and the backslash key with Shift.
    EXPECT_EQ(russianPC->keyFor("/"), (KLayout::Key{"§", false}));
    EXPECT_EQ(russianPC->keyFor("й"), (KLayout::Key{"q", false}));
    EXPECT_EQ(russianPC->keyFor("Й"), (KLayout::Key{"q", true}));
    // Canonically equal spellings find the same key.
    EXPECT_EQ(russianPC->keyFor("\u0435\u0308"), (KLayout::Key{"`", false}));

    EXPECT_EQ(SystemLayouts::displayName("com.apple.keylayout.Nope"), "com.apple.keylayout.Nope");
    EXPECT_EQ(SystemLayouts::displayName(""), "");
    EXPECT_FALSE(SystemLayouts::keyMap("com.apple.keylayout.Nope", "en"));
    // A failed read is remembered: installing the source later does not make it appear.
    sources.install({"com.apple.keylayout.Nope",
                     "Nope",
                     platform::InputSourceType::keyboardLayout,
                     {"en"},
                     true,
                     true,
                     sources.source(InputSources::usID)->layout},
                    true);
    EXPECT_FALSE(SystemLayouts::keyMap("com.apple.keylayout.Nope", "en"));
    EXPECT_TRUE(SystemLayouts::readKeyMap("com.apple.keylayout.Nope", "en"));
}

// Input methods and their modes type through their own engine: the keys of a layout they carry say
// nothing of what lands on screen, and one without a layout has nothing to read.
TEST_F(LayoutMapsTest, OnlyKeyboardLayoutsHaveKeyMaps) {
    struct Case {
        std::string id;
        platform::InputSourceType type;
        std::shared_ptr<const platform::KeyLayout> layout;
    };
    for (const Case& c : std::vector<Case>{
             {"com.apple.inputmethod.Sample", platform::InputSourceType::keyboardInputMethod, nullptr},
             {"com.apple.inputmethod.Sample.Roman", platform::InputSourceType::keyboardInputMode,
              sources.source(InputSources::usID)->layout}}) {
        sources.install({c.id, "Sample", c.type, {"ja"}, true, true, c.layout}, true);
        EXPECT_FALSE(SystemLayouts::readKeyMap(c.id, "ja")) << c.id;
    }
}

TEST_F(LayoutMapsTest, DeadKeyTablesOfGreekAndUsInternational) {
    EXPECT_FALSE(DeadKeyTable::build(*SystemLayouts::keyLayoutData(InputSources::usID)));

    std::optional<DeadKeyTable> greek =
        DeadKeyTable::build(*SystemLayouts::keyLayoutData(InputSources::greekID));
    ASSERT_TRUE(greek);
    using Stroke = DeadKeyTable::Stroke;
    EXPECT_THAT(greek->dead, ::testing::ElementsAre(Stroke{";", false}, Stroke{";", true}));
    EXPECT_EQ(greek->decompose.at("ά"), (DeadKeyTable::Sequence{Stroke{";", false}, Stroke{"a", false}}));
    EXPECT_EQ(greek->compose.at({Stroke{";", false}, Stroke{"a", false}}), "ά");
    EXPECT_EQ(greek->decompose.at("ϊ"), (DeadKeyTable::Sequence{Stroke{";", true}, Stroke{"i", false}}));
    EXPECT_EQ(greek->decompose.at("Ώ"), (DeadKeyTable::Sequence{Stroke{";", false}, Stroke{"v", true}}));
    // A key the accent does not combine with gives the accent and the key's own character.
    EXPECT_EQ(greek->compose.at({Stroke{";", false}, Stroke{"1", false}}), "´1");
    EXPECT_FALSE(greek->decompose.contains("α")); // typed by one key

    std::optional<DeadKeyTable> intl =
        DeadKeyTable::build(*SystemLayouts::keyLayoutData(InputSources::usInternationalPCID));
    ASSERT_TRUE(intl);
    EXPECT_THAT(intl->dead, ::testing::ElementsAre(Stroke{"'", false}, Stroke{"'", true}, Stroke{"6", true},
                                                   Stroke{"`", false}, Stroke{"`", true}));
    EXPECT_EQ(intl->decompose.at("é"), (DeadKeyTable::Sequence{Stroke{"'", false}, Stroke{"e", false}}));
    EXPECT_EQ(intl->decompose.at("ü"), (DeadKeyTable::Sequence{Stroke{"'", true}, Stroke{"u", false}}));
    EXPECT_EQ(intl->decompose.at("ê"), (DeadKeyTable::Sequence{Stroke{"6", true}, Stroke{"e", false}}));
    EXPECT_EQ(intl->decompose.at("ñ"), (DeadKeyTable::Sequence{Stroke{"`", true}, Stroke{"n", false}}));
}

// A dead key stands for its spacing accent at the base and Shift levels only: at the Option levels
// a key that gives no text has no output.
TEST_F(LayoutMapsTest, ADeadKeyGivesItsSpacingAccentAtTheBaseAndShiftLevelsOnly) {
    using SystemLayouts::Level;
    const platform::KeyLayout& greek = *SystemLayouts::keyLayoutData(InputSources::greekID);
    constexpr std::uint16_t semicolonKey = 41; // dead at all four levels of the Greek layout
    for (Level level : SystemLayouts::allLevels) {
        EXPECT_EQ(SystemLayouts::translate(semicolonKey, level, greek), std::nullopt) << rawValue(level);
    }
    EXPECT_EQ(SystemLayouts::output(semicolonKey, Level::base, greek), "´");
    EXPECT_EQ(SystemLayouts::output(semicolonKey, Level::shift, greek), "¨");
    EXPECT_EQ(SystemLayouts::output(semicolonKey, Level::option, greek), std::nullopt);
    EXPECT_EQ(SystemLayouts::output(semicolonKey, Level::optionShift, greek), std::nullopt);

    const platform::KeyLayout& intl = *SystemLayouts::keyLayoutData(InputSources::usInternationalPCID);
    constexpr std::uint16_t twoKey = 19; // "2", "@", "²" and a dead key
    EXPECT_EQ(SystemLayouts::output(twoKey, Level::option, intl), "²");
    EXPECT_EQ(SystemLayouts::output(twoKey, Level::optionShift, intl), std::nullopt);
}

TEST_F(LayoutMapsTest, ConversionIsKeyByKeyAndAllOrNothing) {
    struct Case {
        std::string_view text, from, to;
        std::optional<std::string> converted;
    };
    const Case cases[] = {
        {"ghbdtn", "en", "ru", "привет"},
        {"Ghbdtn", "en", "ru", "Привет"},
        {"руддщ", "ru", "en", "hello"},
        {"", "en", "ru", ""},
        {"ghbdtn 🙂", "en", "ru", std::nullopt},
        // A curly quotation mark converts as the straight one's key would.
        {"“ghbdtn”", "en", "ru", "ЭприветЭ"},
        {"ghbdtn", "en", "ar", std::nullopt},
        {"ghbdtn", "ar", "en", std::nullopt},
        // Greek through dead keys: an accented letter is two keystrokes on the other layout, and
        // the accent key followed by a vowel composes back.
        {"καλημέρα", "el", "en", "kalhm;era"},
        {"kalhm;era", "en", "el", "καλημέρα"},
        // The Greek accent key before a digit does not compose into a letter: the ";" typed is kept.
        {"a;1", "en", "el", "α;1"},
        {"ιντερνετ", "el", "uk", "штеуктуе"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LayoutMaps::convert(c.text, c.from, c.to), c.converted)
            << c.text << " " << c.from << "->" << c.to;
    }
    EXPECT_EQ(LayoutMaps::keyFor("я", "ru"), (KLayout::Key{"z", false}));
    EXPECT_FALSE(LayoutMaps::keyFor("🙂", "ru"));
}

// Every word of a sample of the shipped lists, typed on the English layout, reads back exactly.
TEST_F(LayoutMapsTest, ShippedWordsRoundTripThroughTheEnglishLayout) {
    const std::filesystem::path models = std::filesystem::path(MARLET_SOURCE_DIR) / "layout/models";
    for (std::string_view language : {"ru", "uk", "el"}) {
        SCOPED_TRACE(language);
        auto file = WordListFile::read(models / (std::string(language) + "_freq.tsv"), "test: ");
        ASSERT_TRUE(file);
        std::vector<std::string_view> lines = file->lines();
        std::size_t sampled = 0;
        std::size_t untypable = 0;
        for (std::size_t i = 0; i < lines.size(); i += 97) {
            std::string word(WordListFile::fields(lines[i]).front());
            std::optional<std::string> typed = LayoutMaps::convert(word, language, "en");
            if (!typed) {
                ++untypable;
                continue;
            }
            ++sampled;
            EXPECT_EQ(LayoutMaps::convert(*typed, "en", language), word) << word << " typed as " << *typed;
        }
        EXPECT_GT(sampled, 300u);
        EXPECT_LT(untypable * 100, sampled) << "at most 1% of the words need keys the layout lacks";
    }
}

TEST_F(LayoutMapsTest, CapturedMapsLine) {
    LayoutMaps::logCapturedMaps();
    EXPECT_THAT(
        logLinesStarting("layout/maps: "),
        ::testing::ElementsAre("layout/maps: captured from the system — en=com.apple.keylayout.US «U.S.» "
                               "49+49 keys, ru=com.apple.keylayout.Russian «Russian» 49+49 keys"));
}

} // namespace
} // namespace marlet
