/*
 * Finds a picture for the application a meeting was recorded from, starting from the name that
 * application reported. kind cleans the name and settles the source; icon and appURL expect that
 * cleaned form, since appURL compares it with running applications' names cleaned the same way.
 * icon remembers its answers in a cache shared through the platform object, so the search through
 * processes and folders runs once per name.
 */
#include "meetings/window/MeetingSourceIcon.hpp"

#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Files.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/Platform.hpp"

#include <unicode/uchar.h>

namespace marlet::MeetingSourceIcon {

namespace {

// Keyed by the name as passed to icon. An entry holding no path records a failed search, which
// differs from having no entry.
struct IconCache {
    std::map<std::string, std::optional<std::filesystem::path>> icons;
};

// A name another process gave itself becomes a file name here: it may not climb out of the
// application folders.
bool isPlainFileName(std::string_view name) {
    // Refusing the slash covers "../x" and absolute paths; the two dot names are refused
    // separately because they contain no slash.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

} // namespace

const std::map<std::string, std::vector<std::string>, std::less<>>& callApps() {
    // Keys must be in lower case, since appURL lowercases the name before the lookup; a key with a
    // capital would not be found.
    static const std::map<std::string, std::vector<std::string>, std::less<>> table{
        {"zoom", {"us.zoom.xos"}},
        {"zoom.us", {"us.zoom.xos"}},
        {"microsoft teams", {"com.microsoft.teams2", "com.microsoft.teams"}},
        {"facetime", {"com.apple.FaceTime"}},
        {"whatsapp", {"net.whatsapp.WhatsApp"}},
        {"telegram", {"ru.keepcoder.Telegram", "org.telegram.desktop"}},
        {"slack", {"com.tinyspeck.slackmacgap"}},
        {"discord", {"com.hnc.Discord"}},
        {"skype", {"com.skype.skype"}},
        {"webex", {"com.cisco.webexmeetingsapp", "Cisco-Systems.Spark"}},
        {"google chrome", {"com.google.Chrome"}},
        {"safari", {"com.apple.Safari"}},
        {"arc", {"company.thebrowser.Browser"}},
        {"firefox", {"org.mozilla.firefox"}},
        {"microsoft edge", {"com.microsoft.edgemac"}},
        {"brave browser", {"com.brave.Browser"}},
    };
    return table;
}

std::string normalizedName(std::string_view name) {
    std::u32string kept;
    for (char32_t scalar : platform::Text::codePoints(name)) {
        auto category = u_charType(static_cast<UChar32>(scalar));
        // Invisible marks would defeat both comparisons in appURL: "WhatsApp" with a left-to-right
        // mark in front becomes plain "WhatsApp". Trimming comes last, so spaces that stood behind
        // such a mark go as well.
        if (category != U_FORMAT_CHAR && category != U_CONTROL_CHAR) {
            kept.push_back(scalar);
        }
    }
    return std::string(platform::Text::trimmed(platform::Text::toUtf8(kept)));
}

// A usable application name wins over micOnly. A name that is empty after cleaning counts as no
// name.
Kind kind(const std::optional<std::string>& app, bool micOnly) {
    if (app) {
        if (std::string name = normalizedName(*app); !name.empty()) {
            return {Kind::Source::app, std::move(name)};
        }
    }
    return {micOnly ? Kind::Source::microphone : Kind::Source::unknown, {}};
}

std::string_view symbolName(const Kind& kind) {
    return kind.source == Kind::Source::microphone ? "mic" : "waveform";
}

std::optional<std::filesystem::path> icon(const std::string& app) {
    auto& cache = platform::Platform::current().shared<IconCache>().icons;
    if (auto found = cache.find(app); found != cache.end()) {
        return found->second;
    }
    std::optional<std::filesystem::path> image;
    if (auto bundle = appURL(app)) {
        image = platform::Desktop::current().workspace().iconForFile(bundle->string());
    }
    // Misses are stored too, so an application installed later keeps its miss while this cache
    // lives.
    cache.emplace(app, image);
    return image;
}

std::optional<std::filesystem::path> appURL(const std::string& app) {
    auto& workspace = platform::Desktop::current().workspace();
    for (const auto& running : workspace.runningApplications()) {
        // This comparison is case-sensitive, unlike the table lookup below.
        if (normalizedName(running.localizedName.value_or("")) == app) {
            if (running.bundlePath) {
                return *running.bundlePath;
            }
            // A match without a bundle path ends the loop but not the search; the table and the
            // folders are still tried.
            break;
        }
    }
    if (auto known = callApps().find(platform::Text::lowercased(app)); known != callApps().end()) {
        for (const std::string& identifier : known->second) {
            if (auto url = workspace.urlForApplication(identifier)) {
                return *url;
            }
        }
    }
    // The check stands here because from this point the name becomes part of a path; the steps
    // above merely compare it.
    if (!isPlainFileName(app)) {
        return std::nullopt;
    }
    std::string bundle = app + ".app";
    for (const std::filesystem::path& folder :
         {std::filesystem::path("/Applications"), std::filesystem::path("/System/Applications")}) {
        if (platform::Files::exists(platform::Files::systemPath(folder / bundle))) {
            return folder / bundle;
        }
    }
    // The user's own Applications folder comes last, after the two system-wide ones.
    std::filesystem::path own = platform::Files::home() / "Applications" / bundle;
    if (platform::Files::exists(own)) {
        return own;
    }
    return std::nullopt;
}

} // namespace marlet::MeetingSourceIcon
