#pragma once

#include "ai/BrowserContextExtractor.hpp"
#include "platform/desktop/AXElement.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

namespace platform {
class Accessibility;
}

// Reads what another application shows through accessibility, with no help from it: the focused
// element's selection, and its front window's text in a walk bounded in depth, elements, characters
// and time that never reads a password field; a browser's window is read as its page. Synchronous,
// on the caller's thread; every failed or odd read counts as absent.
namespace AXTextHarvester {

struct Harvest {
    std::optional<std::string> text;
    // The walk stopped at its time budget (for a browser: the page reading hit one of its limits).
    bool hitDeadline = false;
    int nodes = 0;
};

inline constexpr int maxDepth = 60;
inline constexpr int maxNodes = 6000;
inline constexpr int maxCharacters = 60000;
inline constexpr float messagingTimeout = 0.6f;

// The focused element's selected text, trimmed; none when empty or in a password field.
std::optional<std::string> focusedSelection(int pid);
Harvest harvest(int pid, const std::optional<std::string>& bundleID, bool articleOnly, double timeBudget);

std::optional<platform::AXElement> elementAttribute(platform::Accessibility& accessibility,
                                                    const platform::AXElement& element,
                                                    std::string_view name);
std::optional<std::string> stringAttribute(platform::Accessibility& accessibility,
                                           const platform::AXElement& element, std::string_view name);
bool isSecure(platform::Accessibility& accessibility, const platform::AXElement& element);
std::optional<std::vector<platform::AXElement>> children(platform::Accessibility& accessibility,
                                                         const platform::AXElement& element);

// The browser page walker over another application's accessibility elements.
BrowserContextExtractor<platform::AXElement> browserNodeSource(platform::Accessibility& accessibility);

} // namespace AXTextHarvester
} // namespace marlet
