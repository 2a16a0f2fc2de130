/*
 * Points the process at the texts and the app bundle that the scenes read. One function sets
 * environment overrides; the other assembles a small bundle, mostly of links into the built one,
 * and makes it the main bundle.
 */
#include "tools/render-windows/SceneStrings.hpp"

#include "models/NativePilotAssets.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/foundation/Files.hpp"

#include <system_error>

namespace marlet::tools {

namespace fs = std::filesystem;

void useRepositoryStrings() {
    platform::Environment& environment = platform::Environment::current();
    environment.set("MARLET_REPO_ROOT", MARLET_SOURCE_DIR);
    environment.set("MARLET_UI_LANGUAGE_OVERRIDE", "en");
}

fs::path builtBundle() {
    return MARLET_BUNDLE_DIR;
}

std::optional<std::string> useSceneBundle(const fs::path& built, const fs::path& folder) {
    const fs::path bundle = folder / "Marlet.app";
    std::error_code error;
    fs::create_directories(bundle / "Contents", error);
    for (const char* part : {"Info.json", "Resources"}) {
        const fs::path link = bundle / "Contents" / part;
        if (!platform::Files::exists(link)) {
            fs::create_symlink(built / "Contents" / part, link, error);
        }
        // Also catches a `Contents` folder that could not be made, since a link inside it then
        // fails too.
        if (error) {
            return "cannot make " + link.string() + ": " + error.message();
        }
    }
    if (auto opened = platform::Bundle::setMain(bundle); !opened) {
        return opened.error().message();
    }
    // Asked for only after the main bundle is set. An empty file stands in for the runtime when
    // none is there.
    const fs::path runtime = NativePilotAssets::runtimeLibraryURL();
    if (!platform::Files::exists(runtime)) {
        fs::create_directories(runtime.parent_path(), error);
        if (auto made = platform::Files::createPrivate(runtime, ""); !made) {
            return "cannot make " + runtime.string() + ": " + made.error().message();
        }
    }
    // A link to a missing target is made without error, so the loop above cannot notice an absent
    // `Info.json`. By this point the scenes' bundle is already in use, even though a message is
    // returned.
    if (!fs::is_regular_file(built / "Contents" / "Info.json", error)) {
        return "no built app bundle in " + built.string() + "; the scenes read no Info dictionary";
    }
    return std::nullopt;
}

} // namespace marlet::tools
