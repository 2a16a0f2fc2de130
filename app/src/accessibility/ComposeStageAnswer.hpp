#pragma once

#include "accessibility/ComposeStage.hpp"

#include <memory>

namespace marlet::ComposeStageAnswer {

// The compose stage that answers a field's reads and writes: on, installed, with its virtual field.
inline std::shared_ptr<ComposeStage> stage() {
    if (!ComposeStage::isActive()) {
        return nullptr;
    }
    auto stage = ComposeStage::current();
    return stage && stage->virtualField ? stage : nullptr;
}

} // namespace marlet::ComposeStageAnswer
