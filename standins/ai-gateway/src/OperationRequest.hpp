#pragma once

#include <map>
#include <optional>
#include <string>

namespace marlet::standins::gateway {

// What the stand-in checks of an operation request before it answers: the six headers of a signed
// gateway request and a JSON object body.
struct OperationRequest {
    // Header names compared without case.
    struct Caseless {
        bool operator()(const std::string& a, const std::string& b) const;
    };
    using Headers = std::map<std::string, std::string, Caseless>;

    // The first rule the request breaks, as a short text; none for a valid request.
    static std::optional<std::string> fault(const Headers& headers, const std::string& body);
};

} // namespace marlet::standins::gateway
