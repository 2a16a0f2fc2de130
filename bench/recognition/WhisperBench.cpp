// Whisper answers and requests at their largest: the dictation text of a 512-segment verbose_json
// answer (the most the repair reads), the multipart body of the longest recording (19.2 MB of PCM,
// 600 s) and the code-switching plan over it. Baselines: parsing the same answer alone, and copying
// the same bytes once.

#include "platform/runtime/Platform.hpp"
#include "recognition/WhisperCodeSwitching.hpp"
#include "recognition/WhisperRequest.hpp"
#include "recognition/WhisperText.hpp"

#include <benchmark/benchmark.h>

using namespace marlet;

namespace {

const std::string& answer512() {
    static const std::string bytes = [] {
        platform::Json segments = platform::Json::array();
        std::string text;
        for (int i = 0; i < 512; ++i) {
            std::string piece = " Segment number " + std::to_string(i) + " says something new.";
            text += piece;
            platform::Json words = platform::Json::array();
            for (int w = 0; w < 6; ++w) {
                words.push_back({{"word", " w" + std::to_string(w)},
                                 {"start", i + w * 0.1},
                                 {"end", i + w * 0.1 + 0.08},
                                 {"probability", 0.9}});
            }
            segments.push_back({{"id", i},
                                {"start", i},
                                {"end", i + 0.9},
                                {"text", piece},
                                {"no_speech_prob", 0.01},
                                {"words", words}});
        }
        return platform::dumpJson(
            {{"task", "transcribe"}, {"language", "en"}, {"text", text}, {"segments", segments}});
    }();
    return bytes;
}

const std::string pcm600s(19'200'000, '\x01');

// 600 s of sound with a 0.3 s pause every 20 s, and a mixed answer for it.
const std::string& speech600s() {
    static const std::string pcm = [] {
        std::string bytes;
        for (int second = 0; bytes.size() < 19'200'000; ++second) {
            for (int i = 0; i < 16000; ++i) {
                bool pause = second % 20 == 19 && i < 4800;
                std::int16_t sample = pause ? 0 : static_cast<std::int16_t>(i % 2 ? 3000 : -3000);
                bytes += static_cast<char>(sample & 0xFF);
                bytes += static_cast<char>((sample >> 8) & 0xFF);
            }
        }
        bytes.resize(19'200'000);
        return bytes;
    }();
    return pcm;
}

} // namespace

static void BM_ParseAnswer512Segments(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(platform::parseJson(answer512()));
    }
}
BENCHMARK(BM_ParseAnswer512Segments)->Unit(benchmark::kMillisecond);

static void BM_DictationText512Segments(benchmark::State& state) {
    platform::Platform platform(std::make_shared<platform::SystemClock>());
    for (auto _ : state) {
        benchmark::DoNotOptimize(WhisperText::dictationText(answer512()));
    }
}
BENCHMARK(BM_DictationText512Segments)->Unit(benchmark::kMillisecond);

static void BM_CopyBytes19_2MB(benchmark::State& state) {
    for (auto _ : state) {
        std::string copy = pcm600s;
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_CopyBytes19_2MB)->Unit(benchmark::kMillisecond);

static void BM_MultipartBody19_2MB(benchmark::State& state) {
    const WhisperRequest::Fields fields = {
        {"response_format", "verbose_json"}, {"temperature", "0"}, {"beam_size", "5"}, {"language", "ar"}};
    for (auto _ : state) {
        benchmark::DoNotOptimize(WhisperRequest::multipartBody(
            "Boundary-torvane-0F5E3D2C-1B0A-4987-8654-3210FEDCBA98", "rec.wav", pcm600s, fields));
    }
}
BENCHMARK(BM_MultipartBody19_2MB)->Unit(benchmark::kMillisecond);

static void BM_CodeSwitchingPlan600s(benchmark::State& state) {
    const std::string answer = platform::dumpJson(
        {{"task", "transcribe"},
         {"language", "ar"},
         {"detected_language", "ar"},
         {"duration", 600.0},
         {"text", " \u0645\u0631\u062d\u0628\u0627 hello"},
         {"segments",
          platform::Json::array({{{"text", " \u0645\u0631\u062d\u0628\u0627"}, {"start", 0}, {"end", 300}},
                                 {{"text", " hello"}, {"start", 300}, {"end", 600}}})}});
    for (auto _ : state) {
        benchmark::DoNotOptimize(WhisperCodeSwitching::plan(answer, speech600s(), std::nullopt,
                                                            WhisperCodeSwitching::Configuration()));
    }
}
BENCHMARK(BM_CodeSwitchingPlan600s)->Unit(benchmark::kMillisecond);
