#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// One recognition model of the catalogue.
struct ModelChoice {
    std::string id;

    static constexpr std::string_view selectedKey = "selectedModelID";
    static constexpr std::string_view defaultID = "parakeet-tdt-v3";

    // The catalogue this build knows.
    static const std::vector<ModelChoice>& all();
    static std::string selectedID();
    static void storeSelectedID(std::string_view id);

    bool operator==(const ModelChoice&) const = default;
};

} // namespace marlet
