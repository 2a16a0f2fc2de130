/*
 * Finds the `codex` program by listing full paths in order of preference and taking the first that
 * passes `isExecutable`. The person's own choice comes first, then the fixed places, the home
 * folder and the folders of `PATH`.
 */
#include "ai/CodexExecutable.hpp"

#include <set>
#include <string_view>
#include <vector>

namespace marlet::CodexExecutable {
namespace {

// The order matters: an earlier path wins when several are installed.
constexpr std::string_view fixedCodexPaths[] = {
    "/Applications/ChatGPT.app/Contents/Resources/codex-cli/CodexCLI.app/Contents/MacOS/codex",
    "/Applications/Codex.app/Contents/Resources/codex-cli/CodexCLI.app/Contents/MacOS/codex",
    "/Applications/ChatGPT.app/Contents/Resources/codex",
    "/Applications/Codex.app/Contents/Resources/codex",
    "/opt/homebrew/bin/codex",
    "/usr/local/bin/codex",
};

std::optional<std::string> codexVariable(const platform::Environment::Variables& environment,
                                         std::string_view name) {
    auto found = environment.find(name);
    return found == environment.end() ? std::nullopt : std::optional<std::string>(found->second);
}

} // namespace

std::optional<std::string> locate() {
    return locateIn(platform::Environment::current().all());
}

std::optional<std::string> locateIn(const platform::Environment::Variables& environment,
                                    const IsExecutable& isExecutable) {
    std::vector<std::string> candidates;
    // An empty variable counts as not set. A chosen path that fails the check does not end the
    // search.
    if (auto chosen = codexVariable(environment, "MARLET_CODEX_EXECUTABLE"); chosen && !chosen->empty()) {
        candidates.push_back(*chosen);
    }
    candidates.insert(candidates.end(), std::begin(fixedCodexPaths), std::end(fixedCodexPaths));
    if (auto home = codexVariable(environment, "HOME")) {
        candidates.push_back(*home + "/.local/bin/codex");
    }
    if (auto path = codexVariable(environment, "PATH")) {
        std::string_view rest = *path;
        for (;;) {
            const auto colon = rest.find(':');
            // Without a colon left, `substr` takes the whole rest, so the last piece counts too.
            // `/a:b::/c` gives `/a/codex` and `/c/codex`.
            const auto piece = rest.substr(0, colon);
            // A relative piece would run a `codex` from whatever folder the app was started in.
            if (piece.starts_with('/')) {
                candidates.push_back(std::string(piece) + "/codex");
            }
            if (colon == std::string_view::npos) {
                break;
            }
            rest.remove_prefix(colon + 1);
        }
    }
    std::set<std::string> visited;
    for (const auto& candidate : candidates) {
        // `insert` reports false for a path already seen, so `/usr/local/bin` in `PATH` is not
        // checked a second time.
        if (visited.insert(candidate).second && isExecutable(candidate)) {
            return candidate;
        }
    }
    return std::nullopt;
}

} // namespace marlet::CodexExecutable
