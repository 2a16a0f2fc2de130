/*
 * Defines the typed error codes of the accessibility layer, their conversion to plain numbers, and
 * the result type that carries either a value or such a code.
 */
#pragma once

#include <cstdint>
#include <expected>

namespace marlet::platform {

// Accessibility error codes as other applications answer them.
enum class AXError : std::int32_t {
    success = 0,
    failure = -25200,
    illegalArgument = -25201,
    invalidUIElement = -25202,
    cannotComplete = -25204,
    attributeUnsupported = -25205,
    actionUnsupported = -25206,
    notImplemented = -25208,
    apiDisabled = -25211,
    noValue = -25212,
    parameterizedAttributeUnsupported = -25213,
};

constexpr std::int32_t code(AXError error) {
    return static_cast<std::int32_t>(error);
}

// A result that holds a value is itself the success; the success code serves calls that return a
// bare AXError.
template <class T> using AXResult = std::expected<T, AXError>;

} // namespace marlet::platform
