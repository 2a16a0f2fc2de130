#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace marlet {

// The creative applications (video, motion, 3-D and audio editors) that layout correction leaves
// alone from the start: each one found installed is put into the excluded list once, and never
// again once the person has taken it out.
namespace LayoutAppExclusionPolicy {

const std::set<std::string, std::less<>>& highRiskBundleIDs();
// One of the twelve, or any ID that begins with "com.adobe.PremierePro.".
bool isHighRisk(std::string_view bundleID);
// The high-risk IDs the workspace finds, and those of the application bundles in "/Applications"
// and "~/Applications" (and their direct subfolders).
std::set<std::string> installedHighRiskApps();
// The ".app" entries of a folder and of its direct subfolders (not symbolic links); none when the
// folder cannot be listed.
std::optional<std::vector<std::filesystem::path>> appBundles(const std::filesystem::path& folder);
// The new excluded and seeded sets: installed high-risk IDs never seeded before join both.
std::pair<std::set<std::string>, std::set<std::string>>
seededExclusions(const std::set<std::string>& excluded, const std::set<std::string>& seeded,
                 const std::set<std::string>& installed);

} // namespace LayoutAppExclusionPolicy
} // namespace marlet
