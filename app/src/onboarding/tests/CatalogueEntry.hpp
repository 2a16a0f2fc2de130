#pragma once

#include "dictation/ModelChoice.hpp"

#include <string>

namespace marlet::testing {

// A catalogue entry with the fields the first run reads.
inline ModelChoice catalogueEntry(std::string id, std::string filename, ASREngine engine,
                                  std::string url = {}, std::string sha256 = {}) {
    ModelChoice model;
    model.id = std::move(id);
    model.filename = std::move(filename);
    model.engine = engine;
    model.url = std::move(url);
    model.sha256 = std::move(sha256);
    model.shortTitle = model.id;
    return model;
}

} // namespace marlet::testing
