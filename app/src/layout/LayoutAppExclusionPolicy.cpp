#include "layout/LayoutAppExclusionPolicy.hpp"

#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Text.hpp"

#include <cstdlib>
#include <system_error>

namespace marlet::LayoutAppExclusionPolicy {
namespace {

namespace fs = std::filesystem;

bool isAppBundle(const fs::path& path) {
    return platform::Text::lowercased(path.extension().string()) == ".app";
}

bool isHidden(const fs::path& path) {
    return path.filename().string().starts_with(".");
}

// The folder's entries, hidden files skipped; none when it cannot be listed.
std::optional<std::vector<fs::directory_entry>> entries(const fs::path& folder) {
    std::error_code error;
    fs::directory_iterator it(folder, error);
    if (error) {
        return std::nullopt;
    }
    std::vector<fs::directory_entry> out;
    for (; it != fs::directory_iterator(); it.increment(error)) {
        if (error) {
            break;
        }
        if (!isHidden(it->path())) {
            out.push_back(*it);
        }
    }
    return out;
}

} // namespace

const std::set<std::string, std::less<>>& highRiskBundleIDs() {
    static const std::set<std::string, std::less<>> ids{"com.apple.FinalCut",
                                                        "com.apple.motionapp",
                                                        "com.apple.Compressor",
                                                        "com.apple.iMovieApp",
                                                        "com.adobe.AfterEffects.application",
                                                        "com.blackmagic-design.DaVinciResolve",
                                                        "net.maxon.cinema4d",
                                                        "org.blenderfoundation.blender",
                                                        "com.apple.logic10",
                                                        "com.apple.garageband10",
                                                        "com.ableton.live",
                                                        "com.avid.ProTools"};
    return ids;
}

bool isHighRisk(std::string_view bundleID) {
    return highRiskBundleIDs().contains(bundleID) || bundleID.starts_with("com.adobe.PremierePro.");
}

std::optional<std::vector<fs::path>> appBundles(const fs::path& folder) {
    std::optional<std::vector<fs::directory_entry>> listed = entries(folder);
    if (!listed) {
        return std::nullopt;
    }
    std::vector<fs::path> bundles;
    for (const fs::directory_entry& entry : *listed) {
        if (isAppBundle(entry.path())) {
            bundles.push_back(entry.path());
            continue;
        }
        std::error_code error;
        if (!entry.is_directory(error) || error || entry.is_symlink(error) || error) {
            continue;
        }
        for (const fs::directory_entry& inner :
             entries(entry.path()).value_or(std::vector<fs::directory_entry>{})) {
            if (isAppBundle(inner.path())) {
                bundles.push_back(inner.path());
            }
        }
    }
    return bundles;
}

std::set<std::string> installedHighRiskApps() {
    std::set<std::string> installed;
    // The stand-in desktop finds an application by its identifier among those running.
    for (const platform::RunningApplication& app :
         platform::Desktop::current().workspace().runningApplications()) {
        if (app.bundleIdentifier && highRiskBundleIDs().contains(*app.bundleIdentifier)) {
            installed.insert(*app.bundleIdentifier);
        }
    }
    std::vector<fs::path> folders{"/Applications"};
    if (const char* home = std::getenv("HOME")) {
        folders.push_back(fs::path(home) / "Applications");
    }
    for (const fs::path& folder : folders) {
        for (const fs::path& bundlePath : appBundles(folder).value_or(std::vector<fs::path>{})) {
            auto bundle = platform::Bundle::open(bundlePath);
            std::optional<std::string> id = bundle ? bundle->bundleIdentifier() : std::nullopt;
            if (id && isHighRisk(*id)) {
                installed.insert(*id);
            }
        }
    }
    return installed;
}

std::pair<std::set<std::string>, std::set<std::string>>
seededExclusions(const std::set<std::string>& excluded, const std::set<std::string>& seeded,
                 const std::set<std::string>& installed) {
    std::set<std::string> newExcluded = excluded;
    std::set<std::string> newSeeded = seeded;
    for (const std::string& id : installed) {
        if (isHighRisk(id) && !seeded.contains(id)) {
            newExcluded.insert(id);
            newSeeded.insert(id);
        }
    }
    return {newExcluded, newSeeded};
}

} // namespace marlet::LayoutAppExclusionPolicy
