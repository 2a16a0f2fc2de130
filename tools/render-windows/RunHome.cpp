/*
 * Prepares all the folders before it touches the environment, so a failure part way leaves both
 * `path_` and the variables unchanged. The destructor relies on this: an empty `path_` means there
 * is nothing to remove.
 */
#include "tools/render-windows/RunHome.hpp"

#include "platform/foundation/Files.hpp"

#include <array>
#include <cstdlib>
#include <string>
#include <system_error>
#include <utility>

namespace marlet::tools {

namespace {

constexpr std::array<std::pair<const char*, const char*>, 3> folders{
    {{"HOME", "home"}, {"TMPDIR", "tmp"}, {"XDG_RUNTIME_DIR", "run"}}};

} // namespace

RunHome::RunHome() {
    std::string pattern = (platform::Files::temporaryDirectory() / "render-windows-XXXXXX").string();
    // `mkdtemp` writes the chosen name over the X's in place, so `pattern` must be a writable
    // string, and afterwards it holds the real path.
    if (!::mkdtemp(pattern.data())) {
        return;
    }
    const std::filesystem::path made = pattern;
    for (const auto& [variable, folder] : folders) {
        std::error_code error;
        if (!std::filesystem::create_directory(made / folder, error)) {
            std::filesystem::remove_all(made, error);
            return;
        }
    }
    path_ = made;
    for (const auto& [variable, folder] : folders) {
        ::setenv(variable, (path_ / folder).c_str(), 1);
    }
}

RunHome::~RunHome() {
    if (!path_.empty()) {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
}

} // namespace marlet::tools
