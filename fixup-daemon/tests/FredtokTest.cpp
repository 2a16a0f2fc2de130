/*
 * Drives the tokenizer through its C interface and compares whole strings. A test builds a
 * tokenizer description as JSON, writes it to a temporary home, loads it into a handle, then
 * encodes or decodes with that handle. Token lists cross the interface as one string with \x1F
 * between tokens, and a null result means refusal. Handles and returned strings belong to the
 * caller and go back through the library's own free functions.
 */
#include "fixup-daemon/fredtok/fredtok.h"

#include "tests/support/TempHome.hpp"
#include "tests/support/TokenizerFixture.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <regex.h>
#include <sys/stat.h>

namespace marlet::testing {
namespace {

using Json = nlohmann::json;

// unique_ptr does not call this for null, so a refused load is simply an empty Handle that tests
// as false.
struct HandleDeleter {
    void operator()(::fredtok* handle) const { fredtok_free(handle); }
};
using Handle = std::unique_ptr<::fredtok, HandleDeleter>;

// Takes ownership of a returned string: it is copied before it is released, and null becomes
// nullopt so that a refusal stays distinct from an empty result.
std::optional<std::string> take(char* text) {
    if (!text) {
        return std::nullopt;
    }
    std::string copy(text);
    fredtok_string_free(text);
    return copy;
}

// {"a", "", "b"} becomes a, two separators, b, so an empty token in the middle survives. An empty
// list and a list of one empty token both give an empty string.
std::string joinTokens(const std::vector<std::string>& tokens) {
    std::string joined;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        joined += (i > 0 ? "\x1F" : "") + tokens[i];
    }
    return joined;
}

// A word after a space carries that space in its token, so " мир" and "мир" are separate entries:
// the second is needed where the word follows a special token directly.
const std::vector<std::string> kWords = {"привет", " как", " дела", " мир", "мир", ",", " hello", " world"};

class FredtokTest : public ::testing::Test {
protected:
    Handle load(const Json& json) { return loadText(json.dump()); }
    // Loads within one test share a path, so a test that holds two handles relies on fredtok_new
    // having finished with the file before it returns.
    Handle loadText(const std::string& text) {
        const auto path = home.path() / "tokenizer.json";
        TokenizerFixture::write(path, text);
        return Handle(fredtok_new(path.c_str()));
    }
    // The text goes over as a C string, so anything after an embedded zero byte would not reach
    // the tokenizer.
    static std::optional<std::string> encode(const Handle& handle, const std::string& text) {
        return take(fredtok_encode(handle.get(), text.c_str()));
    }
    static std::optional<std::string> decode(const Handle& handle, const std::string& tokens) {
        return take(fredtok_decode(handle.get(), tokens.c_str()));
    }

