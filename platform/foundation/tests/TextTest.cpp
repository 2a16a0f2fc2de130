/*
 * Checks the text functions that sit on ICU: offsets and ranges between UTF-8 bytes and UTF-16
 * units, repair and escaping of bad bytes, grapheme and word boundaries, normalization, case,
 * scripts, alphabets and character properties. Most tests run a table of inputs and expected
 * results through one or a few functions. One sample string, with characters of one, two and four
 * bytes, serves the tests of offsets, ranges and graphemes, so its layout must not change without
 * their numbers. One test changes ICU's default locale for the whole process and puts it back at
 * its end.
 */
#include "platform/foundation/Text.hpp"

#include <gtest/gtest.h>
#include <unicode/locid.h>

using marlet::platform::GeneralCategory;
using marlet::platform::Script;
using marlet::platform::Text;
using marlet::platform::Utf16Range;
using marlet::platform::Utf8Range;

namespace {

// "a😀é" with a combining acute, then "ж": bytes a(1) 😀(4) e(1) ◌́(2) ж(2); units 1, 2, 1, 1, 1.
const std::string mixed = "a\xF0\x9F\x98\x80"
                          "e\xCC\x81\xD0\xB6";

TEST(TextTest, OffsetsConvertBothWaysAcrossAstralAndCombiningCharacters) {
    struct Case {
        std::size_t utf8;
        std::size_t utf16;
    };
    // The pairs are the starts of the code points plus the end of the text: the emoji takes bytes
    // 1 to 5 but units 1 to 3. Offset 6, unit 4, lies between the e and its accent, so a boundary
    // of a code point is enough and a whole grapheme is not required.
    for (Case c : {Case{0, 0}, Case{1, 1}, Case{5, 3}, Case{6, 4}, Case{8, 5}, Case{10, 6}}) {
        EXPECT_EQ(Text::utf16Offset(mixed, c.utf8), c.utf16) << c.utf8;
        EXPECT_EQ(Text::utf8Offset(mixed, c.utf16), c.utf8) << c.utf16;
    }
    EXPECT_EQ(Text::utf16Length(mixed), 6u);
    EXPECT_EQ(Text::toUtf16(mixed).size(), 6u);
}

TEST(TextTest, OffsetsInsideACharacterOrBeyondTheEndHaveNoCounterpart) {
    // Bytes 2 to 4 are inside the emoji, 7 inside the accent, 9 inside the last letter, and 11 is
    // one past the end at 10. No offset is rounded to a neighbour.
    for (std::size_t inside : {2u, 3u, 4u, 7u, 9u, 11u}) {
        EXPECT_FALSE(Text::utf16Offset(mixed, inside)) << inside;
    }
    EXPECT_FALSE(Text::utf8Offset(mixed, 2)); // between the halves of the surrogate pair
    EXPECT_FALSE(Text::utf8Offset(mixed, 7));
}

TEST(TextTest, RangesAndSubstringsFollowUtf16Units) {
    // A range is a start and a length, and both are converted: units 1 to 3 are the emoji, bytes 1
    // to 5, hence a length of 4. The next line goes the other way, from bytes 5 to 8 to units 3 to
    // 5.
    EXPECT_EQ(Text::utf8Range(mixed, {1, 2}), (Utf8Range{1, 4}));
    EXPECT_EQ(Text::utf16Range(mixed, {5, 3}), (Utf16Range{3, 2}));
    EXPECT_EQ(Text::substring(mixed, {3, 2}), "e\xCC\x81");
    EXPECT_EQ(Text::substring(mixed, {0, 6}), mixed);
    // The first range starts between the surrogates, the second ends at unit 7 of 6, and the third
    // starts at the not-found marker, which is refused even with a length of zero.
    EXPECT_FALSE(Text::substring(mixed, {2, 1}));
    EXPECT_FALSE(Text::substring(mixed, {5, 2}));
    EXPECT_FALSE(Text::substring(mixed, {Utf16Range::notFound, 0}));
}

TEST(TextTest, Utf16RoundTripAndUnpairedSurrogates) {
    EXPECT_EQ(Text::toUtf8(Text::toUtf16(mixed)), mixed);
    std::u16string lone = u"a";
    // A high surrogate followed by a letter has no partner, so it turns into U+FFFD, and the
    // letter after it must survive.
    lone.push_back(char16_t(0xD83D));
    lone += u"b";
    // The literal is split because a hexadecimal escape takes every hex digit that follows, and
    // the b would be read as part of it. The same holds for the other split literals here.
    EXPECT_EQ(Text::toUtf8(lone), "a\xEF\xBF\xBD"
                                  "b");
}

TEST(TextTest, IllFormedUtf8ReadsAsReplacementCharactersConsistently) {
    // In order: a byte that no UTF-8 has, a two-byte and a three-byte sequence cut short, an
    // overlong slash, an encoded surrogate, and a four-byte sequence cut short.
    const std::string broken[] = {"\xFF",       "ab\xC3",       "\xE2\x82",
                                  "a\xC0\xAFz", "\xED\xA0\x80", "x\xF0\x9F\x98"};
    for (const auto& text : broken) {
        EXPECT_FALSE(Text::isValidUtf8(text));
        std::string valid = Text::validUtf8(text);
        EXPECT_TRUE(Text::isValidUtf8(valid));
        EXPECT_NE(valid.find("\xEF\xBF\xBD"), std::string::npos);
        EXPECT_EQ(Text::utf16Length(text), Text::toUtf16(text).size());
        // Reading the broken text directly and repairing it first must give the same units, or
        // offsets taken from one would not fit the other.
        EXPECT_EQ(Text::toUtf16(text), Text::toUtf16(valid));
        EXPECT_TRUE(Text::isValidUtf8(Text::uppercased(text)));
        EXPECT_TRUE(Text::isValidUtf8(Text::nfc(text)));
        for (const auto& grapheme : Text::graphemes(text)) {
            EXPECT_TRUE(Text::isValidUtf8(grapheme));
        }
        // The end maps to the size of the broken text, not of the repaired one: "ab\xC3" has 3
        // units and 3 bytes, though its repaired form has 5 bytes.
        EXPECT_EQ(Text::utf8Offset(text, Text::utf16Length(text)), text.size());
    }
    EXPECT_EQ(Text::validUtf8("ab\xC3"), "ab\xEF\xBF\xBD");
}

TEST(TextTest, ControlsAndBytesThatAreNotUtf8AreEscapedOneByteEach) {
    struct Case {
        std::string text;
        std::string escaped;
    };
    // The second text is given its length, 6, since it holds a zero byte at which a plain literal
    // would end. A C1 control is two bytes in UTF-8 and gets two escapes, while the no-break space
    // right after that range stays as it is. In the last row the three bytes of the unfinished
    // emoji are escaped and the y is kept.
    const Case cases[] = {
        {" ~жé😀", " ~жé😀"},
        {std::string("a\0b\tc\x1f", 6), "a\\x00b\\x09c\\x1f"},
        {"\x7f\xc2\x80\xc2\x9f\xc2\xa0", "\\x7f\\xc2\\x80\\xc2\\x9f\xc2\xa0"}, // DEL, C1, then no-break space
        {"ab\xC3", "ab\\xc3"},
        {"x\xF0\x9F\x98y", "x\\xf0\\x9f\\x98y"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Text::escapedControls(c.text), c.escaped) << c.escaped;
    }
}

TEST(TextTest, GraphemeClustersKeepEmojiSequencesFlagsAndMarksWhole) {
    struct Case {
        std::string text;
        std::size_t count;
        std::string last;
    };
    const std::string family =
        "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7"; // 👨‍👩‍👧
    // A flag is a pair of regional indicators, so four in a row must be split two and two, as the
    // row with two flags checks.
    const std::string flag = "\xF0\x9F\x87\xBA\xF0\x9F\x87\xA6";                    // 🇺🇦
    const std::string thumb = "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD";                   // 👍🏽
    const Case cases[] = {
        {"", 0, ""},
        {"abc", 3, "c"},
        {mixed, 4, "\xD0\xB6"},
        {"x" + family, 2, family},
        {flag + flag, 2, flag},
        {"ok " + thumb, 4, thumb},
        {"\r\n", 1, "\r\n"},
        {"\xD0\xB8\xCC\x86", 1, "\xD0\xB8\xCC\x86"}, // и + combining breve
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Text::graphemeCount(c.text), c.count) << c.text;
        // Counted again from UTF-16, where the same clusters have other lengths.
        EXPECT_EQ(Text::graphemeCount(Text::toUtf16(c.text)), c.count) << c.text;
        EXPECT_EQ(Text::lastGrapheme(c.text), c.last) << c.text;
    }
    // Both lists hold the start and the end. Byte 6 and unit 4 are missing, because the accent
    // there belongs to the e before it.
    EXPECT_EQ(Text::graphemeBoundaries(mixed), (std::vector<std::size_t>{0, 1, 5, 8, 10}));
    EXPECT_EQ(Text::graphemeBoundaries(Text::toUtf16(mixed)), (std::vector<std::size_t>{0, 1, 3, 5, 6}));
}

