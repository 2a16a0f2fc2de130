/*
 * Checks how spoken or typed enumerations are found and turned into numbered lines. Some tests ask
 * the detector for its raw candidates (form, number, range), others run the list processor on
 * whole sentences and compare text and trace, and the last calls the syntax helpers directly.
 * Detection is looser than rewriting: a lone marker is a valid candidate, yet the processor leaves
 * the text alone until a run of markers qualifies as a list. The enabled skills decide which forms
 * take part in either step.
 */
#include "dictation/cleanup/SmartCleanupListCandidateDetector.hpp"
#include "dictation/cleanup/SmartCleanupListProcessor.hpp"
#include "dictation/cleanup/SmartCleanupListSyntax.hpp"
#include "dictation/cleanup/tests/SmartCleanupFixture.hpp"

#include <sstream>

namespace marlet::testing {
namespace {

using Form = SmartCleanupListForm;
using platform::Text;

class SmartCleanupListTest : public SmartCleanupTest {
protected:
    // Returns what the detector sees before any run is judged, so a single marker shows up here
    // even though the processor would not rewrite it.
    static std::vector<SmartCleanupListCandidate>
    candidates(std::string_view text,
               SmartCleanupSkillSet skills = SmartCleanupSkillRegistry::defaultSkills()) {
        return SmartCleanupListCandidateDetector{}.detect(Text::toUtf16(text),
                                                          SmartCleanupProfileRegistry::all(), skills);
    }
};

TEST_F(SmartCleanupListTest, SpokenListsBecomeNumberedLines) {
    struct Case {
        std::string input;
        std::string expected;
    };
    // A comma before the first marker becomes a colon, while a period or colon already there
    // stays. Separators between items go, but a period that ends an item is kept. A first marker
    // with no content stays behind as the heading, so "пункт 1, пункт 2 сделать" starts its list
    // at 2. Spoken numbers are kept, not renumbered: 3 and 4 stay 3 and 4.
    const Case cases[] = {
        {"План, пункт 1, сделать много, пункт 2, проверить, пункт 3, заработать кучу денег.",
         "План:\n1. сделать много\n2. проверить\n3. заработать кучу денег."},
        {"Давай напишем план. Первый пункт протестировать, второй зарелизить, третий заработать.",
         "Давай напишем план.\n1. протестировать\n2. зарелизить\n3. заработать."},
        {"План, во-первых, проверить, во-вторых, перезапустить, в-третьих, заработать.",
         "План:\n1. проверить\n2. перезапустить\n3. заработать."},
        {"Давай запишем план. 1. Проверить работу, 2. Перезапустить, 3. Заработать.",
         "Давай запишем план.\n1. Проверить работу\n2. Перезапустить\n3. Заработать."},
        {"Давай напишем план:1. протестировать2. зарелизить3. заработать",
         "Давай напишем план:\n1. протестировать\n2. зарелизить\n3. заработать"},
        {"Plan. First point — check the build. Second point — restart it. Third — ship.",
         "Plan.\n1. check the build.\n2. restart it.\n3. ship."},
        {"пункт 1, пункт 2 сделать, пункт 3 проверить", "пункт 1:\n2. сделать\n3. проверить"},
        {"пункт 3 один, пункт 4 два", "3. один\n4. два"},
    };
    for (const auto& c : cases) {
        auto once = run(SmartCleanupListProcessor{}, c.input, SmartCleanupMode::clean);
        EXPECT_EQ(once.text, c.expected) << c.input;
        // Output fed back in must come out unchanged, or cleaning the same text twice would keep
        // altering it.
        EXPECT_EQ(run(SmartCleanupListProcessor{}, once.text, SmartCleanupMode::clean).text, once.text)
            << c.input;
    }
    // The trace holds one entry per list item, hence three for the three markers of the first
    // case.
    EXPECT_EQ(run(SmartCleanupListProcessor{}, cases[0].input).trace,
              std::vector(3, traced(SmartCleanupStage::structure, "ru.structure.list.marker-number", "ru")));
}

TEST_F(SmartCleanupListTest, RunsThatAreNoLists) {
    // In order: a lone marker, a gap from 1 to 3, an item holding only punctuation, markers
    // without content, a digit run that does not begin at 1, a digit run of two, and ordinals in
    // running prose. Spoken markers are treated more leniently, since "пункт 3 один, пункт 4 два"
    // above is a list.
    for (std::string text :
         {"Сделай пункт 1 сейчас.", "пункт 1 а, пункт 3 б", "пункт 1 а, пункт 2 ,.", "пункт 1, пункт 2",
          "2. a 3. b 4. c", "1. a 2. b", "это первый раз и второй раз и третий раз"}) {
        auto outcome = run(SmartCleanupListProcessor{}, text, SmartCleanupMode::clean);
        EXPECT_EQ(outcome.text, text);
        EXPECT_TRUE(outcome.trace.empty()) << text;
    }
    // One more item than the refused "1. a 2. b" is enough for bare digits to count as a list.
    EXPECT_EQ(run(SmartCleanupListProcessor{}, "1. a, 2. b, 3. c").text, "1. a\n2. b\n3. c");
}

TEST_F(SmartCleanupListTest, SkillsGateTheForms) {
    const std::string discourse =
        "План, во-первых, проверить, во-вторых, перезапустить, в-третьих, заработать.";
    const std::string markers = "План, пункт 1, сделать, пункт 2, проверить, пункт 3, заработать.";
    // The baseline enables the marker-number form but not the discourse one, so the same three
    // steps are rewritten or left alone depending only on how they were spoken.
    const auto& baseline = SmartCleanupSkillRegistry::baselineSkills();
    EXPECT_EQ(run(SmartCleanupListProcessor{}, discourse, SmartCleanupMode::clean,
                  SmartCleanupProfileRegistry::all(), baseline)
                  .text,
              discourse);
    EXPECT_EQ(run(SmartCleanupListProcessor{}, markers, SmartCleanupMode::clean,
                  SmartCleanupProfileRegistry::all(), baseline)
                  .text,
              "План:\n1. сделать\n2. проверить\n3. заработать.");
    // An empty skill set really means no forms; it does not fall back to the defaults.
    EXPECT_EQ(run(SmartCleanupListProcessor{}, markers, SmartCleanupMode::clean,
                  SmartCleanupProfileRegistry::all(), {})
                  .text,
              markers);
    // An unknown skill ID is tolerated and enables nothing, even for text the marker form would
    // match.
    EXPECT_TRUE(candidates(markers, {{SmartCleanupSkillID{"ordered-list.unknown"}}}).empty());
}

TEST_F(SmartCleanupListTest, DetectorFindsOneCandidatePerMarker) {
    struct Expect {
        std::string text;
        Form form;
        std::int64_t number;
        platform::Utf16Range range;
    };
    // Ranges are start and length in UTF-16 units. In "ладно, второй зарелизить" the ordinal
    // starts after seven units and is six long, giving {7, 6}. For typed digits the range covers
    // the digit alone, without its period. The digit may touch the word before it, as in
    // "протестировать2.", or the word after the period.
    const Expect cases[] = {
        {"пункт 3", Form::markerThenNumber, 3, {0, 7}},
        {"пункт два", Form::markerThenNumber, 2, {0, 9}},
        {"Пункт первый", Form::markerThenNumber, 1, {0, 12}},
        {"Первый пункт – проверить", Form::ordinalThenMarker, 1, {0, 12}},
        {"ладно, второй зарелизить", Form::bareOrdinalContinuation, 2, {7, 6}},
        {"так во-первых", Form::discourseOrdinal, 1, {4, 9}},
        {"1. Проверить работу", Form::standaloneNumeric, 1, {0, 1}},
        {"протестировать2. зарелизить", Form::standaloneNumeric, 2, {14, 1}},
        {"1.Проверить", Form::standaloneNumeric, 1, {0, 1}},
        {"STEP two", Form::markerThenNumber, 2, {0, 8}},
    };
    for (const auto& c : cases) {
        auto found = candidates(c.text);
        // Exactly one is required because forms can overlap: "Первый пункт" must not be reported a
        // second time as a bare ordinal.
        ASSERT_EQ(found.size(), 1u) << c.text;
        EXPECT_EQ(found[0].form, c.form) << c.text;
        EXPECT_EQ(found[0].number, c.number) << c.text;
        EXPECT_EQ(found[0].range, c.range) << c.text;
    }
    // The flag is set by the period, which lies outside the candidate's range.
    EXPECT_TRUE(candidates("1. Проверить")[0].hasFollowingDelimiter);
    // Near misses: a marker without a number, an ordinal in mid-sentence, a decimal, a three-digit
    // number, a digit with nothing after its period, and markers joined to a digit or an
    // underscore.
    for (std::string none :
         {"пункт слово", "это второй раз", "версия 2.5", "123. x", "итог 3.", "пункт3", "_пункт 3"}) {
        EXPECT_TRUE(candidates(none).empty()) << none;
    }
}

TEST_F(SmartCleanupListTest, EveryNumberWordIsReadAsItsNumber) {
    struct Number {
        std::int64_t value;
        std::string words; // separated by spaces
    };
    struct Vocabulary {
        std::string before; // what the words follow
        Form form;
        std::vector<Number> numbers;
    };
    // Spellings with е and ё are listed separately because dictated text can hold either, and both
    // must give the same number.
    const Vocabulary vocabularies[] = {
        {"пункт ",
         Form::markerThenNumber,
         {{0, "ноль"},
          {1, "один одна первый первое первая"},
          {2, "два две второй второе вторая"},
          {3, "три третий третье третья"},
          {4, "четыре четвертый четвёртый четвертое четвёртое"},
          {5, "пять пятый пятое"},
          {6, "шесть шестой шестое"},
          {7, "семь седьмой седьмое"},
          {8, "восемь восьмой восьмое"},
          {9, "девять девятый девятое"},
          {10, "десять десятый десятое"},
          {11, "одиннадцать"},
          {12, "двенадцать"},
          {13, "тринадцать"},
          {14, "четырнадцать"},
          {15, "пятнадцать"},
          {16, "шестнадцать"},
          {17, "семнадцать"},
          {18, "восемнадцать"},
          {19, "девятнадцать"},
          {20, "двадцать"}}},
        {"так ",
         Form::discourseOrdinal,
         {{1, "во-первых"},
          {2, "во-вторых"},
          {3, "в-третьих"},
          {4, "в-четвертых в-четвёртых"},
          {5, "в-пятых"},
          {6, "в-шестых"},
          {7, "в-седьмых"},
          {8, "в-восьмых"},
          {9, "в-девятых"},
          {10, "в-десятых"}}},
        {"step ",
         Form::markerThenNumber,
         {{0, "zero"},       {1, "one first"}, {2, "two second"},    {3, "three third"},  {4, "four fourth"},
          {5, "five fifth"}, {6, "six sixth"}, {7, "seven seventh"}, {8, "eight eighth"}, {9, "nine ninth"},
          {10, "ten tenth"}, {11, "eleven"},   {12, "twelve"},       {13, "thirteen"},    {14, "fourteen"},
          {15, "fifteen"},   {16, "sixteen"},  {17, "seventeen"},    {18, "eighteen"},    {19, "nineteen"},
          {20, "twenty"}}},
        {"so ",
         Form::discourseOrdinal,
         {{1, "firstly"},
          {2, "secondly"},
          {3, "thirdly"},
          {4, "fourthly"},
          {5, "fifthly"},
          {6, "sixthly"},
          {7, "seventhly"},
          {8, "eighthly"},
          {9, "ninthly"},
          {10, "tenthly"}}},
    };
    for (const auto& vocabulary : vocabularies) {
        for (const auto& number : vocabulary.numbers) {
            std::istringstream words(number.words);
            // Extraction splits on whitespace only, so hyphenated words such as "во-первых" stay
            // whole.
            for (std::string word; words >> word;) {
                const auto found = candidates(vocabulary.before + word);
                ASSERT_EQ(found.size(), 1u) << word;
                EXPECT_EQ(found[0].form, vocabulary.form) << word;
                EXPECT_EQ(found[0].number, number.value) << word;
            }
        }
    }
}

TEST_F(SmartCleanupListTest, BoundariesAndDelimiters) {
    using Syntax = SmartCleanupListSyntax;
    // The offset is where the marker starts. Spaces and tabs before it are skipped; the start of
    // the text, a line break or a comma then counts as a boundary, a letter does not.
    EXPECT_TRUE(Syntax::hasLeadingBoundary(2, u" \tx"));
    EXPECT_TRUE(Syntax::hasLeadingBoundary(2, u"a\nx"));
    EXPECT_FALSE(Syntax::hasLeadingBoundary(2, u"a x"));
    EXPECT_TRUE(Syntax::hasLeadingBoundary(3, u"a, x"));
    // Here the offset is where the marker ends. Unlike the leading check, a line break does not
    // count, and neither do spaces that run to the end of the text; a dash after a space does.
    EXPECT_FALSE(Syntax::hasFollowingDelimiter(1, u"x\n"));
    EXPECT_TRUE(Syntax::hasFollowingDelimiter(1, u"x — y"));
    EXPECT_FALSE(Syntax::hasFollowingDelimiter(1, u"x  "));
}

} // namespace
} // namespace marlet::testing
