/*
 * Picks the version text from three sources in turn: the bundle's short version, the build stamp,
 * and a dash when neither has anything to show. A bundle version of "0.0.0" counts as unset, yet
 * it is still shown when the stamp can't be used.
 */
#include "settingswindow/pages/V4Version.hpp"

#include "common/BuildStamp.hpp"
#include "platform/foundation/Json.hpp"

#include <vector>

namespace marlet::V4Version {
namespace {

// The pieces between dashes, empty ones dropped.
std::vector<std::string> pieces(const std::string& text) {
    std::vector<std::string> found;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('-', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        // Dropping empty pieces matters to text(): its substr(1) on the third piece would throw on
        // an empty string.
        if (end > start) {
            found.push_back(text.substr(start, end - start));
        }
        start = end + 1;
    }
    return found;
}

} // namespace

std::string text() {
    const std::string shortVersion =
        platform::jsonString(BuildStamp::mainInfo(), "CFBundleShortVersionString").value_or(std::string());
    if (!shortVersion.empty() && shortVersion != "0.0.0") {
        return shortVersion;
    }
    const std::optional<std::string> stamp = BuildStamp::version();
    if (!stamp || !stamp->starts_with('v')) {
        return shortVersion.empty() ? std::string("—") : shortVersion;
    }
    const std::vector<std::string> parts = pieces(stamp->substr(1));
    // A stamp of just "v" leaves no pieces, and front() needs one.
    if (parts.empty()) {
        return *stamp;
    }
    // Without a third piece there is no commit to add: "v1.4.2" gives "1.4.2".
    if (parts.size() < 3) {
        return parts.front();
    }
    // "1.4.2-12-gabc1234": the third piece is "g" and the commit.
    return parts.front() + " · " + BuildStamp::commit().value_or(parts[2].substr(1));
}

} // namespace marlet::V4Version
