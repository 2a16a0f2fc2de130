// tonegen: makes tone-speech fixtures and the stand-in speech models.
//   tonegen speech --out FILE.wav (--text TEXT | --text-file FILE) [--rate HZ] [--level L]
//                  [--lead-frames N] [--trail-frames N] [--word-gap-frames N] [--phrase-gap-frames N]
//                  [--voice N]                 (a speaker's chord under the speech, 1 to 4)
//   tonegen model --kind parakeet|nemotron --out FILE.gguf
//   tonegen whisper-model --out FILE.bin       (a Whisper model for whisper-server, named as FILE)
//   tonegen vad-model --out FILE.bin           (silence-gate weights for whisper-server)
//   tonegen sherpa-model --out FOLDER          (the Parakeet model folder for libsherpa-onnx-c-api)
//   tonegen speaker-model --out FILE.onnx      (the speaker-embedding model of libsherpa-onnx-c-api)

#include "standins/sherpa/src/SpeakerModelFile.hpp"
#include "standins/sherpa/src/ToneParakeetFolder.hpp"
#include "standins/whisper-server/src/VadModelFile.hpp"
#include "standins/whisper-server/src/WhisperModelFile.hpp"
#include "tone/ToneModelFile.hpp"
#include "tone/ToneSpeech.hpp"
#include "tone/ToneWave.hpp"
#include "tools/common/CommandOptions.hpp"
#include "tools/common/ProgramUsage.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace marlet::tone;

namespace {

// Kept at namespace scope because the command functions refuse through it as well as main.
const marlet::tools::ProgramUsage
    usage("usage: tonegen speech --out FILE.wav (--text TEXT | --text-file FILE) [--rate HZ] [--level L]\n"
          "                      [--lead-frames N] [--trail-frames N] [--word-gap-frames N]\n"
          "                      [--phrase-gap-frames N] [--voice N]\n"
          "       tonegen model --kind parakeet|nemotron --out FILE.gguf\n"
          "       tonegen whisper-model --out FILE.bin\n"
          "       tonegen vad-model --out FILE.bin\n"
          "       tonegen sherpa-model --out FOLDER\n"
          "       tonegen speaker-model --out FILE.onnx\n");

int fail(const std::string& message) {
    return marlet::tools::failRun("tonegen", message);
}

// Three outcomes: an absent option gives the fallback, a readable one its number, and an
// unreadable one nothing, which the caller turns into a usage refusal.
std::optional<int> number(const std::map<std::string, std::string>& o, const std::string& key, int fallback) {
    const auto it = o.find(key);
    if (it == o.end()) {
        return fallback;
    }
    try {
        // stoi throws both when there are no digits and when the number does not fit an int;
        // either way the result is empty. It stops at the first character after the digits, so
        // "16000Hz" reads as 16000.
        return std::stoi(it->second);
    } catch (...) {
        return std::nullopt;
    }
}

int speech(const std::map<std::string, std::string>& o) {
    std::string text;
    // When both are given, the text on the command line wins and the file is not opened.
    if (o.contains("text")) {
        text = o.at("text");
    } else if (o.contains("text-file")) {
        std::ifstream file(o.at("text-file"), std::ios::binary);
        if (!file) {
            return fail("cannot read " + o.at("text-file"));
        }
        // Takes the bytes as they are, a final line break included.
        text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    } else {
        return usage.refuse();
    }
    // A default-constructed set supplies the fallbacks, so the defaults stay with ToneSpeech and
    // are not repeated here.
    ToneSpeech::Options options;
    const auto rate = number(o, "rate", options.sampleRate);
    const auto lead = number(o, "lead-frames", options.leadFrames);
    const auto trail = number(o, "trail-frames", options.trailFrames);
    const auto wordGap = number(o, "word-gap-frames", options.wordGapFrames);
    const auto phraseGap = number(o, "phrase-gap-frames", options.phraseGapFrames);
    const auto voice = number(o, "voice", options.voice);
    // The numbers are tested together, after all have been parsed and before any is dereferenced.
    // Only readability is tested here, not range.
    if (!rate || !lead || !trail || !wordGap || !phraseGap || !voice || !o.contains("out")) {
        return usage.refuse();
    }
    // The values go in by position, so their order must stay that of the fields of
    // ToneSpeech::Options. The right side is built before the assignment, so options.level still
    // holds the default when no level is given.
    options = {*rate,    o.contains("level") ? std::stod(o.at("level")) : options.level,
               *lead,    *trail,
               *wordGap, *phraseGap,
               *voice};
    const auto audio = ToneSpeech::encode(text, options);
    if (!audio) {
        return fail(audio.error());
    }
    // Uses the rate the audio was encoded with, so the samples and the file agree.
    const auto written = ToneWave::write(o.at("out"), *audio, options.sampleRate);
    return written ? 0 : fail(written.error());
}

int model(const std::map<std::string, std::string>& o) {
    if (!o.contains("kind") || !o.contains("out")) {
        return usage.refuse();
    }
    const std::string& kind = o.at("kind");
    // Settles the kind before anything is built, which lets the choice below treat whatever is not
    // parakeet as nemotron.
    if (kind != "parakeet" && kind != "nemotron") {
        return usage.refuse();
    }
    const auto file = kind == "parakeet" ? ToneModelFile::parakeet() : ToneModelFile::nemotron();
    const auto written = file.write(o.at("out"));
    return written ? 0 : fail(written.error());
}

int whisperModel(const std::map<std::string, std::string>& o) {
    if (!o.contains("out")) {
        return usage.refuse();
    }
    const std::string& out = o.at("out");
    // The model is given the bare file name while the file goes to the full path: for
    // models/tiny.bin the name is tiny.bin.
    const auto written =
        marlet::standins::whisper::WhisperModelFile{std::filesystem::path(out).filename().string()}.write(
            out);
    return written ? 0 : fail(written.error());
}

int vadModel(const std::map<std::string, std::string>& o) {
    if (!o.contains("out")) {
        return usage.refuse();
    }
    const auto written = marlet::standins::whisper::VadModelFile::write(o.at("out"));
    return written ? 0 : fail(written.error());
}

int sherpaModel(const std::map<std::string, std::string>& o) {
    if (!o.contains("out")) {
        return usage.refuse();
    }
    std::error_code error;
    // Makes missing parent folders too, and a folder that already exists is no error. This
    // overload reports failure through the error code instead of throwing.
    std::filesystem::create_directories(o.at("out"), error);
    if (error) {
        return fail(o.at("out") + ": " + error.message());
    }
    const auto written = marlet::standins::sherpa::ToneParakeetFolder::write(o.at("out"));
    return written ? 0 : fail(written.error());
}

int speakerModel(const std::map<std::string, std::string>& o) {
    if (!o.contains("out")) {
        return usage.refuse();
    }
    const auto written = marlet::standins::sherpa::SpeakerModelFile::write(o.at("out"));
    return written ? 0 : fail(written.error());
}

} // namespace

