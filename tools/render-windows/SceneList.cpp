#include "tools/render-windows/SceneList.hpp"

namespace marlet::tools {

const Scene* SceneList::find(const std::string& name) const {
    for (const Scene& scene : scenes_) {
        if (scene.name == name) {
            return &scene;
        }
    }
    return nullptr;
}

} // namespace marlet::tools