TEST(TextTest, NormalizationFormsAndCanonicalEquality) {
    const std::string shortI = "\xD0\xB9";                   // й
    const std::string shortIDecomposed = "\xD0\xB8\xCC\x86"; // и + U+0306
    const std::string yo = "\xD1\x91";                       // ё
    const std::string yoDecomposed = "\xD0\xB5\xCC\x88";     // е + U+0308
    EXPECT_EQ(Text::nfd(shortI), shortIDecomposed);
    EXPECT_EQ(Text::nfc(shortIDecomposed), shortI);
    EXPECT_EQ(Text::nfd(yo), yoDecomposed);
    EXPECT_EQ(Text::nfc(yoDecomposed), yo);
    EXPECT_TRUE(Text::canonicallyEqual(shortI, shortIDecomposed));
    // The two texts differ only in their last letter, composed in one and decomposed in the other,
    // so an equal start must not end the comparison early.
    EXPECT_TRUE(Text::canonicallyEqual("\xD0\xB5\xD0\xB6" + yoDecomposed, "\xD0\xB5\xD0\xB6" + yo));
    EXPECT_TRUE(Text::canonicallyEqual(Text::toUtf16(yo), Text::toUtf16(yoDecomposed)));
    EXPECT_FALSE(Text::canonicallyEqual(shortI, "\xD0\xB8")); // й is not и
    EXPECT_FALSE(Text::canonicallyEqual(yo, "\xD0\xB5"));
    EXPECT_FALSE(Text::canonicallyEqual("\xEF\xAC\x81", "fi")); // a compatibility ligature differs
}

