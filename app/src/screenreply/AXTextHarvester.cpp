/*
 * Turns another application's accessibility tree into plain text. A harvest finds the
 * application's focused or main window, then takes one of two paths by the application's category:
 * a browser goes through a node source built here and handed to the page extractor, anything else
 * through a recursive walk whose levels share one set of counters. Both paths spend one time
 * budget that also covers finding the window. The small attribute readers turn a missing value, or
 * one of another type, into nothing, so a walk goes on past elements that answer badly.
 */
#include "screenreply/AXTextHarvester.hpp"

#include "ai/QuickActionAppCategory.hpp"
#include "common/Log.hpp"
#include "platform/desktop/Accessibility.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/Workspace.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/Clock.hpp"

#include <algorithm>
#include <charconv>

namespace marlet::AXTextHarvester {
namespace {

// Deadlines here and the extractor's `now` read this one clock, in seconds; a time from another
// clock could not be compared with them.
double harvestNow() {
    return platform::Clock::active().uptime();
}

// One window walk's state, shared by all its levels.
struct WindowWalk {
    platform::Accessibility& ax;
    double deadline;
    std::vector<std::string> lines{};
    int visited = 0;
    // Graphemes, not bytes, summed over the kept lines; the newlines that join them later are not
    // counted.
    std::size_t characters = 0;
    bool hitDeadline = false;
    bool sawSecure = false;

