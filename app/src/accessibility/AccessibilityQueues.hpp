#pragma once

#include "platform/runtime/DispatchQueue.hpp"

#include <string_view>

namespace marlet::AccessibilityQueues {

// The serial queue with this label, made on first use. The queues are a platform instance apart from
// the services that use them, so the platform stops them before the desktop goes even while queued
// work still holds its service.
platform::DispatchQueue& serial(std::string_view label, platform::QualityOfService qos);

} // namespace marlet::AccessibilityQueues