int main(int argc, char** argv) {
    if (const auto asked = usage.askedFor(argc, argv)) {
        return *asked;
    }
    // Guards the read of argv[1] below.
    if (argc < 2) {
        return usage.refuse();
    }
    const auto parsed = marlet::tools::commandOptions(argc, argv);
    if (!parsed) {
        return usage.refuse();
    }
    const std::string command = argv[1];
    // The options each command accepts, not those it requires; the command functions check for the
    // required ones themselves. The views point at string literals, which live as long as the
    // program.
    const std::map<std::string, std::vector<std::string_view>> known = {
        {"speech",
         {"out", "text", "text-file", "rate", "level", "lead-frames", "trail-frames", "word-gap-frames",
          "phrase-gap-frames", "voice"}},
        {"model", {"kind", "out"}},
        {"whisper-model", {"out"}},
        {"vad-model", {"out"}},
        {"sherpa-model", {"out"}},
        {"speaker-model", {"out"}}};
    // An unknown command stops the test at its first half, so the end iterator is not
    // dereferenced. An option of another command is refused here: vad-model with --kind gets the
    // usage text.
    if (const auto names = known.find(command);
        names == known.end() || !marlet::tools::ProgramUsage::onlyKnown(*parsed, names->second)) {
        return usage.refuse();
    }
    if (command == "speech") {
        return speech(*parsed);
    }
    if (command == "model") {
        return model(*parsed);
    }
    if (command == "whisper-model") {
        return whisperModel(*parsed);
    }
    if (command == "vad-model") {
        return vadModel(*parsed);
    }
    if (command == "sherpa-model") {
        return sherpaModel(*parsed);
    }
    if (command == "speaker-model") {
        return speakerModel(*parsed);
    }
    // A command added to the table needs a branch above as well, or it ends in this refusal.
    return usage.refuse();
}