    // Depth-first, an element before its children, so the lines keep the order of the tree. The
    // limits are tested on entry only, so the line that crosses maxCharacters is kept whole: at
    // 59,990 characters a line of 500 still goes in, and the next element is turned away at
    // 60,490.
    void visit(const platform::AXElement& element, int depth) {
        // Stopping here leaves `hitDeadline` false; only the clock check below sets it.
        if (depth >= maxDepth || visited >= maxNodes || characters > std::size_t(maxCharacters - 1)) {
            return;
        }
        if (harvestNow() >= deadline) {
            hitDeadline = true;
            return;
        }
        ++visited;
        // Must come before any text attribute is read. The return also skips the children, though
        // the field itself still counts as a visited node.
        if (isSecure(ax, element)) {
            sawSecure = true;
            return;
        }
        // The first usable attribute wins and the rest are not read. One that is too short or
        // already collected does not end the search: with the value "1" and the title "Remember
        // me", the title is taken.
        for (const char* attribute : {"AXValue", "AXTitle", "AXDescription"}) {
            auto value = stringAttribute(ax, element, attribute);
            if (!value) {
                continue;
            }
            std::string line(platform::Text::trimmed(*value));
            const std::size_t length = platform::Text::graphemeCount(line);
            // Compared after trimming and against the whole walk, so a label that many elements
            // repeat appears once, at its first place.
            if (length < 2 || std::ranges::find(lines, line) != lines.end()) {
                continue;
            }
            characters += length;
            lines.push_back(std::move(line));
            break;
        }
        for (const auto& child : children(ax, element).value_or(std::vector<platform::AXElement>{})) {
            visit(child, depth + 1);
        }
    }
};

// Gives the fewest digits that read back as the same number: 1.5 becomes "1.5", where
// std::to_string would give "1.500000". to_chars writes no terminating zero, hence the string
// built from a range.
std::string shortestSeconds(double seconds) {
    char text[32];
    auto end = std::to_chars(text, text + sizeof text, seconds).ptr;
    return std::string(text, end);
}

// The outermost web area between the focused element and the window; none unless the climb meets
// the window.
std::optional<platform::AXElement> browserScope(platform::Accessibility& ax,
                                                const platform::AXElement& window,
                                                const platform::AXElement& application, double deadline) {
    auto element = elementAttribute(ax, application, "AXFocusedUIElement");
    std::optional<platform::AXElement> webArea;
    // The step limit also ends a climb through parents that form a loop.
    for (int climbed = 0; element && climbed < maxDepth && harvestNow() < deadline; ++climbed) {
        if (*element == window) {
            return webArea;
        }
        // Each web area met replaces the one below it, so for a frame inside a page the page's own
        // area remains.
        if (stringAttribute(ax, *element, "AXRole") == "AXWebArea") {
            webArea = element;
        }
        element = elementAttribute(ax, *element, "AXParent");
    }
    // The parents, steps or time ran out before the window was met, so a web area found on the way
    // is dropped: nothing shows that it lies in this window.
    return std::nullopt;
}

// The climb to the scope and the extraction share `timeLeft`: the extractor gets what the climb
// left over, never less than zero. The log line carries counts and the scope, not the page's text.
Harvest browserHarvest(platform::Accessibility& ax, const platform::AXElement& window,
                       const platform::AXElement& application, bool articleOnly, double timeLeft) {
    const double deadline = harvestNow() + timeLeft;
    const auto scope = browserScope(ax, window, application, deadline);
    const auto extraction =
        browserNodeSource(ax).extract(window, scope, articleOnly, maxNodes, maxDepth, maxCharacters,
                                      std::max(0.0, deadline - harvestNow()));
    const std::size_t length = extraction.text ? platform::Text::graphemeCount(*extraction.text) : 0;
    Log::write("Screen context: browser scope " + std::string(rawValue(extraction.scope)) + ", " +
               std::to_string(extraction.nodes) + " nodes, " + std::to_string(extraction.excludedNodes) +
               " excluded roots, " + std::to_string(length) + " chars" +
               (extraction.hitLimit ? " (budget reached)" : ""));
    return Harvest{extraction.text, extraction.hitLimit, extraction.nodes};
}

} // namespace

// `found` points into `value`, which ends with this call, so the element is returned as a copy;
// the other readers do the same.
std::optional<platform::AXElement> elementAttribute(platform::Accessibility& accessibility,
                                                    const platform::AXElement& element,
                                                    std::string_view name) {
    auto value = accessibility.copyAttributeValue(element, name);
    const auto* found = value ? value->get<platform::AXElement>() : nullptr;
    return found ? std::optional(*found) : std::nullopt;
}

std::optional<std::string> stringAttribute(platform::Accessibility& accessibility,
                                           const platform::AXElement& element, std::string_view name) {
    auto value = accessibility.copyAttributeValue(element, name);
    const auto* text = value ? value->get<std::string>() : nullptr;
    return text ? std::optional(*text) : std::nullopt;
}

// Both attributes are needed: a macOS password field usually has the role of an ordinary text
// field and carries the mark in its subrole.
bool isSecure(platform::Accessibility& accessibility, const platform::AXElement& element) {
    const auto role = stringAttribute(accessibility, element, "AXRole");
    const auto subrole = stringAttribute(accessibility, element, "AXSubrole");
    return role == "AXSecureTextField" || subrole == "AXSecureTextField";
}

// Keeps an unreadable list (none) apart from an empty one; both walks in this file treat either as
// a leaf.
std::optional<std::vector<platform::AXElement>> children(platform::Accessibility& accessibility,
                                                         const platform::AXElement& element) {
    auto value = accessibility.copyAttributeValue(element, "AXChildren");
    const auto* list = value ? value->get<std::vector<platform::AXElement>>() : nullptr;
    return list ? std::optional(*list) : std::nullopt;
}

std::optional<std::string> focusedSelection(int pid) {
    auto& ax = platform::Desktop::current().accessibility();
    const auto application = ax.applicationElement(pid);
    (void)ax.setMessagingTimeout(application, messagingTimeout);
    // The secure check has to precede the read of AXSelectedText, so that a password field's
    // selection is never fetched.
    const auto focused = elementAttribute(ax, application, "AXFocusedUIElement");
    if (!focused || isSecure(ax, *focused)) {
        return std::nullopt;
    }
    const auto selected = stringAttribute(ax, *focused, "AXSelectedText");
    if (!selected) {
        return std::nullopt;
    }
    std::string trimmed(platform::Text::trimmed(*selected));
    return trimmed.empty() ? std::nullopt : std::optional(std::move(trimmed));
}

Harvest harvest(int pid, const std::optional<std::string>& bundleID, bool articleOnly, double timeBudget) {
    // Fixed before the window and identifier lookups, so they use up the budget too: with 1.5 s
    // given and 0.2 s spent on them, a browser page gets 1.3 s.
    const double deadline = harvestNow() + timeBudget;
    auto& desktop = platform::Desktop::current();
    auto& ax = desktop.accessibility();
    const auto application = ax.applicationElement(pid);
    (void)ax.setMessagingTimeout(application, messagingTimeout);
    auto root = elementAttribute(ax, application, "AXFocusedWindow");
    if (!root) {
        root = elementAttribute(ax, application, "AXMainWindow");
    }
    if (!root) {
        // Neither a focused nor a main window: no text, zero nodes, and no deadline reported.
        return {};
    }
    std::string identifier = bundleID.value_or("");
    // The workspace is asked only when no identifier was passed; an empty string that was passed
    // is used as it is.
    if (!bundleID) {
        const auto running = desktop.workspace().runningApplication(pid);
        identifier = running ? running->bundleIdentifier.value_or("") : "";
    }
    if (categoryForBundleID(identifier) == QuickActionAppCategory::browser) {
        return browserHarvest(ax, *root, application, articleOnly, std::max(0.0, deadline - harvestNow()));
    }
    WindowWalk walk{ax, deadline};
    walk.visit(*root, 0);
    if (walk.sawSecure) {
        Log::write("Screen context: window has a password field — it and its children were not read");
    }
    // Running out of time is not a failure: the lines read so far are returned with `hitDeadline`
    // set.
    if (walk.hitDeadline) {
        Log::write("Screen context: window walk hit the " + shortestSeconds(timeBudget) + " s cap at " +
                   std::to_string(walk.visited) + " nodes — taking what was read");
    }
    std::string text(platform::Text::trimmed(platform::Text::joined(walk.lines, "\n")));
    // Empty text becomes none, so a text that is present here has something in it.
    return Harvest{text.empty() ? std::nullopt : std::optional(std::move(text)), walk.hitDeadline,
                   walk.visited};
}

// The callbacks keep a plain pointer to `accessibility`, so the returned source must not be used
// after that object is gone.
BrowserContextExtractor<platform::AXElement> browserNodeSource(platform::Accessibility& accessibility) {
    auto* ax = &accessibility;
    BrowserContextExtractor<platform::AXElement> source;
    source.info = [ax](const platform::AXElement& element) {
        BrowserContextNodeInfo info;
        info.role = stringAttribute(*ax, element, "AXRole").value_or("");
        info.subrole = stringAttribute(*ax, element, "AXSubrole").value_or("");
        auto hidden = ax->copyAttributeValue(element, "AXHidden");
        // Hidden only when the attribute is a boolean and true; an absent or odd value leaves the
        // element visible.
        info.hidden = hidden && hidden->get<bool>() && *hidden->get<bool>();
        // The same rule as isSecure, applied to the role and subrole already read, which saves two
        // more reads for each node. Change both together.
        info.secure = info.role == "AXSecureTextField" || info.subrole == "AXSecureTextField";
        return info;
    };
    source.children = [ax](const platform::AXElement& element) {
        return children(*ax, element).value_or(std::vector<platform::AXElement>{});
    };
    // Unlike the window walk, this keeps one-character texts and returns the value untrimmed; only
    // a blank one passes the turn to the next attribute.
    source.text = [ax](const platform::AXElement& element) -> std::optional<std::string> {
        for (const char* attribute : {"AXValue", "AXTitle", "AXDescription"}) {
            auto value = stringAttribute(*ax, element, attribute);
            if (value && !platform::Text::trimmed(*value).empty()) {
                return value;
            }
        }
        return std::nullopt;
    };
    source.documentTitle = [ax](const platform::AXElement& element) -> std::optional<std::string> {
        // An empty title still counts as the title; the description is asked for only when AXTitle
        // is absent.
        if (auto title = stringAttribute(*ax, element, "AXTitle")) {
            return title;
        }
        return stringAttribute(*ax, element, "AXDescription");
    };
    source.now = harvestNow;
    return source;
}

} // namespace marlet::AXTextHarvester
