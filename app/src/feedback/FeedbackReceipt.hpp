#pragma once

#include "platform/foundation/Uuid.hpp"

#include <string>

namespace marlet {

// What sent feedback is known by afterwards: the server's reference for it and the request it
// answered; `duplicate` when the server had accepted that request before.
struct FeedbackReceipt {
    std::string referenceID;
    platform::Uuid requestID;
    bool duplicate = false;

    bool operator==(const FeedbackReceipt&) const = default;
};

} // namespace marlet
