#pragma once

#include "ai/QuickActionAppCategory.hpp"
#include "common/InterfaceText.hpp"
#include "platform/desktop/Geometry.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

// Every quick action, in the order the action bar knows them.
enum class QuickActionID {
    copy,
    improve,
    translate,
    shorter,
    business,
    friendly,
    naturalEnglish,
    summarize,
    explain,
    reply,
    addToDictionary,
    more,
};

std::span<const QuickActionID> allQuickActionIDs();
// The case name, as log lines and the usage counts write it.
std::string_view rawValue(QuickActionID action);
std::optional<QuickActionID> quickActionID(std::string_view raw);
std::string title(QuickActionID action);
// The tooltip and accessibility label of the action's button.
std::string hint(QuickActionID action);
std::string_view symbolName(QuickActionID action);
// The request's name of a cloud action; none for the actions done on the Mac or the menu entry.
std::optional<std::string_view> wireName(QuickActionID action);

// A selection found in another application, carried into an action.
struct QuickActionSelection {
    std::string text;
    std::int32_t targetPID = 0;
    std::string bundleID;
    std::string appName;
    QuickActionAppCategory category = QuickActionAppCategory::generic;
    bool isEditable = false;
    platform::Point anchor;
    std::optional<platform::Rect> selectionBounds;
    std::string detectionPath; // how the selection was read, for log lines
};

// The answer of a cloud action.
// What a cloud quick action sent of a selection: its text cut to the route's limit and as the reading
// of secrets left it, and the values the reading took out, which the answer may get back.
struct QuickActionSent {
    std::string text;
    std::vector<std::string> values;
    bool truncated = false;
};

struct QuickActionTransformResult {
    std::string actionTitle;
    std::string text;
    std::string outputLanguage;
    bool needsConfirmation = false;
    std::string warning;
    int hiddenItems = 0;  // masked before sending and not put back; set by the caller that masked them
    QuickActionSent sent; // set by the client that sent the request
};

struct QuickActionAPIError {
    enum class Kind { notReady, invalidRequest, invalidResponse };

    Kind kind;
    InterfaceText reason{}; // why the route cannot run, for `notReady`

    static QuickActionAPIError notReady(InterfaceText reason) { return {Kind::notReady, std::move(reason)}; }
    static QuickActionAPIError invalidRequest() { return {Kind::invalidRequest, {}}; }
    static QuickActionAPIError invalidResponse() { return {Kind::invalidResponse, {}}; }
    bool operator==(const QuickActionAPIError&) const = default;
};

// What the person reads of it.
InterfaceText errorDescription(const QuickActionAPIError& error);

} // namespace marlet
