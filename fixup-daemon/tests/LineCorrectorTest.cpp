/*
 * Checks how a body of text is corrected line by line: blank ends are split off, the remaining
 * texts are tokenized and sent to the engine as one batch, and the results are put back between
 * the same blanks. The first test covers the splitting alone. The others run a LineCorrector with
 * a real tokenizer file and a small token table in place of a model. A recording wrapper around
 * that table shows what the engine was asked, and can be told to fail or to answer nothing.
 */
#include "fixup-daemon/src/LineCorrector.hpp"

#include "fixup-daemon/fredtok/fredtok.h"
#include "fixup-daemon/src/TokenTableEngine.hpp"
#include "tests/support/TokenizerFixture.hpp"
#include "tests/support/TempHome.hpp"

#include <gtest/gtest.h>

namespace marlet::testing {
namespace {

using Json = nlohmann::json;

TEST(TrimUnicodeWhitespaceTest, SplitsALineIntoItsBlankEndsAndItsText) {
    struct Case {
        std::string line;
        std::string leading;
        std::string text;
        std::string trailing;
    };
    // The separators 0x1C and 0x1F count as blanks, the zero-width space U+200B does not. A line
    // of blanks alone goes wholly into the leading part, leaving text and trailing empty.
    const Case cases[] = {
        {"  текст \t", "  ", "текст", " \t"},
        {"текст\r", "", "текст", "\r"},
        {"\x1F"
         "абв\x1C",
         "\x1F", "абв", "\x1C"},
        {"\u3000\u00A0a\u2028", "\u3000\u00A0", "a", "\u2028"},
        {" \t\u3000", " \t\u3000", "", ""},
        {"\u200Bтекст\u200B", "", "\u200Bтекст\u200B", ""},
        // A stray continuation byte and a cut-off sequence are characters of their own, not blanks.
        {"\x80 a \xC2", "", "\x80 a \xC2", ""},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        const TrimmedLine trimmed = trimUnicodeWhitespace(c.line);
        EXPECT_EQ(trimmed.leading, c.leading) << c.line;
        EXPECT_EQ(trimmed.text, c.text) << c.line;
        EXPECT_EQ(trimmed.trailing, c.trailing) << c.line;
    }
}

// The stand-in engine, recording what it was asked.
class RecordingEngine final : public TranslationEngine {
public:
    // The two vectors are kept by reference, so they must outlive the engine. They belong to the
    // fixture, which can still read them after the engine has been moved into the corrector.
    RecordingEngine(const Json& config, std::vector<TokenBatch>& batches,
                    std::vector<TranslationOptions>& options)
        : engine_(config), batches_(batches), options_(options) {}
    std::expected<TokenBatch, std::string> translateBatch(const TokenBatch& batch,
                                                          const TranslationOptions& options) override {
        // Recording comes before the failure checks, so an empty list proves that the engine was
        // not called at all.
        batches_.push_back(batch);
        options_.push_back(options);
        if (failure) {
            return std::unexpected(*failure);
        }
        // This is a success that carries no results, which the corrector has to tell apart from a
        // reported failure.
        if (dropResults) {
            return TokenBatch{};
        }
        return engine_.translateBatch(batch, options);
    }
    std::optional<std::string> failure;
    bool dropResults = false;

private:
    TokenTableEngine engine_;
    std::vector<TokenBatch>& batches_;
    std::vector<TranslationOptions>& options_;
};

class LineCorrectorTest : public ::testing::Test {
protected:
    LineCorrectorTest() {
        const auto s = TokenizerFixture::spell;
        const auto path = home.path() / "tokenizer.json";
        TokenizerFixture::write(
            path, TokenizerFixture::byteLevelBpe({"привет", " как", " дела", "мир", "Привет", "Мир"}).dump());
        tokenizer = fredtok_new(path.c_str());
        // A token maps to the list of tokens that replaces it, and one without an entry passes
        // through unchanged. So "привет", " как", " дела" becomes "Привет", " как", " дела", "?".
        const Json config = {
            {"engine", "token-table"},
            {"eos_token", "</s>"},
            {"token_table",
             {{s("привет"), {s("Привет")}}, {s(" дела"), {s(" дела"), "?"}}, {s("мир"), {s("Мир"), "!"}}}}};
        auto owned = std::make_unique<RecordingEngine>(config, batches, options);
        // The plain pointer is taken before ownership moves to the corrector. It lets a test
        // switch failures on later and is good only while the corrector lives.
        engine = owned.get();
        corrector = std::make_unique<LineCorrector>(tokenizer, std::move(owned));
    }
    ~LineCorrectorTest() override { fredtok_free(tokenizer); }

    TempHome home;
    ::fredtok* tokenizer = nullptr;
    // Both lists are declared before the corrector, so they are destroyed after it and after the
    // engine that refers to them.
    std::vector<TokenBatch> batches;
    std::vector<TranslationOptions> options;
    RecordingEngine* engine = nullptr;
    std::unique_ptr<LineCorrector> corrector;
};

TEST_F(LineCorrectorTest, CorrectsTheTextOfEveryLineInOneBatchAndKeepsEverythingAroundIt) {
    const auto corrected = corrector->correctLines("  привет как дела \t\r\n\n\u3000 \nмир\n");
    ASSERT_TRUE(corrected);
    EXPECT_EQ(*corrected, "  Привет как дела? \t\r\n\n\u3000 \nМир!\n");
    ASSERT_EQ(batches.size(), 1U);
    // Splitting at the newlines gives five lines, but only the first and the fourth have text. The
    // empty and blank ones are left out of the batch and return unchanged.
    EXPECT_EQ(batches[0].size(), 2U);
    // The longest line has four tokens with its end token: floor(1.5 × 4) + 8.
    EXPECT_EQ(options[0].maxDecodingLength, 14U);
    EXPECT_EQ(options[0].beamSize, 1U);
    EXPECT_EQ(options[0].maxInputLength, 1024U);
}

TEST_F(LineCorrectorTest, BodiesWithoutTextNeverReachTheModel) {
    for (const std::string body : {"", "\n", " \t\n\u3000\n\r"}) {
        // The body must come back byte for byte as a success, including its newlines and the lone
        // carriage return.
        EXPECT_EQ(corrector->correctLines(body), body);
    }
    EXPECT_TRUE(batches.empty());
}

TEST_F(LineCorrectorTest, TheFirstFailureFailsTheWholeBody) {
    // The NUL would cut the line short on its way into the tokenizer.
    EXPECT_EQ(corrector->correctLines(std::string("привет\nмир\0мир", 26)),
              std::unexpected(std::string("токенизатор не разобрал строку")));
    // The first line was fine, yet nothing was sent: every line has to pass the tokenizer before
    // the engine is called.
    EXPECT_TRUE(batches.empty());

    engine->failure = "unusable input";
    EXPECT_EQ(corrector->correctLines("привет"), std::unexpected(std::string("unusable input")));
    // The failure must be cleared first, because the engine checks it before dropResults.
    engine->failure.reset();
    engine->dropResults = true;
    EXPECT_EQ(corrector->correctLines("привет"), std::unexpected(std::string("This result is empty")));
}

} // namespace
} // namespace marlet::testing
