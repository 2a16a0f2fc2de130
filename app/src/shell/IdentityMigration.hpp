#pragma once

#include "platform/foundation/Defaults.hpp"

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace marlet {

struct IdentityMigrationReport {
    int preferences = 0;
    int paths = 0;
    int temporaryFiles = 0;

    bool hasChanges() const { return preferences > 0 || paths > 0 || temporaryFiles > 0; }
};

// Carries settings, folders and temporary recordings of the former identities over to the app's.
namespace IdentityMigration {

using Dictionary = platform::Defaults::Dictionary;

inline constexpr std::string_view markerKey = "identityMigration.marlet.v2";
inline constexpr std::string_view legacyDomains[] = {"com.torvane.marlet", "com.local.veltane"};

IdentityMigrationReport run(platform::Defaults& defaults);

// Items moved; the first file error ends the merge.
std::expected<int, std::error_code> mergeFolder(const std::filesystem::path& from,
                                                const std::filesystem::path& to);
// The app's dictionary wins every conflict; the count is of keys added.
std::pair<Dictionary, int> mergePreferences(const std::vector<Dictionary>& legacy, Dictionary app);
// One dictionary per name, in order; a domain that is missing or cannot be read gives an empty one.
std::vector<Dictionary> loadLegacyDomains(std::span<const std::string_view> names,
                                          platform::Defaults& defaults);
std::string migratedKey(std::string_view key);

} // namespace IdentityMigration
} // namespace marlet
