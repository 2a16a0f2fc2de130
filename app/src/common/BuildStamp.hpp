#pragma once

#include "platform/foundation/Json.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// The stamp of the source state that the build writes into the Info dictionary, and every build
// text derived from it. Keys are read afresh on each call; a key counts only as non-empty text.
namespace BuildStamp {

using platform::Json;

inline constexpr std::string_view buildPanelShownKey = "buildPanelShown";

const Json& mainInfo();

std::optional<std::string> string(std::string_view key, const Json& info = mainInfo());
std::optional<std::string> version();
std::optional<std::string> branch();
std::optional<std::string> commit();
std::optional<std::string> buildTime();
std::optional<std::string> channel();
std::optional<std::string> root();
bool isDirty(const Json& info = mainInfo());
std::optional<std::int64_t> behindMain(const Json& info = mainInfo());
std::vector<std::string> recentCommits(const Json& info = mainInfo());
std::vector<std::string> whatsNewLines(const Json& info = mainInfo());
std::vector<std::string> changes(const Json& info = mainInfo());

bool isDeveloperBuild(const Json& info = mainInfo());
bool showsBuildPanel();

std::string shortBranchLabel(const Json& info = mainInfo());
std::string summary(const Json& info = mainInfo());
std::string statusLine(const Json& info = mainInfo());
// The permission and signing line of the launch.
void logPermissionIdentity(bool accessibilityTrusted);

} // namespace BuildStamp
} // namespace marlet
