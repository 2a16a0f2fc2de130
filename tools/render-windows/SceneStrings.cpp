#include "tools/render-windows/SceneStrings.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Environment.hpp"

namespace marlet::tools {

void useRepositoryStrings() {
    platform::Environment& environment = platform::Environment::current();
    environment.set("MARLET_REPO_ROOT", MARLET_SOURCE_DIR);
    environment.set("MARLET_UI_LANGUAGE_OVERRIDE", "en");
}

bool useBuiltBundle() {
    return platform::Bundle::setMain(MARLET_BUNDLE_DIR).has_value();
}

} // namespace marlet::tools
