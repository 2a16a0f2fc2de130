/*
 * Writes and reads a small GGUF file that holds eight metadata entries and no tensors. Writing
 * builds the whole file in memory from raw values and length-prefixed strings. Reading walks the
 * same layout with a bounds-checked cursor, gathers the entries in a map, and then looks up each
 * one by key and exact type. A file is accepted only if its alphabet and encoder dimension equal
 * those this code was built with, so changing either makes existing files unreadable.
 */
#include "ToneModelFile.hpp"

#include "ToneSpeech.hpp"
#include "platform/foundation/OwnFile.hpp"

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <variant>

namespace marlet::tone {

namespace {

// Four characters with no terminator, so they are compared and copied with an explicit length.
constexpr char magic[4] = {'G', 'G', 'U', 'F'};
constexpr std::uint32_t version = 3;
constexpr std::string_view architecture = "tone-speech";

// GGUF value types used here.
enum : std::uint32_t { typeUint32 = 4, typeInt32 = 5, typeFloat32 = 6, typeString = 8 };

using Value = std::variant<std::uint32_t, std::int32_t, float, std::string>;

// The width on disk is sizeof(T), so callers name T or cast to the type the format needs. The
// bytes go out in the machine's own order.
template <class T> void putRaw(std::string& out, T value) {
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out.append(bytes, sizeof(T));
}

// A string is a 64-bit byte count followed by its bytes without a terminator: "tone.kind" takes 8
// + 9 = 17 bytes.
void putString(std::string& out, std::string_view text) {
    putRaw<std::uint64_t>(out, text.size());
    out += text;
}

// Reads values one after another. at_ never passes the end, so the subtractions from size() cannot
// wrap. A failed read does not rewind what came before it, so the caller must stop at the first
// false. The string must outlive the cursor, which keeps a reference to it.
class Cursor {
public:
    explicit Cursor(const std::string& bytes) : bytes_(bytes) {}

    template <class T> bool take(T& value) {
        if (bytes_.size() - at_ < sizeof(T)) {
            return false;
        }
        std::memcpy(&value, bytes_.data() + at_, sizeof(T));
        at_ += sizeof(T);
        return true;
    }
    bool takeString(std::string& text) {
        std::uint64_t length = 0;
        // The length comes from the file and may be huge. Comparing it with the bytes left,
        // instead of adding it to at_, keeps the sum from overflowing.
        if (!take(length) || bytes_.size() - at_ < length) {
            return false;
        }
        text.assign(bytes_, at_, length);
        at_ += length;
        return true;
    }
    bool takeValue(std::uint32_t type, Value& value) {
        switch (type) {
        case typeUint32:
            return takeAs<std::uint32_t>(value);
        case typeInt32:
            return takeAs<std::int32_t>(value);
        case typeFloat32:
            return takeAs<float>(value);
        case typeString: {
            std::string text;
            // The comma expression assigns only after a successful read and then yields true.
            return takeString(text) && (value = std::move(text), true);
        }
        default:
            // The size of other types is not known here, so the cursor cannot skip them and the
            // read ends.
            return false;
        }
    }

private:
    template <class T> bool takeAs(Value& value) {
        T v{};
        return take(v) && (value = v, true);
    }

