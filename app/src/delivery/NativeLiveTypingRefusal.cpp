#include "delivery/NativeLiveTypingRefusal.hpp"

namespace marlet {
namespace {

std::string reason(const NativeLiveTypingRefusal& refusal) {
    using Kind = NativeLiveTypingRefusal::Kind;
    switch (refusal.kind) {
    case Kind::noFocusedElement:
        if (!refusal.axCode || !refusal.ms) {
            return "no focused element";
        }
        return "no focused element (owner lookup " + NativeLiveTypingRefusal::axStatusText(*refusal.axCode) +
               " after " + std::to_string(*refusal.ms) + " ms, " +
               (refusal.wokeNow ? "manual tree wake accepted; second owner lookup still empty)"
                                : "no immediate manual wake; Chromium preparation may be asynchronous)");
    case Kind::notEditable:
        return "the focused element is not editable (role " + refusal.role + ")";
    case Kind::foreignOwner:
        return "the focused element belongs to another process";
    case Kind::secure:
        return "secure field";
    case Kind::noFrontmostApp:
        break;
    }
    return {};
}

} // namespace

std::string NativeLiveTypingRefusal::axStatusText(std::int32_t code) {
    if (code == 0) {
        return "AX 0 (answered with something that is not an element)";
    }
    std::string text = "AX " + std::to_string(code);
    switch (code) {
    case -25212:
        return text + " (no value)";
    case -25211:
        return text + " (accessibility API disabled)";
    case -25205:
        return text + " (attribute unsupported)";
    case -25204:
        return text + " (request could not complete)";
    default:
        return text;
    }
}

std::string NativeLiveTypingRefusal::logLine(const std::string& appName,
                                             const NativeLiveTypingRefusal& refusal) {
    if (refusal.kind == Kind::noFrontmostApp) {
        return "Native live typing refused: no frontmost application";
    }
    return "Native live typing refused in " + appName + ": " + reason(refusal);
}

} // namespace marlet
