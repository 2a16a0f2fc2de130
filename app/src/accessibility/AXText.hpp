#pragma once

#include "platform/desktop/AXElement.hpp"
#include "platform/desktop/AXValue.hpp"
#include "shell/AXCallSite.hpp"

#include <optional>
#include <string_view>

namespace marlet {

// The accessibility operations on other applications' elements. They never throw: a failure is an
// absent value.
class AXText {
public:
    AXText() = delete;

    using Element = platform::AXElement;

    // Messaging timeouts (seconds) of an application element and of a resolved focused element.
    static constexpr float appElementTimeout = 0.25f;
    static constexpr float focusedElementTimeout = 0.6f;

    // The frontmost application's focused element.
    static std::optional<Element> focusedElement(const AXCallSite& callSite);
    static std::optional<platform::AXValue> copyAttribute(const Element& element, std::string_view name);
};

} // namespace marlet
