#include "layout/LayoutFrontmostApp.hpp"
#include "layout/LayoutGenerations.hpp"
#include "layout/LayoutKeyTruth.hpp"
#include "layout/LayoutPackContext.hpp"
#include "layout/LayoutPerAppModes.hpp"
#include "layout/LayoutSwitchSettings.hpp"
#include "layout/LayoutText.hpp"
#include "layout/LayoutTypingState.hpp"
#include "layout/LayoutWordData.hpp"
#include "layout/LayoutWordEvaluator.hpp"
#include "layout/LayoutWordLists.hpp"
#include "layout/LayoutWordTests.hpp"
#include "layout/WordBeginnings.hpp"
#include "layout/tests/WordTestsFixture.hpp"
#include "platform/foundation/Defaults.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace marlet {
namespace {

// What the evaluator decided for a word: converted or kept, and the reason code it reported.
struct Judgement {
    bool converted = false;
    std::string reason;
    bool operator==(const Judgement&) const = default;
};

void PrintTo(const Judgement& judgement, std::ostream* out) {
    *out << (judgement.converted ? "convert " : "keep ") << judgement.reason;
}

// The word tests, reading tests, token assembly and known-word tests one by one, and the evaluator
// over them, on small spelling data set by hand and the stand-in's spelling checker.
class WordJudgementTablesTest : public testing::WordTestsFixture {
protected:
    LayoutPerAppModes modes{frontmost, {}};
    LayoutWordEvaluator evaluator{words,
                                  tests,
                                  typing,
                                  modes,
                                  packs,
                                  {.switchedOn = [] { return LayoutSwitchSettings::isEnabled(); },
                                   .isVetoed = [](std::string_view) { return false; },
                                   .phraseStartPrior = [] { return std::optional<std::string>(); }}};

    void SetUp() override {
        words.edit([&](LayoutWordData::Contents& data) { data.spellLang = "ru_RU"; });
        words.edit([&](LayoutWordData::Contents& data) { data.spellLangEn = "en_US"; });
        words.edit([](LayoutWordData::Contents& data) { data.spellLoaded = true; });
        words.edit([&](LayoutWordData::Contents& data) {
            data.corpusFreq = {{"было", 5000}, {"привет", 4000}, {"дела", 3000}, {"нулевое", 0},
                               {"как", 9000},  {"ты", 299},      {"мы", 300},    {"кот", 2000}};
        });
    }

    // Models under which every word of their alphabet scores the same: a Russian reading then leads
    // the typed English word by exactly `margin`.
    void setMargin(double margin) {
        auto flat = [](std::string_view letters, double score) {
            NgramModel model;
            model.boundary = " ";
            for (std::string& letter : LayoutText::characters(letters)) {
                model.alphabet.insert(std::move(letter));
            }
            model.defaultUnseen = score;
            return model;
        };
        words.edit([&](LayoutWordData::Contents& data) { data.models.clear(); });
        words.edit([&](LayoutWordData::Contents& data) {
            data.models.emplace("en", flat("abcdefghijklmnopqrstuvwxyz", -2.0));
        });
        words.edit([&](LayoutWordData::Contents& data) {
            data.models.emplace("ru", flat("абвгдеёжзийклмнопрстуфхцчшщъыьэюя", -2.0 + margin));
        });
    }

