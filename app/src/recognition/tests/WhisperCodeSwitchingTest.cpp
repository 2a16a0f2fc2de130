#include "recognition/WhisperCodeSwitching.hpp"

#include "tests/support/AppTest.hpp"

#include <gmock/gmock.h>

namespace marlet {
namespace {

namespace CS = WhisperCodeSwitching;
using WhisperCodeSwitchingTest = testing::AppTest;

std::string le32(std::uint32_t v) {
    return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
            static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
}

std::string le16(std::uint16_t v) {
    return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}

std::string chunk(std::string_view id, std::string_view body) {
    std::string out = std::string(id) + le32(static_cast<std::uint32_t>(body.size())) + std::string(body);
    return body.size() % 2 ? out + '\0' : out;
}

std::string fmt(std::uint16_t channels = 1, std::uint32_t rate = 16000) {
    return chunk("fmt ", le16(1) + le16(channels) + le32(rate) + le32(rate * 2 * channels) +
                             le16(2 * channels) + le16(16));
}

std::string riff(const std::string& chunks, int sizeSkew = 0) {
    return "RIFF" + le32(static_cast<std::uint32_t>(chunks.size() + 4 + sizeSkew)) + "WAVE" + chunks;
}

TEST_F(WhisperCodeSwitchingTest, OnlyAWellFormedCaptureFileGivesItsPCM) {
    const std::string pcm = "\x01\x02\x03\x04";
    struct Case {
        std::string name, wav;
        bool read;
    };
    for (const auto& c : std::vector<Case>{
             {"plain", riff(fmt() + chunk("data", pcm)), true},
             {"odd LIST with pad", riff(fmt() + chunk("LIST", "abcde") + chunk("data", pcm)), true},
             {"RIFF size one too large", riff(fmt() + chunk("LIST", "abcde") + chunk("data", pcm), 1), false},
             {"two data", riff(fmt() + chunk("data", pcm) + chunk("data", pcm)), false},
             {"data of 3 bytes", riff(fmt() + chunk("data", "abc")), false},
             {"stereo", riff(fmt(2) + chunk("data", pcm)), false},
             {"44.1 kHz", riff(fmt(1, 44100) + chunk("data", pcm)), false},
             {"data before fmt", riff(chunk("data", pcm) + fmt()), false},
             {"two fmt", riff(fmt() + fmt() + chunk("data", pcm)), false},
             {"no data", riff(fmt()), false},
             {"trailing bytes", riff(fmt() + chunk("data", pcm) + "xyz"), false},
             {"not RIFF", "RIFX" + riff(fmt() + chunk("data", pcm)).substr(4), false}}) {
        auto read = CS::pcmFromWAV(c.wav);
        EXPECT_EQ(read.has_value(), c.read) << c.name;
        if (read) {
            EXPECT_EQ(*read, pcm) << c.name;
        }
    }
}

TEST_F(WhisperCodeSwitchingTest, ACropIsWrittenOnlyFromItsOwnSource) {
    auto source = std::make_shared<const std::string>(std::string(2 * 48000, '\0'));
    CS::Crop crop{0, 16000, 40000, source};
    auto wav = CS::cropWAV(*source, crop);
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->size(), 48044u);
    EXPECT_EQ(wav->substr(4, 4), le32(48036));
    EXPECT_EQ(wav->substr(40, 4), le32(48000));
    EXPECT_EQ(CS::pcmFromWAV(*wav), source->substr(32000, 48000));
    EXPECT_DOUBLE_EQ(crop.endSeconds(), 2.5);
    std::string other = *source;
    other[7] = 1;
    EXPECT_FALSE(CS::cropWAV(other, crop));
    EXPECT_FALSE(CS::cropWAV(*source, CS::Crop{0, 0, 48001, source}));
}

TEST_F(WhisperCodeSwitchingTest, AnswersAreReadStrictly) {
    EXPECT_FALSE(CS::parseAnswer("[1]"));
    EXPECT_FALSE(CS::parseAnswer("{\"a\":\"" + std::string(8'000'000 - 7, 'x') + "\"}"));
    EXPECT_TRUE(CS::parseAnswer("{\"a\":\"" + std::string(8'000'000 - 8, 'x') + "\"}"));
    auto answer = *CS::parseAnswer(R"({"duration": 3, "s": "3.0", "b": true, "n": null, "x": 2.5})");
    EXPECT_EQ(CS::number(answer, "duration"), 3.0);
    EXPECT_EQ(CS::number(answer, "x"), 2.5);
    for (auto key : {"s", "b", "n", "missing"}) {
        EXPECT_FALSE(CS::number(answer, key)) << key;
    }
    for (const auto& [language, normalized] :
         std::vector<std::pair<platform::Json, std::optional<std::string>>>{{"arabic", "ar"},
                                                                            {"ar", "ar"},
                                                                            {"english", "en"},
                                                                            {"Arabic", std::nullopt},
                                                                            {5, std::nullopt}}) {
        EXPECT_EQ(CS::normalizedLanguage(language), normalized) << language;
    }
    for (const auto& [json, holds] : std::vector<std::pair<std::string, bool>>{
             {R"({"text": " Hello world how", "segments": [{"text": " Hello world"}, {"text": " how"}]})",
              true},
             {R"({"text": " Hello world, how\n", "segments": [{"text": " Hello world"}, {"text": " how"}]})",
              false},
             {R"({"text": " Hello world how\n", "segments": [{"text": " Hello world"}, {"text": " how"}]})",
              true},
             {R"({"text": " Hello world how.", "segments": [{"text": " Hello world"}, {"text": " how"}]})",
              false},
             {R"({"text": " a", "segments": [{"text": ""}]})", false},
             {R"({"segments": [{"text": " a"}]})", false}}) {
        EXPECT_EQ(CS::separatorRuleHolds(*CS::parseAnswer(json)), holds) << json;
    }
}

} // namespace
} // namespace marlet
