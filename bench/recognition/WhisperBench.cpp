// Whisper answers and requests at their largest: the dictation text of a 512-segment verbose_json
// answer (the most the repair reads), the multipart body of the longest recording (19.2 MB of PCM,
// 600 s) and the code-switching plan over it. Baselines: parsing the same answer alone, and copying
// the same bytes once. The repair of 24 crops with 128 segments each, against the reading of their
// answers alone.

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
                // Word times stay in order inside their segment: in segment 7 the last word, w =
                // 5, runs from 7.5 to 7.58 s, and the segment ends at 7.9 s.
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

// 600 s × 16,000 samples × 2 bytes gives the 19,200,000; the bytes themselves are a constant
// filler. At namespace scope the string is filled before main, outside the timed loops.
const std::string pcm600s(19'200'000, '\x01');

// 600 s of sound with a 0.3 s pause every 20 s, and a mixed answer for it.
const std::string& speech600s() {
    static const std::string pcm = [] {
        std::string bytes;
        // One pass adds 32,000 bytes, so the loop ends after 600 passes at exactly the target
        // size, and the resize below leaves the length as it is.
        for (int second = 0; bytes.size() < 19'200'000; ++second) {
            for (int i = 0; i < 16000; ++i) {
                // The pause opens the last second of each 20: 4,800 samples at 16 kHz, so from
                // 19.0 to 19.3 s, then from 39.0 to 39.3 s, and last from 599.0 s.
                bool pause = second % 20 == 19 && i < 4800;
                std::int16_t sample = pause ? 0 : static_cast<std::int16_t>(i % 2 ? 3000 : -3000);
                // Samples go in as 16-bit little-endian, low byte first: -3000 is 0xF448, so 0x48
                // and then 0xF4 are appended.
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
        // The copy is made anew in each iteration, so allocating and freeing its buffer counts
        // too; handing its address to DoNotOptimize keeps the compiler from dropping it.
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
    // The two segments cover the 600 s of sound and meet at 300 s, in two scripts. The nearest
    // pause in speech600s() lies just before that border, from 299.0 to 299.3 s.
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

namespace {

// 24 crops of 10 s (9.7 s of sound, then a 0.3 s pause), Arabic and English by turns, each answered
// with 128 one-word segments; the first answer has one Arabic segment per crop.
struct RepairCase {
    std::string pcm;
    std::string first;
    std::vector<std::string> answers;
    // Made from first and pcm, and read by both benchmarks below; answers[k] belongs to
    // plan.crops[k], so the two must keep the same length and order.
    WhisperCodeSwitching::Plan plan;

    // The order of the steps matters: the plan needs the sound and the first answer, and the crop
    // answers need the plan, because their language and duration come from its crops.
    RepairCase() {
        for (int crop = 0; crop < 24; ++crop) {
            for (int i = 0; i < 160000; ++i) {
                // 155,200 samples are 9.7 s. The last crop has no crop after it, so its sound runs
                // on to the end at 240 s.
                bool pause = crop < 23 && i >= 155200;
                std::int16_t sample = pause ? 0 : static_cast<std::int16_t>(i % 2 ? 3000 : -3000);
                pcm += static_cast<char>(sample & 0xFF);
                pcm += static_cast<char>((sample >> 8) & 0xFF);
            }
        }
        const std::string arabic = " \u0643\u0644\u0645\u0629";
        platform::Json segments = platform::Json::array();
        std::string text;
        for (int crop = 0; crop < 24; ++crop) {
            segments.push_back(
                {{"id", crop}, {"text", arabic}, {"start", crop * 10.0}, {"end", crop * 10.0 + 9}});
            text += arabic;
        }
        first = platform::dumpJson({{"task", "transcribe"},
                                    {"language", "ar"},
                                    {"detected_language", "ar"},
                                    {"language_probabilities", {{"ar", 0.9}, {"en", 0.1}}},
                                    {"duration", 240.0},
                                    {"text", text},
                                    {"segments", segments}});
        WhisperCodeSwitching::Configuration configuration;
        configuration.maximumSegments = 24;
        // The dereference relies on a plan being made, so changes to the sound, the segment times
        // or the configuration must still lead to one.
        plan = *WhisperCodeSwitching::plan(first, pcm, std::nullopt, configuration);
        for (const auto& crop : plan.crops) {
            // The parity of the segment decides the language: the crop of segment 0 is answered in
            // Arabic, that of segment 1 in English. The odd ones thus contradict the first answer,
            // which is Arabic throughout.
            const bool english = crop.segmentIndex % 2 == 1;
            const std::string piece = english ? " word" : arabic;
            platform::Json cropSegments = platform::Json::array();
            std::string cropText;
            for (int j = 0; j < 128; ++j) {
                // Times count from the crop's own start. The last segment, j = 127, runs from 8.89
                // to 8.94 s, still within the 9.7 s of sound.
                double start = j * 0.07;
                cropSegments.push_back(
                    {{"id", j},
                     {"text", piece},
                     {"start", start},
                     {"end", start + 0.05},
                     {"no_speech_prob", 0.1},
                     {"words",
                      {{{"word", piece}, {"start", start}, {"end", start + 0.05}, {"probability", 0.9}}}}});
                cropText += piece;
            }
            answers.push_back(platform::dumpJson(
                {{"task", "transcribe"},
                 {"language", english ? "en" : "ar"},
                 {"detected_language", english ? "en" : "ar"},
                 {"detected_language_probability", 0.99},
                 {"duration", static_cast<double>(crop.endSample - crop.startSample) / 16000},
                 {"text", cropText},
                 {"segments", cropSegments}}));
        }
    }
};

} // namespace

static void BM_CropEvidence24x128(benchmark::State& state) {
    // The library may call this function several times while it settles the iteration count; the
    // static keeps the costly case from being built again, and its construction falls before the
    // timed loop.
    static const RepairCase repairCase;
    for (auto _ : state) {
        for (std::size_t k = 0; k < repairCase.answers.size(); ++k) {
            benchmark::DoNotOptimize(WhisperCodeSwitching::parseVerboseJSON(
                repairCase.answers[k], repairCase.plan.crops[k], repairCase.plan.configuration));
        }
    }
}
BENCHMARK(BM_CropEvidence24x128)->Unit(benchmark::kMillisecond);

static void BM_Repair24x128(benchmark::State& state) {
    static const RepairCase repairCase;
    // An output equal to the first answer means that nothing was repaired, and its time would say
    // little about a repair. The error set here also keeps the loop below from running.
    if (WhisperCodeSwitching::repair(repairCase.first, repairCase.plan, repairCase.answers) ==
        repairCase.first) {
        state.SkipWithError("the case was not repaired");
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            WhisperCodeSwitching::repair(repairCase.first, repairCase.plan, repairCase.answers));
    }
}
BENCHMARK(BM_Repair24x128)->Unit(benchmark::kMillisecond);
