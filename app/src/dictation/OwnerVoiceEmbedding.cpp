// Speaker embeddings of the owner-voice check, through the recogniser library's speaker-embedding
// functions, and the voiceprint made from the person's kept recordings.
#include "common/DeveloperRoot.hpp"
#include "common/Log.hpp"
#include "dictation/OwnerVoiceShadow.hpp"
#include "dictation/Recordings.hpp"
#include "models/Downloader.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/Platform.hpp"
#include "sherpa-onnx/c-api.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace marlet::OwnerVoiceShadow {
namespace {

// Touched only on the queue, except the natives, which the shell sets once at launch.
struct OwnerVoiceLibrary {
    // Empty until setNatives runs; until then ownerVoiceFunction yields null and embedRecording
    // returns an Embedded without an embedding.
    Natives natives;
    const SherpaOnnxSpeakerEmbeddingExtractor* extractor = nullptr;
    // Latched by the first failure in extractor(), so a missing or unsuitable model is not looked
    // up and hashed again for each recording.
    bool off = false;
};

OwnerVoiceLibrary& ownerVoiceLibrary() {
    return platform::Platform::current().shared<OwnerVoiceLibrary>();
}

// Null when no lookup is set or the lookup returns null, so callers must test the result. The cast
// is unchecked: Function has to be the exact type of the C function that the name stands for.
template <class Function> Function ownerVoiceFunction(const char* name) {
    const auto& symbol = ownerVoiceLibrary().natives.symbol;
    return symbol ? reinterpret_cast<Function>(symbol(name)) : nullptr;
}

// Loads the model on first use and then keeps returning the same pointer, or null once a failure
// has set off.
const SherpaOnnxSpeakerEmbeddingExtractor* extractor() {
    OwnerVoiceLibrary& library = ownerVoiceLibrary();
    if (library.extractor || library.off) {
        return library.extractor;
    }
    const auto model = DeveloperRoot::appending(modelPath);
    if (!model || ::access(model->c_str(), R_OK) != 0) {
        library.off = true;
        return nullptr;
    }
    // An empty optional differs from the expected digest too, so a file that could not be hashed
    // is refused before the library is asked to load it.
    if (Downloader::fileSHA256(*model) != std::optional<std::string>(modelDigest)) {
        Log::write("owner-voice: model digest does not match, check is off for this run");
        library.off = true;
        return nullptr;
    }
    const auto create = ownerVoiceFunction<SherpaOnnxCreateSpeakerEmbeddingExtractorFunction>(
        "SherpaOnnxCreateSpeakerEmbeddingExtractor");
    if (!create) {
        library.off = true;
        return nullptr;
    }
    // The config holds bare pointers into these two strings, so both must live until create has
    // returned.
    std::string path = *model;
    std::string provider = "cpu";
    SherpaOnnxSpeakerEmbeddingExtractorConfig config{};
    config.model = path.c_str();
    config.num_threads = 1;
    config.debug = 0;
    config.provider = provider.c_str();
    library.extractor = create(&config);
    if (!library.extractor) {
        Log::write("owner-voice: model failed to load, check is off for this run");
        library.off = true;
    }
    return library.extractor;
}

// Runs one clip through a stream of its own: feed all samples, mark the input finished, ask
// whether it is ready, then compute. None if the model, a library function or the stream is
// unavailable, or if the clip does not make the stream ready.
std::optional<Embedding> computeEmbedding(std::span<const float> samples, int sampleRate) {
    const auto* made = extractor();
    const auto createStream = ownerVoiceFunction<SherpaOnnxSpeakerEmbeddingExtractorCreateStreamFunction>(
        "SherpaOnnxSpeakerEmbeddingExtractorCreateStream");
    const auto accept = ownerVoiceFunction<SherpaOnnxOnlineStreamAcceptWaveformFunction>(
        "SherpaOnnxOnlineStreamAcceptWaveform");
    const auto finished = ownerVoiceFunction<SherpaOnnxOnlineStreamInputFinishedFunction>(
        "SherpaOnnxOnlineStreamInputFinished");
    const auto isReady = ownerVoiceFunction<SherpaOnnxSpeakerEmbeddingExtractorIsReadyFunction>(
        "SherpaOnnxSpeakerEmbeddingExtractorIsReady");
    const auto compute = ownerVoiceFunction<SherpaOnnxSpeakerEmbeddingExtractorComputeEmbeddingFunction>(
        "SherpaOnnxSpeakerEmbeddingExtractorComputeEmbedding");
    const auto dimension = ownerVoiceFunction<SherpaOnnxSpeakerEmbeddingExtractorDimFunction>(
        "SherpaOnnxSpeakerEmbeddingExtractorDim");
    const auto release = ownerVoiceFunction<SherpaOnnxSpeakerEmbeddingExtractorDestroyEmbeddingFunction>(
        "SherpaOnnxSpeakerEmbeddingExtractorDestroyEmbedding");
    const auto destroyStream =
        ownerVoiceFunction<SherpaOnnxDestroyOnlineStreamFunction>("SherpaOnnxDestroyOnlineStream");
    // Every function is checked before the stream exists, the two releasing ones included, so no
    // later step can find that it cannot free what it made.
    if (!made || !createStream || !accept || !finished || !isReady || !compute || !dimension || !release ||
        !destroyStream) {
        return std::nullopt;
    }
    const auto* stream = createStream(made);
    if (!stream) {
        return std::nullopt;
    }
    accept(stream, sampleRate, samples.data(), static_cast<std::int32_t>(samples.size()));
    finished(stream);
    std::optional<Embedding> embedding;
    if (isReady(made, stream) != 0) {
        const float* vector = compute(made, stream);
        const std::int32_t size = dimension(made);
        if (vector && size > 0) {
            // The floats belong to the library, so they are copied out before release frees them.
            embedding = Embedding(vector, vector + size);
        }
        if (vector) {
            release(vector);
        }
    }
    // Reached whether or not the stream was ready, so each created stream is destroyed once.
    destroyStream(stream);
    return embedding;
}

// The milliseconds since 1970 in a kept recording's name, "rec-<n>.wav".
std::optional<std::int64_t> keptMilliseconds(const std::string& name) {
    constexpr std::string_view prefix = "rec-";
    constexpr std::string_view suffix = ".wav";
    // The <= asks for at least one character between prefix and suffix; "rec-.wav" is refused, and
    // the length computed below cannot wrap around.
    if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) ||
        !name.ends_with(suffix)) {
        return std::nullopt;
    }
    const std::string_view digits(name.data() + prefix.size(), name.size() - prefix.size() - suffix.size());
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Parsing stops at the first character that is no digit, so "rec-12a.wav" ends early and is
    // refused; a number too large for 64 bits sets error.
    if (error != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

// Has to run before the first job is queued, because the queue reads these functions without a
// lock.
void setNatives(Natives natives) {
    ownerVoiceLibrary().natives = std::move(natives);
}

Embedded embedRecording(std::string_view wav) {
    const auto& read = ownerVoiceLibrary().natives.readWAVSamples;
    const auto samples = read ? read(wav) : std::nullopt;
    if (!samples || samples->samples.empty() || samples->sampleRate <= 0) {
        return {};
    }
    // Only the opening part of a long recording is embedded: at 16000 samples a second the limit
    // is 15 * 16000 = 240000 samples.
    const auto limit = static_cast<std::size_t>(embeddedSeconds * samples->sampleRate);
    const std::span<const float> used(samples->samples.data(), std::min(samples->samples.size(), limit));
    // The time also covers loading and hashing the model when this is the first embedding of the
    // run, so that one figure is larger than later ones.
    const double start = platform::Clock::active().uptime();
    Embedded embedded;
    embedded.embedding = computeEmbedding(used, samples->sampleRate);
    embedded.milliseconds = static_cast<std::int64_t>((platform::Clock::active().uptime() - start) * 1000);
    // The length that was embedded, not that of the recording: a 40 s recording reports 15.
    embedded.audioSeconds =
        std::min(static_cast<double>(samples->samples.size()) / samples->sampleRate, embeddedSeconds);
    return embedded;
}

// Filters by name, size and age without opening a file, and reads only the newest that remain.
// None when the folder cannot be listed or too few clips are usable or consistent.
std::optional<Store> buildFromKeptRecordings() {
    std::error_code error;
    std::filesystem::directory_iterator entries(Recordings::folderPath(), error);
    if (error) {
        return std::nullopt;
    }
    const auto now = static_cast<std::int64_t>(platform::Clock::active().now().unix() * 1000);
    std::vector<std::pair<std::int64_t, std::filesystem::path>> usable;
    for (const auto& entry : entries) {
        const std::string name = entry.path().filename().string();
        const auto stamp = keptMilliseconds(name);
        std::error_code sizeError;
        const auto size = entry.file_size(sizeError);
        if (!stamp || sizeError) {
            continue;
        }
        // The length is worked out from the file size alone: 160044 bytes give 160000 / 32000 = 5
        // s. A file below 44 bytes counts as 0 s, which also keeps the unsigned subtraction from
        // wrapping.
        const double seconds = size < 44 ? 0 : static_cast<double>(size - 44) / 32000;
        // The age is taken from the stamp in the name, not from the file's dates; a stamp less
        // than 600000 ms old, or in the future, is passed over.
        if (seconds >= shortestClipSeconds && seconds <= longestClipSeconds &&
            *stamp < now - keptRecordingMinimumAgeMs) {
            usable.emplace_back(*stamp, entry.path());
        }
    }
    // Pairs compare by stamp first, so the newest come first and the resize below drops the
    // oldest.
    std::ranges::sort(usable, std::greater<>{});
    if (usable.size() > static_cast<std::size_t>(keptRecordingLimit)) {
        usable.resize(keptRecordingLimit);
    }
    // buildVoiceprint would refuse so few anyway; stopping here saves reading and embedding them.
    if (static_cast<int>(usable.size()) < minimumConsistent) {
        return std::nullopt;
    }
    std::vector<Embedding> embeddings;
    for (const auto& [stamp, path] : usable) {
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A file that cannot be read or embedded is left out instead of ending the build;
        // buildVoiceprint counts again what is left.
        if (!in.bad() && !bytes.empty()) {
            if (auto embedded = embedRecording(bytes).embedding) {
                embeddings.push_back(std::move(*embedded));
            }
        }
    }
    auto built = buildVoiceprint(embeddings);
    if (!built) {
        return std::nullopt;
    }
    // clips is the number that agreed with each other, not the number read: 8 embedded with 6
    // consistent stores 6.
    return Store{std::string(modelName), Store::Source::keptRecordings, platform::Clock::active().now(),
                 built->clips,           std::move(built->voiceprint),  {}};
}

} // namespace marlet::OwnerVoiceShadow
