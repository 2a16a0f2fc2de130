/*
 * Decides whether a stored meeting lasted too briefly to list, from the longest of three lengths:
 * the record's seconds, the audio lengths worked out from file sizes, and the transcript's last
 * time stamp. isShort settles the plain cases first, then looks in a cache shared through the
 * platform, and calls judgeShort when the seconds or a file size differ from the cached ones. An
 * unknown length counts as not short.
 */
#include "meetings/MeetingTranscriberText.hpp"
#include "meetings/store/MeetingMeta.hpp"
#include "meetings/store/MeetingStore.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/Regex.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/Platform.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>

namespace marlet::MeetingStore {

namespace {

struct ShortSignature {
    double seconds = 0;
    // -1 marks a size that could not be read, which keeps a missing file apart from an empty one
    // of 0 bytes.
    std::intmax_t mic = -1;
    std::intmax_t system = -1;
    std::intmax_t transcript = -1;
    bool operator==(const ShortSignature&) const = default;
};

struct ShortCache {
    std::mutex lock;
    std::map<std::string, std::pair<ShortSignature, bool>> answers;
};

std::intmax_t sizeOrUnknown(const std::filesystem::path& path) {
    std::error_code error;
    auto size = std::filesystem::file_size(path, error);
    return error ? -1 : static_cast<std::intmax_t>(size);
}

// The last "**mm:ss " or "**h:mm:ss " line stamp near the transcript's end, in seconds.
std::optional<double> lastStamp(const std::filesystem::path& transcript) {
    auto tail = platform::Files::readTail(transcript, transcriptTailBytes);
    if (!tail) {
        return std::nullopt;
    }
    static const auto pattern = platform::Regex::compile(R"((?m)^\*\*(\d{1,2}):(\d{2})(?::(\d{2}))? )");
    // The tail may start inside a multi-byte character, so it is made valid UTF-8 before matching.
    auto matches = pattern->matches(platform::Text::validUtf8(*tail));
    if (matches.empty()) {
        return std::nullopt;
    }
    const auto& last = matches.back();
    auto number = [&](std::size_t group) {
        std::string digits = last.utf8(group);
        return digits.empty() ? 0.0 : std::stod(digits);
    };
    // A third group means that hours came first: "**1:02:03 " gives 3723, while "**02:05 " gives
    // 125.
    if (last.range(3).found()) {
        return number(1) * 3600 + number(2) * 60 + number(3);
    }
    return number(1) * 60 + number(2);
}

bool judgeShort(const Folder& folder, const ShortSignature& signature) {
    std::optional<double> audio;
    for (auto size : {signature.mic, signature.system}) {
        if (size >= 0) {
            audio = std::max(audio.value_or(0),
                             MeetingTranscriber::wavSecondsOfSize(static_cast<std::uintmax_t>(size)));
        }
    }
    std::optional<double> stamp =
        signature.transcript >= 0 ? lastStamp(folder.transcriptURL()) : std::nullopt;
    double recorded = signature.seconds;
    std::optional<double> duration;
    if (recorded > 0 && recorded < INFINITY) {
        duration = recorded;
    }
    if (audio && std::isfinite(*audio) && *audio >= 0) {
        duration = std::max(duration.value_or(*audio), *audio);
    }
    // A stamp can lengthen a known duration but not shorten it: 4 recorded seconds, 6 of audio and
    // a stamp at 00:12 give 12, so not short. Alone, a stamp of 00:05 leaves the length unknown,
    // which is also not short.
    if (duration) {
        if (stamp && std::isfinite(*stamp) && *stamp >= 0) {
            duration = std::max(*duration, *stamp);
        }
    } else if (stamp && std::isfinite(*stamp) && *stamp >= shortSeconds) {
        duration = stamp;
    }
    return duration && *duration < shortSeconds;
}

} // namespace

bool isShort(const Folder& folder, const Meta* meta, bool recordingNow) {
    if (recordingNow) {
        return false;
    }
    double seconds = meta ? meta->seconds : 0;
    if (std::isfinite(seconds) && seconds >= shortSeconds) {
        return false;
    }
    ShortSignature signature{seconds, sizeOrUnknown(folder.micURL()), sizeOrUnknown(folder.systemURL()),
                             sizeOrUnknown(folder.transcriptURL())};
    auto& cache = platform::Platform::current().shared<ShortCache>();
    std::string key = folder.url.string();
    {
        std::lock_guard held(cache.lock);
        if (auto found = cache.answers.find(key);
            found != cache.answers.end() && found->second.first == signature) {
            return found->second.second;
        }
    }
    // Judged without the lock, so reading a transcript holds up no other caller. The sizes were
    // taken before, so a file that grows meanwhile fails the next comparison and is judged again.
    bool answer = judgeShort(folder, signature);
    std::lock_guard held(cache.lock);
    cache.answers[key] = {signature, answer};
    return answer;
}

} // namespace marlet::MeetingStore
