#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace marlet {

// Why an update check found nothing to offer.
struct UpdateNoUpdateReason {
    enum class Kind { systemTooOld, latest, newerThanLatest, nothingForThisMac };
    Kind kind = Kind::latest;
    std::string latestVersion; // carried by systemTooOld only

    // The framework's reason code with the latest feed item's display version ("" when none).
    static UpdateNoUpdateReason fromCode(std::optional<int> code, const std::string& latest);
    bool operator==(const UpdateNoUpdateReason&) const = default;
};

// The few failures the update window explains.
enum class UpdateFailure { connection, signature, install, other };

namespace UpdateFailures {
UpdateFailure classify(std::string_view domain, int code);
// Errors that close the window without a message: cancels by the person.
bool isQuiet(std::string_view domain, int code);
} // namespace UpdateFailures

// What the update window shows; two states are equal when their case and values are.
namespace UpdateWindowState {
struct Found {
    std::string version;
    std::string installed;
    std::vector<std::string> notes;
    bool informationOnly = false;
    bool operator==(const Found&) const = default;
};
struct Downloading {
    std::string version;
    std::int64_t received = 0;
    std::int64_t expected = 0; // 0 when not announced
    bool operator==(const Downloading&) const = default;
};
struct Preparing {
    std::optional<double> progress; // none: not yet known
    bool operator==(const Preparing&) const = default;
};
struct UpToDate {
    std::string installed;
    UpdateNoUpdateReason reason;
    bool operator==(const UpToDate&) const = default;
};
struct Failed {
    UpdateFailure failure = UpdateFailure::other;
    bool operator==(const Failed&) const = default;
};
struct Checking {
    bool operator==(const Checking&) const = default;
};
struct Ready {
    bool operator==(const Ready&) const = default;
};
struct Installing {
    bool operator==(const Installing&) const = default;
};
using State = std::variant<Found, Downloading, Preparing, UpToDate, Failed, Checking, Ready, Installing>;
} // namespace UpdateWindowState

// The answers the update window's buttons and keys give.
namespace UpdateWindowAction {
inline constexpr std::string_view install = "install";
inline constexpr std::string_view later = "later";
inline constexpr std::string_view skip = "skip";
inline constexpr std::string_view openSite = "open-site";
inline constexpr std::string_view restart = "restart";
inline constexpr std::string_view ok = "ok";
inline constexpr std::string_view downloadSite = "download-site";
inline constexpr std::string_view dismiss = "dismiss";
} // namespace UpdateWindowAction

} // namespace marlet
