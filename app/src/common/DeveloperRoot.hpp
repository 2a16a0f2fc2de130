#pragma once

#include "platform/foundation/Json.hpp"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

// Lets a development build find its executables, models and data in a source checkout instead of
// the app bundle. Off in shipped builds.
namespace DeveloperRoot {

using Variables = std::map<std::string, std::string, std::less<>>;

inline constexpr std::string_view developerRootVariable = "MARLET_DEVELOPER_ROOT";
inline constexpr std::string_view developerRootKey = "MarletDeveloperRoot";
inline constexpr std::string_view repositoryRootKeys[] = {"MARLET_REPO_ROOT", "MARLET_TEST_REPO_ROOT"};

// Whether this build has the development switch on.
bool isEnabled();

std::optional<std::string> root(const Variables& environment, const platform::Json& info, bool enabled);
std::optional<std::string> repositoryRoot(const Variables& environment, bool enabled);
std::optional<std::string> appending(std::string_view component);
std::optional<std::string> repositoryAppending(std::string_view component);

} // namespace DeveloperRoot
} // namespace marlet
