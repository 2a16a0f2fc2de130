#pragma once

#include <string_view>

namespace marlet {

// The app's appearance choice, stored under "appearance".
struct AppAppearance {
    enum class Choice { system, light, dark };

    static constexpr std::string_view key = "appearance";

    static Choice stored();
    // Sets the application's appearance from the stored choice.
    static void applyAtLaunch();
    static std::string_view logName();
};

} // namespace marlet