    // The whole judgement of one word finished by a space, with `recent` the recent language and
    // `previous` the previous word.
    Judgement judge(std::string_view typed, std::optional<std::string> recent, std::string previous = "") {
        typing.setPrevWord("");
        typing.setPrevWord(std::move(previous));
        typing.setRecentLang(std::move(recent));
        typing.setLastVeto(std::nullopt);
        LayoutWordEvaluator::Word word;
        word.text = typed;
        word.boundary = " ";
        const LayoutWordVerdict verdict = evaluator.judge(word);
        return {verdict.conversion.has_value(), verdict.reason};
    }
};

// The judgement writes nothing: what the word leaves in the typing context comes back as notes, in
// their order.
TEST_F(WordJudgementTablesTest, AJudgementWritesNothingAndNotesWhatTheWordLeaves) {
    enableOnly({platform::InputSources::usID, platform::InputSources::russianID});
    setMargin(-1);
    typing.setPrevWord("before");
    LayoutWordEvaluator::Word word;
    word.text = "hello";
    word.boundary = " ";
    const LayoutWordVerdict verdict = evaluator.judge(word);
    using Note = LayoutWordVerdict::Note;
    EXPECT_FALSE(verdict.conversion);
    EXPECT_THAT(verdict.notes, ::testing::ElementsAre(Note{Note::Kind::recentLanguage, "en"},
                                                      Note{Note::Kind::previousWord, "hello"}));
    EXPECT_EQ(typing.recentLang(), std::nullopt);
    EXPECT_EQ(typing.prevWord(), "before");
}

TEST_F(WordJudgementTablesTest, TokensSplitIntoSignsAndCore) {
    struct Case {
        std::string token;
        std::optional<std::string> language;
        std::string lead, core, trail;
    };
    for (const Case& c : std::vector<Case>{
             {"«ghbdtn»,", std::nullopt, "«", "ghbdtn", "»,"},
             {"?!", std::nullopt, "?!", "", ""},
             {",skj", "en", "", ",skj", ""}, // its reading было is a Russian word: the comma is a letter
             {",jhbc", "en", "", ",jhbc", ""}, // Борис, a word with its capital
         }) {
        LayoutWordTests::Split split =
            tests.splitPunctuation(c.token, LayoutWordLists::punctAll(), c.language, true);
        EXPECT_EQ(std::tie(split.lead, split.core, split.trail), std::tie(c.lead, c.core, c.trail))
            << c.token;
    }
    struct Slashes {
        std::string text, lead, core, trail;
    };
    for (const Slashes& c :
         std::vector<Slashes>{{"/word/", "/", "word", "/"}, {"a/b", "", "a/b", ""}, {"//", "", "//", ""}}) {
        LayoutWordTests::Split split = LayoutWordTests::splitSlashes(c.text);
        EXPECT_EQ(std::tie(split.lead, split.core, split.trail), std::tie(c.lead, c.core, c.trail)) << c.text;
    }
    struct Digits {
        std::string text, head, tail;
    };
    for (const Digits& c : std::vector<Digits>{
             {"год2023", "год", "2023"}, {"го-1", "го", "-1"}, {"г1", "г1", ""}, {"год-", "год-", ""}}) {
        EXPECT_EQ(LayoutWordTests::splitDigitTail(c.text, "ru"), std::pair(c.head, c.tail)) << c.text;
    }
    EXPECT_EQ(tests.urlReading("реезы", "ru"), std::pair(std::string("https"), std::string("en")));
}

TEST_F(WordJudgementTablesTest, ReadingTests) {
    // Dotted abbreviations: each piece must be a one-letter word once the trailing dot is gone.
    EXPECT_TRUE(words.isDictionaryWord("и.о.", "ru"));
    EXPECT_FALSE(words.isDictionaryWord("и.о.", "ru", true));
    EXPECT_FALSE(words.isDictionaryWord("т.е.", "ru"));

    // The frequent short reading starts at a corpus count of 300 (ты 299, мы 300).
    EXPECT_EQ(tests.obviousRussianReading("ns", "en", true), std::nullopt);
    EXPECT_EQ(tests.obviousRussianReading("vs", "en", true), std::nullopt) << "vs is an English word";
    words.edit([&](LayoutWordData::Contents& data) { data.corpusFreq["ты"] = 300; });
    EXPECT_EQ(tests.obviousRussianReading("ns", "en", true), "ты");

    LayoutWordData emptyWords{LayoutWordData::modelsDirectory(), {}};
    LayoutPackContext emptyPacks{emptyWords, keyTruth, typing, [] { return false; }};
    LayoutWordTests empty{emptyWords, typing, keyTruth, emptyPacks};
    emptyWords.edit([&](LayoutWordData::Contents& data) { data.spellLang = "ru_RU"; });
    emptyWords.edit([](LayoutWordData::Contents& data) { data.spellLoaded = true; });
    EXPECT_EQ(empty.isKnownRussianText("привет", false), std::nullopt)
        << "no corpus and no open dictionary: unknown";
}

TEST_F(WordJudgementTablesTest, ConvertedTokensKeepOrTurnTheirTrailingSign) {
    struct Case {
        std::string lead, core, trail, reading, source, target, expected;
    };
    for (const Case& c : std::vector<Case>{
             // The reading ends in a consonant: the comma stays a comma.
             {"", "ghbdtn", ",", "привет", "en", "ru", "привет,"},
             // It ends in a vowel: the full stop is the letter ю.
             {"", "ltkf", ".", "дела", "en", "ru", "делаю"},
             // Into English the vowel rule never applies.
             {"", "руддщ", ",", "hello", "ru", "en", "hello,"},
         }) {
        EXPECT_EQ(tests.assembleConversion(c.lead, c.core, c.trail, c.reading, c.source, c.target, true),
                  c.expected)
            << c.core << c.trail;
    }
}

TEST_F(WordJudgementTablesTest, KnownWordTests) {
    EXPECT_EQ(words.isKnownWord("нулевое", "ru"), true) << "in the corpus with count 0";
    EXPECT_EQ(words.isKnownWord("слово", "uk"), std::nullopt);
    LayoutWordData noEnglish{LayoutWordData::modelsDirectory(), {}};
    noEnglish.edit([](LayoutWordData::Contents& data) { data.spellLoaded = true; });
    EXPECT_EQ(noEnglish.isKnownWord("hello", "en"), std::nullopt);

    // A proper name typed in lower case: known only in another case.
    EXPECT_EQ(words.isKnownWord("london", "en"), false);
    EXPECT_EQ(words.isKnownWord("london", "en", true), true);
    EXPECT_TRUE(words.isKnownOnlyInOtherCase("london", "en"));

    // Short Russian words are the curated lists' alone; longer ones go on to the checker.
    EXPECT_EQ(words.isKnownShortWord("дом", "ru"), false);
    EXPECT_EQ(words.isKnownShortWord("дома", "ru"), words.isKnownWord("дома", "ru"));
    // Over the checker alone: three letters are not asked, four are.
    EXPECT_EQ(words.isKnownWord("дом", "ru"), true) << "the checker knows it";
    LayoutWordData checkerOnly{LayoutWordData::modelsDirectory(), {}};
    checkerOnly.edit([&](LayoutWordData::Contents& data) {
        data.spellLoaded = true;
        data.spellLang = words.contents().spellLang;
    });
    ASSERT_TRUE(checkerOnly.contents().spellLang);
    EXPECT_EQ(checkerOnly.isKnownShortWord("дом", "ru"), false);
    EXPECT_EQ(checkerOnly.isKnownShortWord("дома", "ru"), true);

    struct Twin {
        std::string typed, twin;
        bool outweighs;
    };
    words.edit([&](LayoutWordData::Contents& data) { data.corpusFreq["мы"] = 5000; });
    words.edit([&](LayoutWordData::Contents& data) { data.corpusFreq["ьфк"] = 899; });
    for (const Twin& c : std::vector<Twin>{
             {"vs", "мы", false}, {"a", "ф", false}, {"ma1", "ьф1", false}, {"mar", "ьфк", false}}) {
        EXPECT_EQ(words.russianTwinOutweighs(c.typed, "en", "ru", c.twin), c.outweighs) << c.typed;
    }
    words.edit([&](LayoutWordData::Contents& data) { data.corpusFreq["ьфк"] = 900; });
    EXPECT_TRUE(words.russianTwinOutweighs("mar", "en", "ru", "ьфк"));

    for (std::string_view reading : {"пр", "приветики"}) {
        EXPECT_FALSE(words.isLivePrefix(reading, "ru")) << reading;
    }
    words.edit([&](LayoutWordData::Contents& data) { data.learnedNames = {"анастасия"}; });
    EXPECT_TRUE(words.isLearnedName("анастасией"));
    EXPECT_FALSE(words.isLearnedName("ана"));
    struct OneLetter {
        std::string word, language;
        bool expected;
    };
    for (const OneLetter& c : std::vector<OneLetter>{
             {"В", "ru", true}, {"I", "en", true}, {"б", "ru", false}, {"в", "uk", false}}) {
        EXPECT_EQ(LayoutWordData::isOneLetterWord(c.word, c.language), c.expected) << c.word << c.language;
    }
}

// The margin gate is 0.1 with no recent language and 0.3 after a word of either language; below
// it, a longer word still converts when only its reading is a known word (R15), a short one when
// its reading is a frequent short Russian word and the recent language is not English.
TEST_F(WordJudgementTablesTest, TheMarginGateFollowsTheRecentLanguage) {
    enableOnly({platform::InputSources::usID, platform::InputSources::russianID});
    struct Case {
        std::string typed;
        std::optional<std::string> recent;
        double margin;
        Judgement expected;
    };
    for (const Case& c : std::vector<Case>{
             {"ghbdtn", std::nullopt, 0.11, {true, "margin"}},
             {"ghbdtn", std::nullopt, 0.09, {true, "R15"}},
             {"ghbdtn", "ru", 0.31, {true, "margin"}},
             {"ghbdtn", "ru", 0.29, {true, "R15"}},
             {"ghbdtn", "en", 0.31, {true, "margin"}},
             {"ghbdtn", "en", 0.29, {true, "R15"}},
             {"rjn", std::nullopt, 0.11, {true, "margin"}},
             {"rjn", std::nullopt, 0.09, {true, "short-reading"}},
             {"rjn", "ru", 0.31, {true, "margin"}},
             {"rjn", "ru", 0.29, {true, "short-reading"}},
             {"rjn", "en", 0.31, {true, "margin"}},
             {"rjn", "en", 0.29, {false, "threshold"}},
         }) {
        setMargin(c.margin);
        EXPECT_EQ(judge(c.typed, c.recent), c.expected)
            << c.typed << " after " << c.recent.value_or("nothing") << ", margin " << c.margin;
    }
}

// With the context and disagreement gates apart (MARLET_GATES, read at the first judgement), the
// recent language picks between them.
TEST_F(WordJudgementTablesTest, TheRecentLanguagePicksTheContextOrTheDisagreementGate) {
    setEnvironment("MARLET_GATES", "0.1,0.2,0.4");
    enableOnly({platform::InputSources::usID, platform::InputSources::russianID});
    setMargin(0.3);
    EXPECT_EQ(judge("rjn", "ru"), (Judgement{true, "margin"}));
    EXPECT_EQ(judge("rjn", "en"), (Judgement{false, "threshold"}));
}

// A single letter converts only into a single-letter word of the other language, and stays when it
// is one of its own.
TEST_F(WordJudgementTablesTest, ASingleLetterConvertsIntoASingleLetterWordOnly) {
    enableOnly({platform::InputSources::usID, platform::InputSources::russianID});
    setMargin(0.5);
    struct Case {
        std::string typed;
        Judgement expected;
    };
    for (const Case& c : std::vector<Case>{{"f", {true, "single-letter"}},
                                           {"a", {false, "single.own-word"}},
                                           {"ф", {true, "single-letter"}},
                                           {"ж", {false, "single.own-word"}}}) {
        EXPECT_EQ(judge(c.typed, std::nullopt), c.expected) << c.typed;
    }
}

// A word of Latin and Cyrillic letters belongs to the alphabet with more of them; a tie is Russian.
TEST_F(WordJudgementTablesTest, AMixedWordIsOfTheAlphabetWithMoreLetters) {
    for (const auto& [word, language] : std::vector<std::pair<std::string, std::string>>{
             {"abвг", "ru"}, {"abcвг", "en"}, {"aвгд", "ru"}, {"aв", "ru"}}) {
        EXPECT_EQ(tests.languageOfWord(word), language) << word;
    }
}

// A word typed in capitals is an abbreviation of its own language at two to four letters only.
TEST_F(WordJudgementTablesTest, CapitalAbbreviationsHaveTwoToFourLetters) {
    struct Case {
        std::string_view typed, reading;
        std::optional<std::string> language;
    };
    for (const Case& c : std::vector<Case>{{"N", "Т", std::nullopt},
                                           {"NF", "ТА", "en"},
                                           {"NFCH", "ТАСР", "en"},
                                           {"NFCHB", "ТАСРИ", std::nullopt}}) {
        EXPECT_EQ(tests.capsAbbreviationLanguage(c.typed, "en", c.reading, "ru"), c.language) << c.typed;
    }
    // Typed in Cyrillic capitals, a known Russian word is a shout, not an abbreviation of the other layout.
    words.edit([&](LayoutWordData::Contents& data) { data.corpusFreq["мы"] = 5000; });
    for (const Case& c : std::vector<Case>{{"МЫ", "VS", std::nullopt}, {"ЬФ", "MA", "en"}}) {
        EXPECT_EQ(tests.capsAbbreviationLanguage(c.typed, "ru", c.reading, "en"), c.language) << c.typed;
    }
}

TEST_F(WordJudgementTablesTest, CommandFormsAreKeptAsTyped) {
    for (std::string_view token :
         {"-ghbdtn", "./ghbdtn", "~/ghbdtn", "%ghbdtn", "ghbdtn://", "gh$bdtn", "ghbdtn="}) {
        EXPECT_TRUE(LayoutWordTests::isCommandForm(token)) << token;
    }
    for (std::string_view token : {"ghbdtn", "ghb-dtn", ".ghbdtn", "~ghbdtn", "ghbdtn%", "ghbdtn:/"}) {
        EXPECT_FALSE(LayoutWordTests::isCommandForm(token)) << token;
    }
    enableOnly({platform::InputSources::usID, platform::InputSources::russianID});
    setMargin(0.5);
    EXPECT_EQ(judge("ghbdtn", std::nullopt), (Judgement{true, "margin"}));
    for (std::string_view typed : {"$ghbdtn", "ghbdtn=", "-ghbdtn"}) {
        EXPECT_EQ(judge(typed, std::nullopt), (Judgement{false, "command-form"})) << typed;
    }
}

// The typed word is protected by what the checker knows as written: a name that only its capital
// makes a word does not hold the lower-case душа typed on the English layout (too rare a twin to
// outweigh it on its count).
TEST_F(WordJudgementTablesTest, ALowerCaseNameDoesNotProtectTheTypedWord) {
    enableOnly({platform::InputSources::usID, platform::InputSources::russianID});
    words.edit([&](LayoutWordData::Contents& data) { data.corpusFreq["душа"] = 500; });
    ASSERT_EQ(words.isKnownWord("leif", "en", true), true);
    setMargin(0.5);
    EXPECT_EQ(judge("leif", std::nullopt), (Judgement{true, "margin"}));
}

TEST_F(WordJudgementTablesTest, AnEnglishReadingKeepsItsTrailingSignOnlyAfterARussianWord) {
    struct Case {
        std::optional<std::string> recent;
        bool keepSigns;
        bool needsWord;
        bool englishChecker = true; // without one nothing can say the reading is no word
    };
    // руддщж reads hello; on the English layout: a word only once the sign is stripped.
    for (const Case& c : std::vector<Case>{{std::nullopt, true, false},
                                           {"ru", true, true},
                                           {"ru", false, false},
                                           {"en", true, false},
                                           {"ru", true, false, false}}) {
        typing.setRecentLang(c.recent);
        words.edit([&](LayoutWordData::Contents& data) {
            data.spellLangEn = c.englishChecker ? std::optional<std::string>("en_US") : std::nullopt;
        });
        EXPECT_EQ(tests.englishReadingNeedsWord("руддщж", "ru", "en", "hello;", true, c.keepSigns),
                  c.needsWord)
            << c.recent.value_or("no recent language") << " keepSigns=" << c.keepSigns
            << " checker=" << c.englishChecker;
    }
}

TEST_F(WordJudgementTablesTest, StrictRussianTextIsTheSpellingDataAlone) {
    ASSERT_EQ(words.isKnownWord("собака", "ru"), true) << "the checker knows it; the corpus does not";
    EXPECT_EQ(tests.isKnownRussianText("собака", false), true);
    EXPECT_EQ(tests.isKnownRussianText("собака", true), false);
    EXPECT_EQ(tests.isKnownRussianText("привет, кот", true), true);
    EXPECT_EQ(tests.isKnownRussianText("щщщщ", false), false);
    // A word of four letters or more in the open dictionary is known even when strict.
    words.edit([&](LayoutWordData::Contents& data) { data.openWords = {"собака"}; });
    EXPECT_EQ(tests.isKnownRussianText("собака", true), true);
}

// After two frequent English words, a near miss of an English word stays as typed unless it is
// long enough and its Russian reading is a strong Russian word.
TEST_F(WordJudgementTablesTest, ATypoInTheContextLanguageHoldsUnlessItsReadingIsAStrongWord) {
    (void)platform::Defaults::standard().set("logUserText", true);
    using Hold = LayoutWordTests::TypingContextTypoHold;
    setMargin(0.5);
    words.edit([&](LayoutWordData::Contents& data) {
        data.typingContextFrequencies["en"] = {{"the", 5000}, {"and", 5000}, {"ron", 600}, {"leaf", 600}};
    });
    words.edit([&](LayoutWordData::Contents& data) { data.corpusFreq["душа"] = 3000; });
    words.edit([&](LayoutWordData::Contents& data) { data.typingContextFrequencies["ru"] = {}; });
    typing.setPrevWord("and");
    typing.setPrevWord("the");
    struct Case {
        std::string typed;
        std::optional<std::string> recent;
        Hold hold;
        std::int64_t foreignMinLength;
        bool holds;
    };
    for (const Case& c : std::vector<Case>{
             {"rjn", "en", Hold::unlessForeignWord, 3,
              false}, // кот is strong: the near miss of ron gives way
             {"rjn", "en", Hold::unlessForeignWord, 4, true},
             {"rjn", "en", Hold::always, 3, true},
             {"rjn", "en", Hold::never, 3, false},
             {"ron", "en", Hold::never, 3, true}, // a word of the context language itself
             {"rjn", "ru", Hold::always, 3, false},
             {"leif", "en", Hold::unlessForeignWord, 3, true}, // Leif is a name: known with its capital
         }) {
        typing.setRecentLang(c.recent);
        tests.setTypingContextTypoHold(c.hold);
        tests.setTypingContextForeignWordMinLength(c.foreignMinLength);
        EXPECT_EQ(tests.shouldPreserveTypingContext(c.typed, "en", "ru", ""), c.holds)
            << c.typed << " hold " << static_cast<int>(c.hold) << " from " << c.foreignMinLength;
    }
    EXPECT_EQ(logLinesStarting("layout/context: "),
              (std::vector<std::string>{
                  "layout/context: [3 chars: rjn] is the ru word [3 chars: кот]; the en near miss [3 chars: "
                  "ron] does not hold it",
                  "layout/context: [3 chars: rjn] resembles en [3 chars: ron]; preserve context",
                  "layout/context: [3 chars: rjn] resembles en [3 chars: ron]; preserve context",
                  "layout/context: [3 chars: ron] resembles en [3 chars: ron]; preserve context",
                  "layout/context: [4 chars: leif] resembles en [4 chars: leaf]; preserve context"}));
}

// Short words whose reading on the other layout is a word as well stay as typed, even where the
// other language's model prefers the reading.
TEST_F(WordJudgementTablesTest, TwinWordsStayAsTyped) {
    enableOnly({platform::InputSources::usID, platform::InputSources::russianID});
    for (std::string_view typed : {"зуд", "шаг", "кг", "рф"}) {
        setMargin(-0.5);
        EXPECT_EQ(judge(typed, std::nullopt), (Judgement{false, "twin"})) << typed;
    }
    for (std::string_view typed : {"ds", "tls", "hfcs"}) {
        setMargin(0.5);
        EXPECT_EQ(judge(typed, std::nullopt), (Judgement{false, "twin"})) << typed;
    }
}

// A hyphen and Russian letters typed on the Russian layout is a command-line flag, unless its rest
// is a corpus word after a frequent Russian word.
TEST_F(WordJudgementTablesTest, AFlagTypedOnTheRussianLayoutIsConvertedOutsideRussianProse) {
    enableOnly({platform::InputSources::usID, platform::InputSources::russianID});
    setMargin(-0.5);
    EXPECT_EQ(judge("-дела", std::nullopt), (Judgement{true, "hyphen-flag"}));
    EXPECT_EQ(judge("-дела", std::nullopt, "нулевое"), (Judgement{true, "hyphen-flag"}));
    EXPECT_EQ(judge("-дела", std::nullopt, "ты"), (Judgement{false, "dictionary-protected-source"}));
    EXPECT_EQ(judge("-ащщ", std::nullopt, "ты"), (Judgement{true, "hyphen-flag"}));
    words.edit([&](LayoutWordData::Contents& data) {
        data.corpusFreq["раз"] = 50;
    }); // frequent enough to make prose
    EXPECT_EQ(judge("-дела", std::nullopt, "раз"), (Judgement{false, "dictionary-protected-source"}));
    words.edit([&](LayoutWordData::Contents& data) { data.corpusFreq["раз"] = 49; });
    EXPECT_EQ(judge("-дела", std::nullopt, "раз"), (Judgement{true, "hyphen-flag"}));
}

TEST_F(WordJudgementTablesTest, ConvertedBrandsOfFourLettersOrMoreAreRemembered) {
    for (std::string_view reading : {"iPhone", "Mac", "Wi-Fi", "Zoom"}) {
        words.noteBrand(reading);
    }
    EXPECT_THAT(platform::Defaults::standard()
                    .stringArray(std::string(LayoutWordData::BRANDS_KEY))
                    .value_or(std::vector<std::string>{}),
                ::testing::UnorderedElementsAre("iphone", "wifi", "zoom"));
    // Past 300 remembered, one more still goes in and then no other.
    while (words.contents().brandsSeen.size() < 300) {
        words.edit([&](LayoutWordData::Contents& data) {
            data.brandsSeen.insert("brand" + std::string(words.contents().brandsSeen.size() / 26 + 1, 'x') +
                                   static_cast<char>('a' + words.contents().brandsSeen.size() % 26));
        });
    }
    words.noteBrand("Netflix");
    words.noteBrand("Spotify");
    EXPECT_TRUE(words.contents().brandsSeen.contains("netflix"));
    EXPECT_FALSE(words.contents().brandsSeen.contains("spotify"));
    EXPECT_EQ(platform::Defaults::standard().stringArray(std::string(LayoutWordData::BRANDS_KEY))->size(),
              301u);
}

// A live Russian reading needs to be a word only when its first four letters begin no two corpus
// words.
TEST_F(WordJudgementTablesTest, ALiveRussianReadingIsHeldByItsFirstFourLetters) {
    words.edit([&](LayoutWordData::Contents& data) { data.livePrefixes = {{4, {"прив"}}, {6, {}}}; });
    struct Case {
        std::string reading;
        std::optional<std::string> recent;
        bool needsWord;
    };
    for (const Case& c : std::vector<Case>{{"привхх", std::nullopt, false},
                                           {"прохх", std::nullopt, true},
                                           {"проч", "en", true},
                                           {"прохх", "ru", false},
                                           {"пр", std::nullopt, false}}) {
        typing.setRecentLang(c.recent);
        EXPECT_EQ(tests.liveRussianReadingNeedsWord("en", "ru", c.reading, true, false), c.needsWord)
            << c.reading;
    }
    EXPECT_FALSE(tests.liveRussianReadingNeedsWord("en", "ru", "прохх", false, false));
}

// A live English reading is held while its first three letters begin no English word.
TEST_F(WordJudgementTablesTest, ALiveEnglishReadingIsHeldByItsFirstThreeLetters) {
    words.edit([&](LayoutWordData::Contents& data) {
        data.englishWordBeginnings = WordBeginnings(std::vector<std::string>{"pq", "wor"});
    });
    struct Case {
        std::string typed, reading;
        std::optional<std::string> recent;
        bool holds;
    };
    for (const Case& c : std::vector<Case>{{"зйч", "pqx", std::nullopt, true},
                                           {"цщк", "wor", std::nullopt, false},
                                           {"цщкв", "word", std::nullopt, false},
                                           {"зйч", "pqx", "en", false},
                                           {"зйч", "pqx", "ru", true}}) {
        typing.setRecentLang(c.recent);
        EXPECT_EQ(tests.liveEnglishPrefixHolds(c.typed, "ru", "en", c.reading, true), c.holds) << c.reading;
    }
    typing.setRecentLang(std::nullopt);
    EXPECT_FALSE(tests.liveEnglishPrefixHolds("зйч", "ru", "en", "pqx", false));
}

// The rule switches turn their rules off entirely.
TEST_F(WordJudgementTablesTest, ARuleSwitchedOffLeavesTheReadingAlone) {
    enableOnly({platform::InputSources::usID, platform::InputSources::russianID});
    // The full stop of the Russian layout reads "&": as a sign after a word it stays a full stop (R45).
    EXPECT_EQ(tests.mirrorTailSign("руддщ.", "hello&", "ru", "en", true), "hello.");
    EXPECT_EQ(tests.mirrorTailSign("руддщ.", "hello&", "ru", "en", false), "hello&");
    EXPECT_TRUE(
        tests.russianReadingNeedsWord("ghbdtnx", "en", "ru", "приветч", "ghbdtnx", true, false, false));
    EXPECT_FALSE(
        tests.russianReadingNeedsWord("ghbdtnx", "en", "ru", "приветч", "ghbdtnx", false, false, false));
}

} // namespace
} // namespace marlet