TEST(TextTest, CaseMappingIgnoresTheProcessLocale) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale before = icu::Locale::getDefault();
    icu::Locale::setDefault(icu::Locale("tr", "TR"), status);
    EXPECT_EQ(Text::lowercased("I"), "i");
    EXPECT_EQ(Text::uppercased("i"), "I");
    EXPECT_EQ(Text::uppercased("\xC4\xB1"), "I");         // dotless ı
    EXPECT_EQ(Text::lowercased("\xC4\xB0"), "i\xCC\x87"); // İ lowers to i + combining dot
    EXPECT_EQ(Text::uppercased("stra\xC3\x9F"
                               "e"),
              "STRASSE"); // ß grows to two letters
    EXPECT_EQ(Text::uppercased("\xD1\x91\xD0\xB6"), "\xD0\x81\xD0\x96");
    EXPECT_EQ(Text::titlecased("hello wORLD"), "Hello World");
    EXPECT_EQ(Text::lowercased(u"ПРИВЕТ"), u"привет");
    // The default belongs to the process and would reach later tests. The checks above are EXPECT,
    // not ASSERT, so a failed one still gets here.
    icu::Locale::setDefault(before, status);
}

TEST(TextTest, ScriptsOfCodePointsAndTexts) {
    struct Case {
        std::string text;
        Script script;
    };
    // Digits, punctuation and blanks do not count against a script, so "42!" leaves the second row
    // Cyrillic. Letters of two scripts make a text mixed, and a text without any letter is common.
    const Case cases[] = {
        {"hello", Script::latin},
        {"\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, 42!", Script::cyrillic},
        {"\xCE\xB1\xCE\xB2\xCE\xB3", Script::greek},
        {"\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7", Script::arabic},
        {"12 + 3 = 15.", Script::common},
        {"", Script::common},
        {"e\xCC\x81", Script::latin}, // a combining mark is inherited
        {"ok \xD0\xB4\xD0\xB0", Script::mixed},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Text::script(c.text), c.script) << c.text;
    }
    EXPECT_EQ(Text::script(U'ж'), Script::cyrillic);
    EXPECT_EQ(Text::script(U'!'), Script::common);
    // On its own the accent reports inherited; in the text above it takes the script of the e.
    EXPECT_EQ(Text::script(char32_t(0x0301)), Script::inherited);
    EXPECT_EQ(Text::scriptName(Script::cyrillic), "cyrillic");
}

