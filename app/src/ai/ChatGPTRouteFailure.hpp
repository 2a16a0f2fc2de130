#pragma once

#include "common/InterfaceText.hpp"

#include <string>

namespace marlet::ChatGPTRoute {

// What the route itself refuses before any turn starts.
struct Failure {
    enum class Kind { promptsMissing, invalidRequest };
    Kind kind = Kind::invalidRequest;

    bool operator==(const Failure&) const = default;
    InterfaceText text() const;
};

} // namespace marlet::ChatGPTRoute