    TempHome home;
};

TEST_F(FredtokTest, ByteLevelEncodingSpellsMergedWordsAndEndsTheSequence) {
    const Handle handle = load(TokenizerFixture::byteLevelBpe(kWords));
    ASSERT_TRUE(handle);
    const auto s = TokenizerFixture::spell;
    EXPECT_EQ(encode(handle, "привет, мир"), joinTokens({s("привет"), ",", s(" мир"), "</s>"}));
    // A word without merges of its own stays in byte tokens, merged only as far as other words go:
    // " ж" shares the space and its first byte with " мир".
    EXPECT_EQ(encode(handle, "ab ж"), joinTokens({"a", "b", s(" \xD0"), s("\xB6"), "</s>"}));
    // The end token is added even when there is no text to encode.
    EXPECT_EQ(encode(handle, ""), "</s>");
}

TEST_F(FredtokTest, EncodeThenDecodeGivesTheTextBack) {
    const Handle byteLevel = load(TokenizerFixture::byteLevelBpe(kWords));
    const Handle unigram =
        load(TokenizerFixture::metaspaceUnigram({"▁привет", "▁мир", "▁как", "▁дела", ","}));
    ASSERT_TRUE(byteLevel && unigram);
    // The samples mix words inside and outside the vocabularies, a double space, a tab, a
    // four-byte emoji, a no-break space and a leading space, which are the places where a round
    // trip could lose bytes.
    for (const std::string text : {"привет, мир", "Привет как дела?", "hello  world\t😀", "ёлка 2024 — новая",
                                   "a\u00A0b", " ведущий пробел"}) {
        for (const Handle* handle : {&byteLevel, &unigram}) {
            const auto tokens = encode(*handle, text);
            ASSERT_TRUE(tokens) << text;
            // The unigram form marks a word start with ▁ and drops the first one on decoding, so "
            // ведущий пробел" returns without its leading space. The byte-level form keeps it.
            const std::string expected = handle == &unigram && text[0] == ' ' ? text.substr(1) : text;
            EXPECT_EQ(decode(*handle, *tokens), expected) << text;
        }
    }
}

TEST_F(FredtokTest, UnknownPiecesDecodeAsUnk) {
    const Handle byteLevel = load(TokenizerFixture::byteLevelBpe(kWords));
    const Handle unigram = load(TokenizerFixture::metaspaceUnigram({"▁привет", "▁мир"}));
    ASSERT_TRUE(byteLevel && unigram);
    const auto s = TokenizerFixture::spell;
    // "<unk>" is special in the byte-level file, so it is dropped; the unigram file keeps it.
    EXPECT_EQ(decode(byteLevel, joinTokens({s("привет"), "нет такого", s(" мир")})), "привет мир");
    // The unknown piece is replaced whole, its ▁ included, which is why no space stands before
    // <unk> in the result.
    EXPECT_EQ(decode(unigram, joinTokens({"▁привет", "▁нет-такого", "▁мир"})), "привет<unk> мир");
    // Empty pieces are pieces too.
    EXPECT_EQ(decode(unigram, joinTokens({"▁привет", "", "▁мир"})), "привет<unk> мир");
}

TEST_F(FredtokTest, SpecialTokensStayWholeAndAreSkippedOnDecode) {
    const Handle handle = load(TokenizerFixture::byteLevelBpe(kWords));
    ASSERT_TRUE(handle);
    const auto s = TokenizerFixture::spell;
    // The special token is cut out of the text before the words are merged. The </s> in the middle
    // comes from the text, the last one is appended by the tokenizer.
    EXPECT_EQ(encode(handle, "привет</s>мир"), joinTokens({s("привет"), "</s>", s("мир"), "</s>"}));
    EXPECT_EQ(decode(handle, joinTokens({"<pad>", s("привет"), "</s>", s(" мир"), "</s>"})), "привет мир");
    EXPECT_EQ(decode(handle, ""), "");
}

TEST_F(FredtokTest, ByteFallbackSpellsUnknownCharactersInBytes) {
    const Handle handle = load(TokenizerFixture::metaspaceUnigram({"▁привет", "▁мир"}));
    ASSERT_TRUE(handle);
    // The space has become ▁, bytes E2 96 81, and ж is D0 B6. Neither is in the vocabulary here,
    // so the two characters come out as five byte tokens.
    EXPECT_EQ(encode(handle, "привет ж"),
              joinTokens({"▁привет", "<0xE2>", "<0x96>", "<0x81>", "<0xD0>", "<0xB6>", "</s>"}));
    // The byte tokens must be joined into characters before ▁ is turned into a space; in the other
    // order the spelled ▁ would stay in the text.
    EXPECT_EQ(decode(handle, joinTokens({"▁привет", "<0xE2>", "<0x96>", "<0x81>", "<0xD0>", "<0xB6>"})),
              "привет ж");
    // Bytes that do not form UTF-8 decode as one replacement character each.
    EXPECT_EQ(decode(handle, joinTokens({"▁мир", "<0xD0>", "<0xD0>"})), "мир\uFFFD\uFFFD");
    // A long list decodes whole, every word and spelled character in its place.
    std::vector<std::string> tokens;
    std::string expected;
    // A round adds six tokens, 120,000 in all. The word gives " мир", the next two bytes ж and the
    // last three a space, so neighbouring rounds meet in a double space.
    for (int i = 0; i < 20'000; ++i) {
        tokens.insert(tokens.end(), {"▁мир", "<0xD0>", "<0xB6>", "<0xE2>", "<0x96>", "<0x81>"});
        expected += " мирж ";
    }
    // The ▁ that opens the list yields no space, hence the expected text without its first
    // character.
    EXPECT_EQ(decode(handle, joinTokens(tokens)), expected.substr(1));
}

TEST_F(FredtokTest, TruncationKeepsRoomForTheEndTokenAndPaddingFills) {
    const auto s = TokenizerFixture::spell;
    const std::string text = "привет как дела мир";
    // A null truncation or padding leaves that feature off, so the cases test one at a time.
    struct Case {
        Json truncation;
        Json padding;
        std::vector<std::string> expected;
    };
    // The text makes four word tokens and an end token, five in all. A maximum of 3 leaves two
    // places for words: "Right" cuts the tail and keeps the first two, "Left" keeps the last two.
    // A fixed length of 7 adds two pads, and rounding 5 up to a multiple of 4 gives 8, so three
    // pads go in front.
    const Case cases[] = {
        {{{"max_length", 3}, {"direction", "Right"}, {"strategy", "LongestFirst"}, {"stride", 0}},
         nullptr,
         {s("привет"), s(" как"), "</s>"}},
        {{{"max_length", 3}, {"direction", "Left"}, {"strategy", "LongestFirst"}, {"stride", 0}},
         nullptr,
         {s(" дела"), s(" мир"), "</s>"}},
        {nullptr,
         {{"strategy", {{"Fixed", 7}}}, {"direction", "Right"}, {"pad_token", "<pad>"}, {"pad_id", 2}},
         {s("привет"), s(" как"), s(" дела"), s(" мир"), "</s>", "<pad>", "<pad>"}},
        {nullptr,
         {{"strategy", "BatchLongest"},
          {"direction", "Left"},
          {"pad_to_multiple_of", 4},
          {"pad_token", "<pad>"}},
         {"<pad>", "<pad>", "<pad>", s("привет"), s(" как"), s(" дела"), s(" мир"), "</s>"}},
    };
    for (const Case& c : cases) {
        Json json = TokenizerFixture::byteLevelBpe(kWords);
        json["truncation"] = c.truncation;
        json["padding"] = c.padding;
        const Handle handle = load(json);
        ASSERT_TRUE(handle);
        EXPECT_EQ(encode(handle, text), joinTokens(c.expected)) << c.truncation << c.padding;
    }
    // A maximum of zero has no room even for the end token, so the answer is null and not an empty
    // list. A null handle would encode to null as well, so this does not tell whether loading or
    // encoding refuses.
    Json tooShort = TokenizerFixture::byteLevelBpe(kWords);
    tooShort["truncation"] = {{"max_length", 0}};
    EXPECT_EQ(encode(load(tooShort), text), std::nullopt);
}

TEST_F(FredtokTest, ComponentsChangeTheTokensAsTheFileSays) {
    // "12" is a vocabulary entry on purpose: without the digit split it would merge into one
    // token, so seeing "1" and "2" proves that the split ran first.
    Json json = TokenizerFixture::byteLevelBpe({"abc", " abc", "12"});
    json["normalizer"] = {{"type", "Sequence"},
                          {"normalizers", {{{"type", "NFKC"}}, {{"type", "Lowercase"}}}}};
    // The fixture's own pre-tokenizer is copied into the new sequence before the assignment
    // replaces it, so the byte-level step still runs, after the split.
    json["pre_tokenizer"] = {
        {"type", "Sequence"},
        {"pretokenizers",
         {{{"type", "Split"}, {"pattern", {{"Regex", "\\d"}}}, {"behavior", "Isolated"}, {"invert", false}},
          json["pre_tokenizer"]}}};
    const Handle handle = load(json);
    ASSERT_TRUE(handle);
    const auto s = TokenizerFixture::spell;
    // Full-width letters fold to "ABC" and then to "abc"; digits are split one by one before merging.
    EXPECT_EQ(encode(handle, "ＡＢＣ 12"), joinTokens({"abc", s(" "), "1", "2", "</s>"}));
    // Lower-casing goes character by character: a word-final capital sigma becomes σ, not ς.
    EXPECT_EQ(encode(handle, "ΟΔΟΣ ΤΗΣ"), encode(handle, "οδοσ τησ"));
    // This capital lower-cases to two code points, i and a combining dot, so the normalizer must
    // allow a character to grow.
    EXPECT_EQ(encode(handle, "İ"), encode(handle, "i\u0307"));
}

TEST_F(FredtokTest, LoadingRefusesWhatItCannotReadFaithfully) {
    // Replaces the value at a JSON pointer, or adds it if absent, in an otherwise valid file, so
    // that a refusal can be traced to that one change.
    auto with = [](const char* pointer, Json value) {
        Json json = TokenizerFixture::byteLevelBpe(kWords);
        json[Json::json_pointer(pointer)] = std::move(value);
        return json.dump();
    };
    // A member written by hand in place of the fixture's: the JSON library would itself recurse to
    // write a deeply nested value.
    auto withText = [](const std::string& key, const std::string& text) {
        Json json = TokenizerFixture::byteLevelBpe(kWords);
        json.erase(key);
        std::string file = json.dump();
        // The last brace closes the top-level object, so the new member lands at its end. The old
        // member was erased first to avoid a duplicate key.
        return file.insert(file.rfind('}'), ", \"" + key + "\": " + text);
    };
    // Depth 2 gives a Sequence holding a Sequence holding Lowercase; the text is built in loops,
    // so the test itself does not recurse.
    auto nestedSequence = [&](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i) {
            text += "{\"type\": \"Sequence\", \"normalizers\": [";
        }
        text += "{\"type\": \"Lowercase\"}";
        for (int i = 0; i < depth; ++i) {
            text += "]}";
        }
        return withText("normalizer", text);
    };
    // The unknown token has to go from the added tokens, the vocabulary and the model's setting,
    // or one of them could still supply it. Erasing index 0 relies on the fixture listing it
    // first.
    Json noUnk = TokenizerFixture::byteLevelBpe(kWords);
    noUnk["added_tokens"].erase(0);
    noUnk["model"]["vocab"].erase("<unk>");
    noUnk["model"]["unk_token"] = nullptr;
    // Cases hold finished file text and not JSON values, so that input which is not JSON at all
    // can sit in the same table.
    const std::pair<const char*, std::string> cases[] = {
        {"no <unk> anywhere", noUnk.dump()},
        {"unknown normalizer", with("/normalizer", {{"type", "Precompiled"}})},
        {"unknown pre-tokenizer", with("/pre_tokenizer", {{"type", "UnicodeScripts"}})},
        {"unknown model", with("/model/type", "WordPiece")},
        {"unknown decoder", with("/decoder", {{"type", "CTC"}})},
        {"unknown post-processor", with("/post_processor", {{"type", "Whatever"}})},
        {"merge outside the vocabulary", with("/model/merges/0", {"zz", "qq"})},
        {"template without its special token", with("/post_processor/special_tokens", Json::object())},
        {"bad regular expression",
         with("/pre_tokenizer",
              {{"type", "Split"}, {"pattern", {{"Regex", "("}}}, {"behavior", "Isolated"}})},
        {"an id that is not a whole number", with("/added_tokens/0/id", 2.0e72)},
        {"a negative id", with("/model/vocab/a", -1)},
        {"text after the document", TokenizerFixture::byteLevelBpe(kWords).dump() + " x"},
        {"not UTF-8", "{\"model\": \"\xFF\"}"},
        {"not JSON", "tokenizer"},
        {"components nested 20,000 deep", nestedSequence(20'000)},
        // Every encode would build a sequence of this length.
        {"an absurd fixed padding", with("/padding", {{"strategy", {{"Fixed", 100'000'000}}}})},
        {"an absurd padding multiple",
         with("/padding", {{"strategy", "BatchLongest"}, {"pad_to_multiple_of", 100'000'000}})},
        {"an absurd truncation length", with("/truncation", {{"max_length", 100'000'000}})},
        {"a value nested 20,000 deep", withText("truncation", "{\"max_length\": " + std::string(20'000, '[') +
                                                                  std::string(20'000, ']') + "}")},
    };
    for (const auto& [what, text] : cases) {
        EXPECT_FALSE(loadText(text)) << what;
    }
    // These two loads must succeed: they show that the refusals above come from the stray text and
    // the excessive depth, not from trailing characters or nesting as such.
    EXPECT_TRUE(loadText(TokenizerFixture::byteLevelBpe(kWords).dump() + " \n\t")) << "whitespace after it";
    EXPECT_TRUE(loadText(nestedSequence(8))) << "components nested 8 deep";
    EXPECT_EQ(fredtok_new(nullptr), nullptr);
    EXPECT_EQ(fredtok_new((home.path() / "missing.json").c_str()), nullptr);
    // Only a regular file is read: a pipe would wait for a writer for good.
    const auto pipe = home.path() / "pipe.json";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(fredtok_new(pipe.c_str()), nullptr);
    EXPECT_EQ(fredtok_new(home.path().c_str()), nullptr);
    EXPECT_EQ(fredtok_new("\xFF/tokenizer.json"), nullptr);
}

TEST_F(FredtokTest, EncodeAndDecodeRefuseWhatCannotCrossTheInterface) {
    Json json = TokenizerFixture::byteLevelBpe(kWords);
    // A token that holds the separator would arrive as two tokens on the other side.
    json["added_tokens"].push_back(TokenizerFixture::addedToken(99,
                                                                "a\x1F"
                                                                "b",
                                                                false));
    // The literal is split because a hex escape swallows all hex digits that follow, and b is one
    // of them.
    json["model"]["vocab"]["a\x1F"
                           "b"] = 99;
    const Handle handle = load(json);
    ASSERT_TRUE(handle);
    EXPECT_EQ(encode(handle, "x a\x1F"
                             "b"),
              std::nullopt);
    // The refusal concerns one call: the same handle goes on encoding text without that token.
    EXPECT_TRUE(encode(handle, "x a b"));
    // C0 AF is an overlong spelling of a slash, which UTF-8 forbids.
    EXPECT_EQ(encode(handle, "\xC0\xAF"), std::nullopt);
    // ED A0 80 would be the surrogate U+D800, which is not valid UTF-8 either.
    EXPECT_EQ(decode(handle, "\xED\xA0\x80"), std::nullopt);
    EXPECT_EQ(fredtok_encode(nullptr, "text"), nullptr);
    EXPECT_EQ(fredtok_encode(handle.get(), nullptr), nullptr);
    EXPECT_EQ(fredtok_decode(nullptr, ""), nullptr);
    // Freeing null must do nothing; the check is that these two calls return.
    fredtok_free(nullptr);
    fredtok_string_free(nullptr);
}

// Oniguruma, which the tokenizer links, exports regcomp and regexec too; a program with the tokenizer
// must still get the C library's extended expressions, or GoogleTest's regex matchers misread theirs.
TEST(FredtokLinkTest, TheCLibraryKeepsItsPosixRegularExpressions) {
    regex_t compiled;
    // In an extended expression + means repetition, so "aaab" matches and the literal "a+b" does
    // not. Read as a basic expression the pattern would give the opposite answers, which is how
    // the two checks tell the syntaxes apart.
    ASSERT_EQ(regcomp(&compiled, "^a+b$", REG_EXTENDED | REG_NOSUB), 0);
    EXPECT_EQ(regexec(&compiled, "aaab", 0, nullptr, 0), 0);
    EXPECT_NE(regexec(&compiled, "a+b", 0, nullptr, 0), 0);
    regfree(&compiled);
}

} // namespace
} // namespace marlet::testing
