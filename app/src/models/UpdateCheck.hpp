#pragma once

#include "platform/runtime/RunLoop.hpp"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// The app's own daily look at the vendor's latest.json, for builds where the update framework does
// not run; it installs nothing. It also owns the values the updater and the update window read: the
// installed version, the automatic-checks switch and the version to announce as available.
class UpdateCheck {
public:
    static constexpr std::string_view automaticKey = "updateCheckAutomatic";
    static constexpr std::string_view latestVersionKey = "updateCheckLatestVersion";
    static constexpr std::string_view feedPath = "/downloads/latest.json";
    static constexpr double firstCheckDelay = 60;
    static constexpr double checkInterval = 86400;
    static constexpr double timerTolerance = 60;
    // A version document is a few bytes; a larger body is refused unread.
    static constexpr std::size_t maxBodyBytes = 65536;

    static UpdateCheck& shared();

    // Once per process, when the updater did not start.
    void start();
    // The completion runs on the main queue with whether a version was read; at once on the
    // caller's thread when no installed version is known.
    void check(std::function<void(bool)> completion = {});

    // None in a developer build, and for a version that does not parse or is all zeros.
    static std::optional<std::string> installedVersion();
    static bool automatic();
    static void setAutomatic(bool on);
    // The stored latest version when it is newer than the installed one.
    static std::optional<std::string> availableVersion();
    static std::string feedURL();
    static std::optional<std::string> parseLatestVersion(std::string_view body);

private:
    std::shared_ptr<platform::Timer> timer_;
};

} // namespace marlet
