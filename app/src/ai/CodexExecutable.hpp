#pragma once

#include "platform/foundation/Environment.hpp"
#include "platform/foundation/Files.hpp"

#include <functional>
#include <optional>
#include <string>

namespace marlet::CodexExecutable {

using IsExecutable = std::function<bool(const std::string& path)>;

// The person's `codex`, searched anew on each call in the platform's environment.
std::optional<std::string> locate();
// The first candidate that passes `isExecutable`: the override variable, the app bundles' copies,
// the usual install folders, "~/.local/bin", then the absolute folders of "PATH" in order.
std::optional<std::string> locateIn(const platform::Environment::Variables& environment,
                                    const IsExecutable& isExecutable = platform::Files::isExecutableFile);

} // namespace marlet::CodexExecutable
