// silero-vad: the voice-activity weights in the app's layout.
//   silero-vad convert --onnx MODEL.onnx --out FILE.bin   the Silero network's weights from its ONNX model
//   silero-vad design --out FILE.bin                      the tone-speech weights of our design
//   silero-vad probabilities --weights FILE.bin --wav FILE.wav
//                                                          one speech probability per 512-sample window

#include "OnnxInitializers.hpp"
#include "SileroConversion.hpp"
#include "ToneVADDesign.hpp"
#include "delivery/NativePilotAudio.hpp"
#include "dictation/SileroVAD.hpp"
#include "dictation/SpeechPresence.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/runtime/Platform.hpp"
#include "tools/common/CommandOptions.hpp"
#include "tools/common/ProgramUsage.hpp"

#include <cstdio>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>

using namespace marlet;

namespace {

// 1 GiB, the limit handed to the reader for the ONNX model and the WAV file alike.
constexpr std::size_t maximumInputBytes = std::size_t{1} << 30;

const tools::ProgramUsage usage("usage: silero-vad convert --onnx MODEL.onnx --out FILE.bin\n"
                                "       silero-vad design --out FILE.bin\n"
                                "       silero-vad probabilities --weights FILE.bin --wav FILE.wav\n");

int fail(const std::string& message) {
    return tools::failRun("silero-vad", message);
}

// The last step of both convert and design; its result is the program's exit status.
int write(const testing::SileroVADWeights& weights, const std::string& path) {
    if (auto written = platform::Files::writeAtomically(path, weights.bytes(), 0644); !written) {
        return fail("cannot write " + path + ": " + written.error().message());
    }
    return 0;
}

// Reads, parses and converts in turn, and each stage returns at its first failure. The output path
// is touched only after the whole conversion has succeeded, so a bad model leaves an earlier
// output file as it was.
int convert(const std::string& onnxPath, const std::string& out) {
    const auto model = platform::Files::read(onnxPath, maximumInputBytes);
    if (!model) {
        return fail("cannot read " + onnxPath + ": " + model.error().message());
    }
    const auto initializers = silero::readOnnxInitializers(*model);
    if (!initializers) {
        return fail(onnxPath + ": " + initializers.error());
    }
    const auto weights = silero::convertSilero(*initializers);
    if (!weights) {
        return fail(onnxPath + ": " + weights.error());
    }
    return write(*weights, out);
}

int probabilities(const std::string& weightsPath, const std::string& wavPath) {
    // Stays alive until the function returns, around both the load and the run. The variable
    // shares its name with the namespace, but a name before :: is looked up among namespaces and
    // types only, so platform::Files below still resolves.
    platform::Platform platform(std::make_shared<platform::SystemClock>());
    const auto vad = SileroVAD::load(weightsPath);
    if (!vad) {
        return fail(weightsPath + " is not a weights file of the app's layout");
    }
    const auto wav = platform::Files::read(wavPath, maximumInputBytes);
    // A file that cannot be read and one of the wrong format both end as an empty pcm, so the one
    // message below covers both.
    const auto pcm = wav ? NativePilotAudio::pcmData(*wav) : std::nullopt;
    if (!pcm) {
        return fail(wavPath + " is not a 16 kHz mono 16-bit WAV file");
    }
    const auto result =
        vad->probabilities(SpeechPresence::samples(*pcm), std::numeric_limits<double>::infinity());
    for (float p : *result) {
        std::printf("%.7f\n", p);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (const auto asked = usage.askedFor(argc, argv)) {
        return *asked;
    }
    const auto o = tools::commandOptions(argc, argv);
    // The tests run left to right: o is dereferenced only once it is known to hold a value, and
    // argv[1] is read only after argc has been checked. The names are those of all three commands
    // together, so an option that belongs to another command passes here and is then ignored.
    if (argc < 2 || !o || !tools::ProgramUsage::onlyKnown(*o, {"onnx", "out", "weights", "wav"})) {
        return usage.refuse();
    }
    const std::string command = argv[1];
    // Each branch asks for its own options first, so at() finds them. A known command with an
    // option missing falls through to the usage refusal at the end, as an unknown command does.
    if (command == "convert" && o->contains("onnx") && o->contains("out")) {
        return convert(o->at("onnx"), o->at("out"));
    }
    if (command == "design" && o->contains("out")) {
        return write(silero::designToneVAD(), o->at("out"));
    }
    if (command == "probabilities" && o->contains("weights") && o->contains("wav")) {
        return probabilities(o->at("weights"), o->at("wav"));
    }
    return usage.refuse();
}
