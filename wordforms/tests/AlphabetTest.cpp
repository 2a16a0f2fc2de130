/*
 * Pins down how letters become one-byte codes and back, and how an alphabet is read from text.
 * Codes are handed out from 33 in the order the letters appear, so the order of an alphabet is
 * also the byte order of its keys. Words are encoded and decoded here without naming an alphabet,
 * which uses the default one.
 */
#include "wordforms/Alphabet.hpp"

#include <gtest/gtest.h>
#include <string>

namespace marlet::fst::enc {
namespace {

std::string codes(std::initializer_list<int> bytes) {
    std::string key;
    for (int b : bytes) {
        key.push_back(static_cast<char>(b));
    }
    return key;
}

TEST(AlphabetTest, DefaultAlphabetIsRussianWithYoLast) {
    Alphabet alphabet;
    ASSERT_EQ(alphabet.size(), 33u);
    EXPECT_EQ(alphabet.code(U'а'), 33);
    EXPECT_EQ(alphabet.code(U'е'), 38);
    EXPECT_EQ(alphabet.code(U'о'), 47);
    EXPECT_EQ(alphabet.code(U'я'), 64);
    // Last of the 33 letters (33 + 32), not next to е at 38, so keys with ё sort after those with
    // я.
    EXPECT_EQ(alphabet.code(U'ё'), 65);
    EXPECT_EQ(alphabet.code(U'Я'), std::nullopt) << "code() does not fold case";
    EXPECT_EQ(alphabet.code(U'a'), std::nullopt);
    EXPECT_EQ(alphabet.toText().substr(0, 9), "а\nб\nв\n");
}

TEST(AlphabetTest, EncodingFoldsCaseButKeepsYoApart) {
    EXPECT_EQ(encode("привет"), codes({48, 49, 41, 35, 38, 51}));
    EXPECT_EQ(encode("ПРИВЕТ"), encode("привет"));
    EXPECT_EQ(encode("Привет"), encode("привет"));
    EXPECT_EQ(encode("ЕЩЁ"), encode("ещё"));
    EXPECT_NE(encode("еще"), encode("ещё"));
    EXPECT_EQ(encode("ё"), codes({65}));
}

TEST(AlphabetTest, WordsOutsideTheAlphabetDoNotEncode) {
    // Besides foreign characters, the list has a two-byte letter cut after its first byte and a
    // byte that UTF-8 never uses.
    for (std::string word : {"", "что-то", "abc", "привет1", "при вет", "приvет", "\xD0", "пр\xFFивет"}) {
        EXPECT_EQ(encode(word), std::nullopt) << word;
    }
}

TEST(AlphabetTest, DecodingSkipsBytesThatAreNoCode) {
    EXPECT_EQ(decode(codes({33, 10, 64})), "ая");
    // 32 and 66 lie just outside the codes 33 to 65, so both ends of the range are tried.
    EXPECT_EQ(decode(codes({32, 66, 200, 65})), "ё");
    Alphabet alphabet;
    std::string all = alphabet.toText();
    std::erase(all, '\n');
    EXPECT_EQ(decode(encode(all).value()), all);
}

TEST(AlphabetTest, ParseTakesFirstCharactersOfLinesFirstAppearanceWins) {
    // The empty line takes no code and the second а keeps its first one, which leaves two letters.
    auto parsed = Alphabet::parse("а\r\nб\n\nа\n");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->size(), 2u);
    EXPECT_EQ(parsed->code(U'а'), 33);
    EXPECT_EQ(parsed->code(U'б'), 34);

    auto rest = Alphabet::parse("éclair\n ignored\nz");
    ASSERT_TRUE(rest);
    EXPECT_EQ(rest->toText(), "é\n \nz\n") << "no trimming; the rest of a line is ignored";
    EXPECT_EQ(Alphabet::parse(rest->toText())->toText(), rest->toText());
    EXPECT_EQ(Alphabet::parse("\r")->code(U'\r'), 33)
        << "a carriage return ends a line only before a line feed";
}

TEST(AlphabetTest, ParseRefusesEmptyOverfullAndMalformedText) {
    std::string letters94;
    for (char32_t c = 0x100; c < 0x100 + 94; ++c) {
        // Spells the letter as two UTF-8 bytes: 0x100 becomes C4 80.
        letters94 +=
            std::string(1, static_cast<char>(0xC0 | (c >> 6))) + static_cast<char>(0x80 | (c & 0x3F)) + "\n";
    }
    ASSERT_TRUE(Alphabet::parse(letters94));
    // The 94th letter gets 33 + 93 = 126, the highest code; one more distinct letter is refused.
    EXPECT_EQ(Alphabet::parse(letters94)->code(0x100 + 93), 126);
    EXPECT_FALSE(Alphabet::parse(letters94 + "ω\n"));
    EXPECT_TRUE(Alphabet::parse(letters94 + "Ā\n")) << "a repeated letter does not count";
    EXPECT_FALSE(Alphabet::parse(""));
    EXPECT_FALSE(Alphabet::parse("\n\r\n\n"));
    EXPECT_FALSE(Alphabet::parse("а\n\xFF\n"));
}

} // namespace
} // namespace marlet::fst::enc
