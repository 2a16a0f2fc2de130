#pragma once

#include "standins/program/RequestHeaders.hpp"

#include <optional>
#include <string>

namespace marlet::standins::gateway {

// What the stand-in checks of an operation request before it answers: the six headers of a signed
// gateway request and a JSON object body.
struct OperationRequest {
    using Headers = RequestHeaders;

    // The first rule the request breaks, as a short text; none for a valid request.
    static std::optional<std::string> fault(const Headers& headers, const std::string& body);
};

} // namespace marlet::standins::gateway
