/*
 * Reads and writes recordings and checks the JSON of answers, both under strict rules. pcmFromWAV
 * walks the chunks of a file and hands back its samples, while cropWAV writes a stretch of samples
 * behind a fresh header. The JSON helpers take answers of any shape: parseAnswer yields an object,
 * and number, normalizedLanguage and separatorRuleHolds judge what is in it. A failure shows as an
 * empty optional or false, without a reason. Nothing is kept between calls.
 */
#include "recognition/WhisperCodeSwitching.hpp"

#include "platform/foundation/Text.hpp"

#include <cmath>
#include <cstring>

namespace marlet::WhisperCodeSwitching {
namespace {

// Little-endian, taken from the highest byte down: 80 3E 00 00 gives 0x3E80, which is 16000. The
// caller makes sure that four bytes exist at `at`.
std::uint32_t u32(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    }
    return value;
}

std::uint16_t u16(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

void put32(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

void put16(std::string& out, std::uint16_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8));
}

// Judges the first 16 bytes and accepts a longer chunk. The byte rate has to be 32000 and the
// frame size 2, as 16000 mono samples of 2 bytes require.
bool isCaptureFormat(std::string_view fmt) {
    return fmt.size() >= 16 && u16(fmt, 0) == 1 && u16(fmt, 2) == 1 && u32(fmt, 4) == sampleRate &&
           u32(fmt, 8) == 2 * sampleRate && u16(fmt, 12) == 2 && u16(fmt, 14) == 16;
}

// The length of the white space at `at` in `text` (UTF-8), in bytes.
std::size_t whitespaceRun(std::string_view text, std::size_t at) {
    std::size_t end = at;
    while (end < text.size()) {
        // Takes in the continuation bytes (10xxxxxx), so that a white-space character of several
        // bytes is decoded whole.
        std::size_t next = end + 1;
        while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) {
            ++next;
        }
        auto points = platform::Text::codePoints(text.substr(end, next - end));
        if (points.size() != 1 || !platform::Text::isWhitespace(points[0])) {
            break;
        }
        end = next;
    }
    return end - at;
}

} // namespace

std::optional<std::string> pcmFromWAV(std::string_view wav) {
    if (wav.size() < 12 || wav.substr(0, 4) != "RIFF" || wav.substr(8, 4) != "WAVE") {
        return std::nullopt;
    }
    // The RIFF size leaves out the first 8 bytes, so a file of 48044 bytes must say 48036. The sum
    // is made in 64 bits because a size near 4 GiB would wrap in 32.
    if (static_cast<std::uint64_t>(u32(wav, 4)) + 8 != wav.size() || wav.size() < 20) {
        return std::nullopt;
    }
    bool sawFormat = false;
    std::optional<std::string_view> data;
    std::size_t at = 12;
    while (wav.size() - at >= 8) {
        std::string_view id = wav.substr(at, 4);
        std::uint64_t size = u32(wav, at + 4);
        at += 8;
        if (size > wav.size() - at) {
            return std::nullopt;
        }
        std::string_view body = wav.substr(at, static_cast<std::size_t>(size));
        if (id == "fmt ") {
            if (sawFormat || !isCaptureFormat(body)) {
                return std::nullopt;
            }
            sawFormat = true;
        } else if (id == "data") {
            // The format has to be known before samples are accepted. A second data chunk, an
            // empty one or one with half a sample rejects the file.
            if (!sawFormat || data || size == 0 || size % 2 != 0) {
                return std::nullopt;
            }
            data = body;
        }
        at += static_cast<std::size_t>(size) + (size % 2);
    }
    if (at != wav.size() || !data) {
        return std::nullopt;
    }
    return std::string(*data);
}

std::optional<std::string> cropWAV(std::string_view pcm, const Crop& crop) {
    // Compares the bytes and not just the length, so a crop planned on another recording of equal
    // length is refused.
    if (!crop.sourcePCM || crop.sourcePCM->size() != pcm.size() ||
        (!pcm.empty() && std::memcmp(crop.sourcePCM->data(), pcm.data(), pcm.size()) != 0)) {
        return std::nullopt;
    }
    if (crop.startSample < 0 || crop.endSample < crop.startSample ||
        static_cast<std::uint64_t>(crop.endSample) * 2 > pcm.size()) {
        return std::nullopt;
    }
    const auto n = static_cast<std::uint32_t>(2 * (crop.endSample - crop.startSample));
    std::string file = "RIFF";
    file.reserve(44 + n);
    // The 36 is the 44-byte header less the 8 bytes that this size leaves out. A crop of 24000
    // samples has n = 48000, so 48036 is written here and the file has 48044 bytes.
    put32(file, n + 36);
    file += "WAVEfmt ";
    put32(file, 16);
    put16(file, 1);
    put16(file, 1);
    put32(file, sampleRate);
    put32(file, 2 * sampleRate);
    put16(file, 2);
    put16(file, 16);
    file += "data";
    put32(file, n);
    file.append(pcm.substr(static_cast<std::size_t>(2 * crop.startSample), n));
    return file;
}

std::optional<platform::Json> parseAnswer(std::string_view bytes) {
    if (bytes.size() > maximumAnswerBytes) {
        return std::nullopt;
    }
    auto answer = platform::parseJson(bytes);
    return answer && answer->is_object() ? std::optional(std::move(*answer)) : std::nullopt;
}

std::optional<double> number(const platform::Json& object, std::string_view key) {
    if (!object.is_object()) {
        return std::nullopt;
    }
    auto member = object.find(key);
    if (member == object.end() || !member->is_number()) {
        return std::nullopt;
    }
    double value = member->get<double>();
    // Spares callers from meeting NaN or infinity when they compare the result with limits.
    return std::isfinite(value) ? std::optional(value) : std::nullopt;
}

std::optional<std::string> normalizedLanguage(const platform::Json& value) {
    if (!value.is_string()) {
        return std::nullopt;
    }
    const auto& text = value.get_ref<const std::string&>();
    if (text == "ar" || text == "arabic") {
        return "ar";
    }
    if (text == "en" || text == "english") {
        return "en";
    }
    return std::nullopt;
}

std::string withoutWhitespace(std::string_view text) {
    std::u32string kept;
    for (char32_t c : platform::Text::codePoints(text)) {
        if (!platform::Text::isWhitespace(c)) {
            kept.push_back(c);
        }
    }
    return platform::Text::toUtf8(kept);
}

bool separatorRuleHolds(const platform::Json& answer) {
    auto text = platform::jsonString(answer, "text");
    const auto* segments = platform::jsonArray(answer, "segments");
    if (!text || !segments) {
        return false;
    }
    // The end of the last piece found. Each search starts here, so segments that are out of order
    // or overlap in the text fail.
    std::size_t position = 0;
    for (const auto& segment : *segments) {
        auto piece = platform::jsonString(segment, "text");
        if (!piece || piece->empty()) {
            return false;
        }
        auto found = text->find(*piece, position);
        // The white space may reach further than the gap because a piece can begin with white
        // space itself. With the text "Hi  there" (two spaces) and the pieces "Hi" and " there",
        // the gap is 1 and the run is 2.
        if (found == std::string::npos || whitespaceRun(*text, position) < found - position) {
            return false;
        }
        position = found + piece->size();
    }
    return position + whitespaceRun(*text, position) == text->size();
}

} // namespace marlet::WhisperCodeSwitching
