#pragma once

// The in-process recogniser's test bench: the app with the stand-in sherpa-onnx library in its
// bundle and the stand-in model in its models folder.

#include "platform/foundation/Json.hpp"
#include "recognition/SherpaEngine.hpp"
#include "standins/sherpa/src/ToneParakeetFolder.hpp"
#include "tests/support/AppTest.hpp"
#include "tone/ToneSpeech.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#ifdef SHERPA_LIBRARY
namespace marlet::testing {

// The app with the stand-in sherpa-onnx library in its bundle and the stand-in model in its models
// folder; the library's calls are journalled and its faults scripted through its environment.
class SherpaEngineTest : public InstalledAppTest {
protected:
    static constexpr int rate = 16000;

    // Tone speech of `text`, with silence after it up to `seconds` when given.
    static std::vector<float> speech(std::string_view text, double seconds = 0) {
        auto samples = tone::ToneSpeech::encode(text).value();
        samples.resize(std::max(samples.size(), static_cast<std::size_t>(seconds * rate)));
        return samples;
    }

    explicit SherpaEngineTest(const char* library = SHERPA_LIBRARY) {
        std::filesystem::create_directories(bundle.path() / "Contents/Frameworks");
        std::filesystem::create_symlink(library,
                                        bundle.path() / "Contents/Frameworks" / SherpaEngine::libraryName);
        model = writeModel("parakeet-tdt-v3");
        ::setenv("MARLET_SHERPA_STANDIN_JOURNAL", (home() / "journal.jsonl").c_str(), 1);
        ::unsetenv("MARLET_SHERPA_STANDIN_FAULTS");
    }
    ~SherpaEngineTest() override {
        ::unsetenv("MARLET_SHERPA_STANDIN_JOURNAL");
        ::unsetenv("MARLET_SHERPA_STANDIN_FAULTS");
    }

    std::string writeModel(const std::string& name) const {
        const auto folder = home() / ".whisper-models" / name;
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(standins::sherpa::ToneParakeetFolder::write(folder.string()));
        return folder.string();
    }

    static void fault(const char* names) { ::setenv("MARLET_SHERPA_STANDIN_FAULTS", names, 1); }

    // The journal's entries of one call.
    std::vector<platform::Json> calls(std::string_view name) const {
        std::vector<platform::Json> found;
        std::ifstream in(home() / "journal.jsonl");
        for (std::string line; std::getline(in, line);) {
            auto entry = platform::Json::parse(line);
            if (entry["call"] == name) {
                found.push_back(std::move(entry));
            }
        }
        return found;
    }
    std::size_t creations() const { return calls("SherpaOnnxCreateOfflineRecognizer").size(); }
    std::vector<std::size_t> decodedSamples() const {
        std::vector<std::size_t> counts;
        for (const auto& decode : calls("SherpaOnnxDecodeOfflineStream")) {
            counts.push_back(decode["samples"]);
        }
        return counts;
    }

    struct State {
        bool loaded;
        bool parked;
        bool operator==(const State&) const = default;
    };
    static State state() {
        EXPECT_EQ(SherpaEngine::isLoadedOrParked(), SherpaEngine::isLoaded() || SherpaEngine::isParked());
        return {SherpaEngine::isLoaded(), SherpaEngine::isParked()};
    }

    std::string model;
};

} // namespace marlet::testing
#endif
