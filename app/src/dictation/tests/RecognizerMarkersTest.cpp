/*
 * Checks how recognizer text loses its markers and how the «unk» marker inside a Russian word
 * becomes a letter. `clean` takes the text, whether it is final, what came before it and a word
 * test; `cleanWords` does the same for timed words, passing the end of one on to the next. The
 * last test looks at `units`, which splits a text into characters and markers.
 */
#include "dictation/RecognizerMarkers.hpp"

#include <gmock/gmock.h>
#include <set>

namespace marlet::testing {
namespace {

using ::testing::ElementsAre;

// The word list of these cases; every lookup is counted.
struct Words {
    std::set<std::string, std::less<>> known;
    int lookups = 0;

    // The callback points back at this object, so `Words` has to outlive it. `std::less<>` lets
    // `contains` search with a `string_view`.
    RecognizerMarkers::WordTest test() {
        return [this](std::string_view word) {
            ++lookups;
            return known.contains(word);
        };
    }
};

TEST(RecognizerMarkersTest, MarkersGoWithoutLeavingALeadingOrDoubleSpace) {
    Words words;
    struct Case {
        std::string text, cleaned;
    };
    // In the first two rows a space beside a marker goes because it would start the text or double
    // another; a trailing one stays. Angle brackets alone make no marker: «b» is not a known name,
    // and bars with nothing or a space between them hold no name. A name with a bar inside runs on
    // to the closing bar and bracket.
    for (const auto& [text, cleaned] : {
             Case{"<s> Привет </s>", "Привет "},
             Case{"Hello <|en|> world", "Hello world"},
             Case{"<pad><pad> a", " a"},
             Case{"a <b> c", "a <b> c"},
             Case{"2 < 3", "2 < 3"},
             Case{"<| |>", "<| |>"},
             Case{"<||>", "<||>"},
             Case{"<|a|b|>x", "x"},
             Case{"hel<unk>lo", "hello"},
             Case{"plain text", "plain text"},
         }) {
        EXPECT_EQ(RecognizerMarkers::clean(text, true, std::nullopt, words.test()), cleaned) << text;
    }
    EXPECT_EQ(words.lookups, 0) << "no Cyrillic word asks the list";
}

TEST(RecognizerMarkersTest, AnUnknownLetterInARussianWordBecomesYoOrYeByTheWordList) {
    Words words{{"всё", "ёлка", "жёлтый", "привет", "ёж", "трёхзвёздный"}};
    struct Case {
        std::string text, cleaned;
        std::optional<std::string> previous = std::nullopt;
    };
    // «ё» is written when the list knows the word with it; «будёт» is unknown, so «е» is used.
    // «привет» is already a word without the letter, so nothing is added. Case follows the
    // surroundings: «ЖЁЛТЫЙ» among capitals, «Ёлка» at a start or after «.» or «!», «ёлка» after
    // «ж».
    for (const auto& [text, cleaned, previous] : {
             Case{"вс<unk>", "всё"},
             Case{"буд<unk>т", "будет"},
             Case{"привет<unk>", "привет"},
             Case{"<unk>лка", "Ёлка"},
             Case{"привет <unk>лка", "привет ёлка"},
             Case{"Привет. <unk>лка", "Привет. Ёлка"},
             Case{"<unk>лка", "ёлка", std::string("ж")},
             Case{"<unk>лка", "Ёлка", std::string("!")},
             Case{"Ж<unk>ЛТЫЙ", "ЖЁЛТЫЙ"},
             Case{"Ж<unk>лтый", "Жёлтый"},
             Case{"тр<unk>хзв<unk>здный", "трёхзвёздный"},
         }) {
        words.lookups = 0;
        EXPECT_EQ(RecognizerMarkers::clean(text, true, previous, words.test()), cleaned) << text;
        // The limit also holds for «трёхзвёздный» with its two gaps, so the gaps do not each cost
        // their own pair of lookups.
        EXPECT_LE(words.lookups, 2) << text;
    }
}

TEST(RecognizerMarkersTest, APartialTextHidesWhatMayStillChange) {
    Words words{{"будет"}};
    struct Case {
        std::string text, partial, final;
    };
    // A partial text holds back an end that later input could change: an opened marker may still
    // close, and a gap after «буд» waits for the rest of its word. In «a < b» the space rules a
    // marker out, so all is shown. The final «буде» gets «е» because neither «буд» nor «будё» is
    // in the list.
    for (const auto& [text, partial, final] : {
             Case{"привет <un", "привет ", "привет <un"},
             Case{"2<3", "2", "2<3"},
             Case{"скоро буд<unk>", "скоро буд", "скоро буде"},
             Case{"a <s", "a ", "a <s"},
             Case{"a < b", "a < b", "a < b"},
         }) {
        EXPECT_EQ(RecognizerMarkers::clean(text, false, std::nullopt, words.test()), partial) << text;
        EXPECT_EQ(RecognizerMarkers::clean(text, true, std::nullopt, words.test()), final) << text;
    }
}

TEST(RecognizerMarkersTest, TimedWordsAreCleanedInTurnAndEmptyOnesDropped) {
    Words words{{"ёж"}};
    // «Привет.» ends a sentence, so the next word starts with a capital «Ё». The emptied word
    // takes its time range with it; the others keep theirs.
    auto cleaned = RecognizerMarkers::cleanWords({{"<s>", 0, 10}, {"Привет.", 10, 20}, {"<unk>ж", 20, 30}},
                                                 words.test());
    EXPECT_THAT(cleaned,
                ElementsAre(NativeASRStretchWord{"Привет.", 10, 20}, NativeASRStretchWord{"Ёж", 20, 30}));

    cleaned = RecognizerMarkers::cleanWords({{"ну", 0, 1}, {"<pad>", 1, 2}, {"<unk>ж", 2, 3}}, words.test());
    EXPECT_THAT(cleaned, ElementsAre(NativeASRStretchWord{"ну", 0, 1}, NativeASRStretchWord{"ёж", 2, 3}))
        << "the dropped word leaves the previous character at «у»";
}

TEST(RecognizerMarkersTest, ControlCharactersGoBeforeTheMarkersAreRead) {
    Words words;
    // Just the escape character and the direction override go; «[2J» is printable and stays.
    EXPECT_EQ(RecognizerMarkers::clean("\u001b[2Jhello\u202E", true, std::nullopt, words.test()), "[2Jhello");
    EXPECT_EQ(RecognizerMarkers::clean("<s>\u200F hi", true, std::nullopt, words.test()), "hi")
        << "the mark between the marker and the space no longer keeps the space";
    EXPECT_EQ(RecognizerMarkers::clean("hi <un\u0007", false, std::nullopt, words.test()), "hi ");
    // The length of the last word is given because a plain literal would end at the zero byte.
    EXPECT_THAT(RecognizerMarkers::cleanWords({{"a", 0, 1}, {"\u001b", 1, 2}, {std::string("b\0", 2), 2, 3}},
                                              words.test()),
                ElementsAre(NativeASRStretchWord{"a", 0, 1}, NativeASRStretchWord{"b", 2, 3}));
}

TEST(RecognizerMarkersTest, TheTokeniserMakesOneUnitPerCharacterOrMarker) {
    using Unit = RecognizerMarkers::Unit;
    // Markers carry no text, and the third field is true for «unk» alone. In the input below, «é»
    // takes two bytes in UTF-8 but makes one unit, and a marker left unclosed falls apart into its
    // characters.
    const Unit marker{Unit::Kind::marker, {}, false};
    const Unit unk{Unit::Kind::marker, {}, true};
    auto character = [](std::string c) { return Unit{Unit::Kind::character, std::move(c)}; };
    EXPECT_THAT(RecognizerMarkers::units("é<unk><|x|></s>"),
                ElementsAre(character("é"), unk, marker, marker));
    EXPECT_THAT(RecognizerMarkers::units("<unk"),
                ElementsAre(character("<"), character("u"), character("n"), character("k")));
}

} // namespace
} // namespace marlet::testing
