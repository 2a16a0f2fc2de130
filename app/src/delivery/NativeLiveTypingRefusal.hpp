#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace marlet {

// Why live typing takes no target at a capture's start, with the log line that says so.
struct NativeLiveTypingRefusal {
    enum class Kind { noFocusedElement, notEditable, noFrontmostApp, foreignOwner, secure };

    Kind kind = Kind::noFocusedElement;
    // For `noFocusedElement`: the last owner lookup's accessibility code and duration, and whether a
    // manual tree wake was accepted just then.
    std::optional<std::int32_t> axCode;
    std::optional<std::int64_t> ms;
    bool wokeNow = false;
    // For `notEditable`.
    std::string role;

    bool operator==(const NativeLiveTypingRefusal&) const = default;

    static NativeLiveTypingRefusal noFocusedElement(std::optional<std::int32_t> axCode,
                                                    std::optional<std::int64_t> ms, bool wokeNow) {
        return {Kind::noFocusedElement, axCode, ms, wokeNow, {}};
    }
    static NativeLiveTypingRefusal notEditable(std::string role) {
        return {Kind::notEditable, std::nullopt, std::nullopt, false, std::move(role)};
    }
    static NativeLiveTypingRefusal of(Kind kind) { return {kind, std::nullopt, std::nullopt, false, {}}; }

    // "AX <code>" with the name of the known codes.
    static std::string axStatusText(std::int32_t code);
    // "Native live typing refused in <app>: <reason>", or the whole line without a frontmost app.
    static std::string logLine(const std::string& appName, const NativeLiveTypingRefusal& refusal);
};

} // namespace marlet
