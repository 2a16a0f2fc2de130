#include "shell/ChildModes.hpp"

#include <algorithm>
#include <cstdio>

namespace marlet::ChildModes {
namespace {

constexpr int notInThisBuild = 2;

bool has(const std::vector<std::string>& arguments, const char* option) {
    return std::ranges::find(arguments, option) != arguments.end();
}

} // namespace

std::optional<int> run(const std::vector<std::string>& arguments) {
    if (has(arguments, "--native-asr-worker")) {
        std::fputs("Marlet: the recognition worker is not part of this build\n", stderr);
        return notInThisBuild;
    }
    if (has(arguments, "--warm-metal-shaders")) {
        std::fputs("Marlet: the shader warm-up is not part of this build\n", stderr);
        return notInThisBuild;
    }
    return std::nullopt;
}

} // namespace marlet::ChildModes