// Texts that look alike share Unicode's skeleton across scripts; texts that do not, do not. A skeleton
// many times longer than its text ("ﷺ" is a whole phrase) comes back whole, and text that is not
// UTF-8 reads as its replacement characters.
TEST(TextTest, ConfusableSkeletonsMatchWhatLooksAlike) {
    // The left side of the first four pairs is Cyrillic, the right side ASCII. The last pair is
    // ASCII on both sides: two letters can look like one.
    const std::pair<std::string, std::string> alike[] = {
        {"а", "a"}, {"І", "l"}, {"З", "3"}, {"сорер", "copep"}, {"rn", "m"},
    };
    for (const auto& [one, other] : alike) {
        EXPECT_EQ(Text::confusableSkeleton(one), Text::confusableSkeleton(other)) << one << " " << other;
    }
    EXPECT_NE(Text::confusableSkeleton("п"), Text::confusableSkeleton("n"));
    EXPECT_NE(Text::confusableSkeleton("ж"), Text::confusableSkeleton("x"));
    const std::string phrase = Text::confusableSkeleton("ﷺ");
    // The sign is 3 bytes long, so its skeleton must exceed 28 bytes. A result buffer sized by a
    // small multiple of the input would have to grow for it.
    EXPECT_GT(phrase.size(), 4 * std::string("ﷺ").size() + 16);
    EXPECT_EQ(Text::confusableSkeleton("ﷺaﷺ"), phrase + "a" + phrase);
    EXPECT_EQ(Text::confusableSkeleton("a\xFF"
                                       "b"),
              Text::confusableSkeleton("a\xEF\xBF\xBD"
                                       "b"));
}

// Compatibility forms read as the characters they present; folding for matching drops case, width and
// marks alike, and keeps letters that are letters of their own.
TEST(TextTest, CompatibilityFormsFoldingAndMarks) {
    EXPECT_EQ(Text::nfkc("ｐａｓｓ 𝐩𝐢𝐧 ﬁle ℎ"), "pass pin file h");
    EXPECT_EQ(Text::nfkc("ё"), "ё") << "a canonical composition stays";
    // Folding sends the final ς and Σ to the same σ, so both spellings of the Greek word meet.
    // Accents stay at this step: ό keeps its mark, and İ becomes i with a combining dot.
    // Half-width kana are joined with their separate voicing marks into one character each.
    const std::pair<std::u16string, std::u16string> folded[] = {
        {u"ＰＡＳＳＷＯＲＴ", u"passwort"},
        {u"Straße", u"strasse"},
        {u"ΚΩΔΙΚΌΣ", u"κωδικόσ"},
        {u"κωδικός", u"κωδικόσ"},
        {u"İ", u"i̇"},
        {u"ﾊﾟｽﾜｰﾄﾞ", u"パスワード"},
    };
    for (const auto& [text, expected] : folded) {
        EXPECT_EQ(Text::nfkcCaseFolded(text), expected) << Text::toUtf8(text);
    }
    // Two rows start from results of the folding above, the Greek word and the i with a dot, which
    // shows the two steps in sequence. The letters ł, đ and ı have no canonical decomposition, so
    // there is no mark to take off. Hangul does decompose, but into letters, and must come back as
    // whole syllables.
    const std::pair<std::u16string, std::u16string> unmarked[] = {
        {u"contraseña", u"contrasena"},
        {u"κωδικόσ", u"κωδικοσ"},
        {u"й ё ї", u"и е і"},
        {u"i̇", u"i"},
        {u"łđı", u"łđı"},
        {u"كَلِمَة", u"كلمة"},
        {u"mật khẩu", u"mat khau"},
        {u"", u""},
        {u"한국", u"한국"},
    };
    for (const auto& [text, expected] : unmarked) {
        EXPECT_EQ(Text::withoutMarks(text), expected) << Text::toUtf8(text);
    }
}

