/*
 * Declares two value types built from the same build information, a short identity for the panel
 * and the fuller details for a window. Each is filled at construction and compares member by
 * member, so two snapshots are equal when all they show is equal.
 */
#pragma once

#include "platform/foundation/Json.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace marlet {

// The quick panel's build identity element; visible only in developer builds.
struct QuickPanelBuildIdentity {
    std::string versionLine;
    std::optional<std::string> timeLine;
    // Built from the version and time lines when the first constructor gets no label.
    std::string accessibilityLabel;
    bool isVisible = false;

    QuickPanelBuildIdentity(std::string versionLine, std::optional<std::string> timeLine,
                            std::optional<std::string> accessibilityLabel, bool isVisible);
    explicit QuickPanelBuildIdentity(const platform::Json& info);
    static QuickPanelBuildIdentity current();
    static std::string openDetailsHint();

    bool operator==(const QuickPanelBuildIdentity&) const = default;
};

// The content of the build details window.
struct QuickPanelBuildDetails {
    std::string sourceVersion;
    std::string branch;
    std::string commit;
    bool dirty = false;
    std::string buildTime;
    // Filled in developer builds alone, so an empty list doesn't by itself mean there are no
    // edits.
    std::vector<std::string> changes;
    bool isVisible = false;
    // None when the distance is not known, which is different from 0, though `rows` shows neither.
    std::optional<std::int64_t> behindMain;

    explicit QuickPanelBuildDetails(const platform::Json& info);
    static QuickPanelBuildDetails current();

    std::vector<std::pair<std::string, std::string>> rows() const;
    bool operator==(const QuickPanelBuildDetails&) const = default;
};

} // namespace marlet
