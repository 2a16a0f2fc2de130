/*
 * Pins down the text of a transcription request and the choice of the server address it goes to.
 * The request tests pass literal input straight to WhisperRequest helpers and compare the results,
 * so they need no server. The address tests depend on shared state instead: the environment, where
 * MARLET_SERVER is looked up, and the shared ServerManager. The override case therefore has its
 * own fixture, which sets the variable before the test body runs.
 */
#include "recognition/WhisperRequest.hpp"

#include "recognition/ServerManager.hpp"
#include "recognition/WhisperEndpoint.hpp"
#include "tests/support/AppTest.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

using ::testing::ElementsAre;
using namespace std::string_literals;
using WhisperRequestTest = testing::AppTest;

TEST_F(WhisperRequestTest, TheBodyHasTheFilePartFirstAndFieldsAsTheyAre) {
    // The s suffix on both literals matters: the audio holds a zero byte, and a plain char pointer
    // would end the string there, so the test could not tell whether the bytes after it reach the
    // body.
    EXPECT_EQ(WhisperRequest::multipartBody("B", "rec.wav", "RIFF\0x"s, {}),
              "--B\r\nContent-Disposition: form-data; name=\"file\"; filename=\"rec.wav\"\r\n"
              "Content-Type: audio/wav\r\n\r\nRIFF\0x\r\n--B--\r\n"s);
    // Field values are not escaped. The prompt holds a line break followed by the delimiter --B
    // and comes out unchanged, so the parts stay distinct only while the boundary does not occur
    // in the content.
    EXPECT_EQ(WhisperRequest::multipartBody("B", "p.wav", "A", {{"prompt", "a\r\n--B"}, {"language", "ru"}}),
              "--B\r\nContent-Disposition: form-data; name=\"file\"; filename=\"p.wav\"\r\n"
              "Content-Type: audio/wav\r\n\r\nA\r\n"
              "--B\r\nContent-Disposition: form-data; name=\"prompt\"\r\n\r\na\r\n--B\r\n"
              "--B\r\nContent-Disposition: form-data; name=\"language\"\r\n\r\nru\r\n--B--\r\n");
    EXPECT_THAT(WhisperRequest::boundary("Boundary-warmup-"),
                ::testing::MatchesRegex(
                    "Boundary-warmup-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}"));
}

TEST_F(WhisperRequestTest, TermsAreCutAtCommasAndEveryLineBreak) {
    // Blank pieces, such as the one between a comma and the next line break, are dropped instead
    // of becoming empty terms.
    EXPECT_THAT(WhisperRequest::splitTerms(" Marlet ,\n\n  Torvane\r\nWhisper ,  , "),
                ElementsAre("Marlet", "Torvane", "Whisper"));
    EXPECT_THAT(WhisperRequest::splitTerms("a\u2028b\u0085c\vd\fe\u2029 f"),
                ElementsAre("a", "b", "c", "d", "e", "f"));
    EXPECT_TRUE(WhisperRequest::splitTerms(" , \n ").empty());
}

TEST_F(WhisperRequestTest, ThePromptFreeRetryKeepsTheOtherFieldsInOrder) {
    // Two fields go, prompt and carry_initial_prompt; the other four keep their relative order.
    EXPECT_EQ(WhisperRequest::fieldsWithoutPrompt({{"response_format", "verbose_json"},
                                                   {"temperature", "0"},
                                                   {"prompt", "Marlet."},
                                                   {"beam_size", "5"},
                                                   {"carry_initial_prompt", "true"},
                                                   {"language", "ru"}}),
              (WhisperRequest::Fields{{"response_format", "verbose_json"},
                                      {"temperature", "0"},
                                      {"beam_size", "5"},
                                      {"language", "ru"}}));
    struct Case {
        std::optional<std::string> marker;
        std::int64_t bytes;
        std::string cleaned, raw;
        bool failed, retry;
    };
    // The first row is the one that retries, and each later row changes a single input to block
    // it. The size limit is exclusive: 96,001 bytes retries, 96,000 does not. Raw text that
    // cleaning emptied, like " Thank you.", still counts as an answer.
    for (const auto& c : std::vector<Case>{{std::nullopt, 96'001, "", "", false, true},
                                           {std::nullopt, 96'000, "", "", false, false},
                                           {"fallback", 96'001, "", "", false, false},
                                           {std::nullopt, 96'001, "hi", "", false, false},
                                           {std::nullopt, 96'001, "", " Thank you.", false, false},
                                           {std::nullopt, 96'001, "", "", true, false}}) {
        EXPECT_EQ(WhisperRequest::shouldRetryEmptyAnswer(c.marker, c.bytes, c.cleaned, c.raw, c.failed),
                  c.retry)
            << c.bytes << " " << c.cleaned << c.raw << c.failed;
    }
}

TEST_F(WhisperRequestTest, TheServerOverrideIsLoopbackOnlyOutsideDeveloperBuilds) {
    struct Case {
        std::string value;
        int port;
        bool shipped; // taken by a shipped build
    };
    for (const auto& c : std::vector<Case>{{"http://127.0.0.1:9000/inference", 9000, true},
                                           {"http://localhost/inference", 8910, true},
                                           {"http://[::1]:9001/x", 9001, true},
                                           {"http://127.0.0.9:1/", 1, true},
                                           {"http://127.evil.example:9000/inference", 9000, false},
                                           {"https://transcribe.example.com:443/inference", 443, false},
                                           {"not a url", 8910, false}}) {
        EXPECT_EQ(serverOverridePort(c.value), c.port) << c.value;
        EXPECT_EQ(acceptsServerOverride(c.value, false), c.shipped) << c.value;
        EXPECT_TRUE(acceptsServerOverride(c.value, true)) << c.value;
    }
}

TEST_F(WhisperRequestTest, TheEndpointFollowsTheOverrideOrTheLaunchersPort) {
    EXPECT_FALSE(whisperServerOverridePort());
    EXPECT_EQ(localWhisperInferenceURL(), "http://127.0.0.1:0/inference");
}

// The variable is set in the constructor, after the AppTest base is built and before SetUp() and
// the test body, so lookups made there already see the override.
class WhisperOverrideTest : public testing::AppTest {
protected:
    WhisperOverrideTest() {
        platform::Environment::current().set("MARLET_SERVER", "http://127.0.0.1:9123/inference");
    }
};

TEST_F(WhisperOverrideTest, AnOverrideFixesTheLaunchersPort) {
    EXPECT_EQ(whisperServerOverridePort(), 9123);
    EXPECT_EQ(localWhisperInferenceURL(), "http://127.0.0.1:9123/inference");
    // The base URL keeps the override's host and port but drops its /inference path.
    EXPECT_EQ(localWhisperBaseURL(), "http://127.0.0.1:9123/");
    // The body starts no server, yet with an override in place the launcher reports that it is
    // running.
    EXPECT_TRUE(ServerManager::shared().launcher().isRunning());
}

} // namespace
} // namespace marlet