    const std::string& bytes_;
    size_t at_ = 0;
};

// The stored type must match exactly: a uint32 under a key asked for as int32 counts as missing.
// On failure out keeps its value.
template <class T> bool lookUp(const std::map<std::string, Value>& values, const std::string& key, T& out) {
    const auto it = values.find(key);
    if (it == values.end() || !std::holds_alternative<T>(it->second)) {
        return false;
    }
    out = std::get<T>(it->second);
    return true;
}

// The vocabulary a model was made for: the tone alphabet in UTF-8.
std::string alphabetText() {
    // The text follows symbol order, so adding, removing or reordering a symbol changes it and
    // makes read() refuse files written before.
    std::string text;
    for (int s = 0; s < ToneSpeech::symbolCount(); ++s) {
        text += ToneSpeech::symbolText(s);
    }
    return text;
}

} // namespace

// Eight steps of 0.01 s make one encoder frame of 0.08 s, or 1280 samples at 16 kHz, the length of
// one tone character.
ToneModelFile ToneModelFile::parakeet() {
    return ToneModelFile{Kind::tdt, "parakeet-tdt-0.6b-v3 tone stand-in", 8, 16000,
                         0.01f,     ToneSpeech::featureDimension};
}

ToneModelFile ToneModelFile::nemotron() {
    return ToneModelFile{Kind::cacheAwareRnnt,        "nemotron-streaming-ru tone stand-in", 8, 16000, 0.01f,
                         ToneSpeech::featureDimension};
}

std::expected<ToneModelFile, std::string> ToneModelFile::read(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::unexpected("failed to open model file " + path);
    }
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    Cursor cursor(bytes);
    char head[4] = {};
    std::uint32_t fileVersion = 0;
    std::uint64_t tensors = 0;
    std::uint64_t count = 0;
    // The order of these reads is the file's layout, and the chain stops at the first that fails.
    // For head, T is deduced as char[4], so take() checks and copies all four bytes.
    if (!cursor.take(head) || std::memcmp(head, magic, 4) != 0 || !cursor.take(fileVersion) ||
        fileVersion != version || !cursor.take(tensors) || !cursor.take(count)) {
        return std::unexpected("not a GGUF model file: " + path);
    }
    std::map<std::string, Value> values;
    // An overstated count does no more than run into the end of the bytes, where the cursor fails
    // and the read is refused.
    for (std::uint64_t i = 0; i < count; ++i) {
        std::string key;
        std::uint32_t type = 0;
        Value value;
        if (!cursor.takeString(key) || !cursor.take(type) || !cursor.takeValue(type, value)) {
            return std::unexpected("truncated GGUF metadata in " + path);
        }
        // If a key occurs twice, the later value wins. Entries may come in any order, and unknown
        // keys are ignored.
        values[key] = std::move(value);
    }
    std::string arch;
    std::string alphabet;
    std::int32_t kind = 0;
    std::uint32_t subsampling = 0, rate = 0, dimension = 0;
    ToneModelFile model;
    if (!lookUp(values, "general.architecture", arch) || arch != architecture ||
        !lookUp(values, "general.name", model.name) || !lookUp(values, "tone.kind", kind) ||
        !lookUp(values, "tone.subsampling_factor", subsampling) ||
        !lookUp(values, "tone.sample_rate", rate) ||
        !lookUp(values, "tone.window_stride", model.windowStride) ||
        !lookUp(values, "tone.encoder_dim", dimension) || !lookUp(values, "tone.alphabet", alphabet)) {
        return std::unexpected("unknown model architecture in " + path);
    }
    // Token numbers and features have meaning only for the alphabet and dimension they were made
    // with, so a mismatch is refused here and not left to decode to wrong text.
    if (alphabet != alphabetText() || dimension != ToneSpeech::featureDimension) {
        return std::unexpected("model vocabulary does not match this library: " + path);
    }
    model.kind = static_cast<Kind>(kind);
    model.subsamplingFactor = static_cast<std::int32_t>(subsampling);
    model.sampleRate = static_cast<std::int32_t>(rate);
    model.encoderDimension = static_cast<std::int32_t>(dimension);
    return model;
}

std::expected<void, std::string> ToneModelFile::write(const std::string& path) const {
    std::string out(magic, 4);
    putRaw<std::uint32_t>(out, version);
    putRaw<std::uint64_t>(out, 0); // no tensors
    // The number of entries that follow. It must change with the entry calls below, since read()
    // takes exactly this many.
    putRaw<std::uint64_t>(out, 8);
    const auto entry = [&](std::string_view key, std::uint32_t type) {
        putString(out, key);
        putRaw(out, type);
    };
    entry("general.architecture", typeString);
    putString(out, architecture);
    entry("general.name", typeString);
    putString(out, name);
    entry("tone.kind", typeInt32);
    // The type tag and the cast must agree with each other and with the type read() looks up, or
    // the file is written but then refused.
    putRaw(out, static_cast<std::int32_t>(kind));
    entry("tone.subsampling_factor", typeUint32);
    putRaw(out, static_cast<std::uint32_t>(subsamplingFactor));
    entry("tone.sample_rate", typeUint32);
    putRaw(out, static_cast<std::uint32_t>(sampleRate));
    entry("tone.window_stride", typeFloat32);
    putRaw(out, windowStride);
    entry("tone.encoder_dim", typeUint32);
    putRaw(out, static_cast<std::uint32_t>(encoderDimension));
    entry("tone.alphabet", typeString);
    putString(out, alphabetText());

    if (!platform::OwnFile::write(path, out, platform::OwnFile::readableByAll)) {
        return std::unexpected("failed to write model file " + path);
    }
    return {};
}

} // namespace marlet::tone