// Words as ICU cuts them, text written without spaces among them; the boundaries begin at 0 and end
// at the text's end.
TEST(TextTest, WordBoundariesCutTextWithoutSpacesIntoWords) {
    const auto words = [](std::u16string_view text) {
        std::vector<std::u16string> out;
        const auto boundaries = Text::wordBoundaries(text);
        // Each word lies between two neighbouring boundaries, so counting starts at 1; with one
        // boundary or none the loop does not run, as for the empty text. Blanks come out as pieces
        // of their own.
        for (std::size_t i = 1; i < boundaries.size(); ++i) {
            out.emplace_back(text.substr(boundaries[i - 1], boundaries[i] - boundaries[i - 1]));
        }
        return out;
    };
    EXPECT_EQ(words(u"user password"), (std::vector<std::u16string>{u"user", u" ", u"password"}));
    EXPECT_EQ(words(u"用户密码").size(), 2u);
    EXPECT_EQ(words(u""), std::vector<std::u16string>{});
    EXPECT_EQ(Text::wordBoundaries(u"ab").back(), 2u);
}

// Scripts by their codes, for scripts the app's own enumeration lumps together; the alphabets of the
// scripts' likely languages from ICU's locale data.
TEST(TextTest, ScriptCodesAndTheAlphabetsOfTheirLanguages) {
    EXPECT_EQ(Text::scriptCode(U'a'), "Latn");
    // This and the next two letters look like Latin ones but are Greek, Armenian and Cherokee,
    // each with its own code. Zyyy is the code of characters common to many scripts.
    EXPECT_EQ(Text::scriptCode(U'ο'), "Grek");
    EXPECT_EQ(Text::scriptCode(U'օ'), "Armn");
    EXPECT_EQ(Text::scriptCode(U'Ꭺ'), "Cher");
    EXPECT_EQ(Text::scriptCode(U'1'), "Zyyy");
    EXPECT_EQ(Text::alphabet("Latn"), U"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const std::u32string russian = Text::alphabet("Cyrl");
    // The 33 letters of Russian in both cases; ё is checked by name because it lies outside the
    // contiguous run from а to я.
    EXPECT_EQ(russian.size(), 66u);
    EXPECT_NE(russian.find(U'ё'), std::u32string::npos);
    EXPECT_NE(russian.find(U'Ё'), std::u32string::npos);
    EXPECT_EQ(russian.find(U'і'), std::u32string::npos) << "Russian's, not every Cyrillic letter";
    // The final sigma shares its capital with σ, so it would be lost if the lowercase letters were
    // derived from the capitals.
    EXPECT_NE(Text::alphabet("Grek").find(U'ς'), std::u32string::npos);
    EXPECT_NE(Text::alphabet("Armn").find(U'օ'), std::u32string::npos);
    EXPECT_TRUE(Text::alphabet("Lisu").empty()) << "no language data of its own";
    EXPECT_TRUE(Text::alphabet("Qaaa").empty());
}

// A dictionary's language: the script it is most likely written in and the letters it is written
// with, from ICU's likely subtags and exemplar characters.
TEST(TextTest, TheScriptAndTheLettersOfALanguage) {
    // A script named in the tag wins over the likely one: sr alone gives Cyrl, sr_Latn gives Latn.
    // Japanese gives Jpan, a code for its mixed writing and not the script of any single letter.
    const std::pair<const char*, const char*> scripts[] = {
        {"en_US", "Latn"}, {"ru_RU", "Cyrl"}, {"uk", "Cyrl"}, {"el", "Grek"},
        {"sr", "Cyrl"},    {"kk_KZ", "Cyrl"}, {"ja", "Jpan"}, {"sr_Latn", "Latn"},
    };
    for (const auto& [language, script] : scripts) {
        EXPECT_EQ(Text::likelyScript(language), script) << language;
    }
    EXPECT_EQ(Text::languageAlphabet("en_US"), U"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(Text::languageAlphabet("ru_RU"), Text::alphabet("Cyrl"));
    const std::u32string ukrainian = Text::languageAlphabet("uk");
    EXPECT_NE(ukrainian.find(U'і'), std::u32string::npos);
    EXPECT_EQ(ukrainian.find(U'ы'), std::u32string::npos);
}

TEST(TextTest, GeneralCategoriesAndProperties) {
    EXPECT_EQ(Text::generalCategory(U'ж'), GeneralCategory::letter);
    EXPECT_EQ(Text::generalCategory(char32_t(0x0301)), GeneralCategory::mark);
    EXPECT_EQ(Text::generalCategory(U'٣'), GeneralCategory::number);
    EXPECT_EQ(Text::generalCategory(U'«'), GeneralCategory::punctuation);
    // The percent sign is punctuation in Unicode, while the plus sign is a symbol.
    EXPECT_EQ(Text::generalCategory(U'%'), GeneralCategory::punctuation);
    EXPECT_EQ(Text::generalCategory(U'+'), GeneralCategory::symbol);
    EXPECT_EQ(Text::generalCategory(U' '), GeneralCategory::separator);
    EXPECT_TRUE(Text::isDecimalDigit(U'٣'));
    // A fraction is a number but no decimal digit, so the two predicates must not be exchanged.
    EXPECT_FALSE(Text::isDecimalDigit(U'½'));
    EXPECT_TRUE(Text::isNumber(U'½'));
    EXPECT_TRUE(Text::isLetter(U'ß'));
    EXPECT_FALSE(Text::isLetter(U'_'));
    EXPECT_TRUE(Text::isPunctuation(U'—'));
    // The last one is the no-break space, which ICU's u_isWhitespace alone would leave out.
    for (char32_t space : {U' ', U'\t', U'\n', char32_t(0x2028), char32_t(0x00A0)}) {
        EXPECT_TRUE(Text::isWhitespace(space)) << unsigned(space);
    }
    // The zero width space is a format character in spite of its name; trimming below keeps it for
    // the same reason.
    EXPECT_FALSE(Text::isWhitespace(char32_t(0x200B)));
    for (char32_t lineBreak :
         {U'\n', U'\v', U'\f', U'\r', char32_t(0x85), char32_t(0x2028), char32_t(0x2029)}) {
        EXPECT_TRUE(Text::isLineBreak(lineBreak)) << unsigned(lineBreak);
    }
    // These include the neighbours just outside the two ranges of line breaks, 0x0A to 0x0D and
    // 0x2028 to 0x2029.
    for (char32_t other : {U'\t', U' ', char32_t(0x09), char32_t(0x0E), char32_t(0x2027), char32_t(0x202A)}) {
        EXPECT_FALSE(Text::isLineBreak(other)) << unsigned(other);
    }
    // For a string the whole text must be one line break: CR LF counts as one, while "a\n", which
    // merely ends with one, does not.
    EXPECT_TRUE(Text::isLineBreak(std::string_view("\r\n")));
    EXPECT_TRUE(Text::isLineBreak(std::string_view("\u2029")));
    EXPECT_FALSE(Text::isLineBreak(std::string_view("a\n")));
    EXPECT_FALSE(Text::isLineBreak(std::string_view("")));
    EXPECT_TRUE(Text::beginsWithWhitespace("\u00A0"));
    EXPECT_TRUE(Text::beginsWithWhitespace("\r\n"));
    EXPECT_FALSE(Text::beginsWithWhitespace("a "));
    EXPECT_FALSE(Text::beginsWithWhitespace(""));
    EXPECT_TRUE(Text::isUppercase(U'Ж'));
    EXPECT_TRUE(Text::isLowercase(U'ж'));
    EXPECT_FALSE(Text::isLowercase(U'1'));
}

TEST(TextTest, JoinedKeepsTheSeparatorAroundEmptyParts) {
    using Parts = std::vector<std::string>;
    struct Case {
        Parts parts;
        std::string text;
    };
    // There is one separator fewer than there are parts, and empty parts count: two empty strings
    // give a lone ", ", while no parts at all give an empty text.
    for (const auto& c : {Case{{}, ""}, Case{{"a"}, "a"}, Case{{"a", "b", "c"}, "a, b, c"},
                          Case{{"", "b"}, ", b"}, Case{{"a", "", "c"}, "a, , c"}, Case{{"", ""}, ", "}}) {
        EXPECT_EQ(Text::joined(c.parts, ", "), c.text) << c.text;
    }
    const std::string_view views[] = {"ru", "en"};
    EXPECT_EQ(Text::joined(views, "|"), "ru|en");
}

TEST(TextTest, TrimmingStopsAtTheFirstNonSpace) {
    // The blank between the two letters stays, as only the ends are trimmed, and a text of nothing
    // but blanks becomes empty.
    EXPECT_EQ(Text::trimmed(u"\u00A0\t ж ё\u2028\n"), u"ж ё");
    EXPECT_EQ(Text::trimmed(u"\u200Bж\u200B"), u"\u200Bж\u200B");
    EXPECT_EQ(Text::trimmed(u" \n "), u"");
}

} // namespace
