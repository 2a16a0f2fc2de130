#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The small picture of where a meeting was recorded from: the call application's icon, found on
// this machine by the name the application gave itself, a microphone, or a neutral waveform.
// Main thread.
namespace marlet::MeetingSourceIcon {

struct Kind {
    enum class Source { app, microphone, unknown };
    Source source = Source::unknown;
    std::string app; // the normalized name, for `app`
    bool operator==(const Kind&) const = default;
};

// Lowercased application names and the bundle identifiers that may carry them, tried in order.
const std::map<std::string, std::vector<std::string>, std::less<>>& callApps();

Kind kind(const std::optional<std::string>& app, bool micOnly);
// Without format and control characters, trimmed of white space.
std::string normalizedName(std::string_view name);
// "mic" for a microphone-only meeting, "waveform" otherwise.
std::string_view symbolName(const Kind& kind);
// The application's icon as an image file; looked up once per name, misses included.
std::optional<std::filesystem::path> icon(const std::string& app);
// The application's bundle: a running application of that name, a known call application
// installed, or "<name>.app" in one of the application folders.
std::optional<std::filesystem::path> appURL(const std::string& app);

} // namespace marlet::MeetingSourceIcon
