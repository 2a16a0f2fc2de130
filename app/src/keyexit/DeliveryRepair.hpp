#pragma once

#include "platform/desktop/AXElement.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace marlet {

// The read-back judgement of a text write into another application's field: did it land, land in
// part, or can it no longer be judged. Value types and pure decisions; callers read the field, act
// and log. Offsets and lengths are UTF-16 units, "characters" are graphemes, and text comparisons
// treat canonically equivalent text as equal.
namespace DeliveryRepair {

struct FieldSnapshot {
    std::string value;
    std::optional<std::int64_t> selStart; // none when the range cannot be read
    std::int64_t selLength = 0;
    std::optional<std::string> placeholder;

    bool operator==(const FieldSnapshot&) const = default;
    bool caretAtEnd() const;
    // None when the value cannot be read.
    static std::optional<FieldSnapshot> read(const platform::AXElement& element);
};

std::optional<FieldSnapshot> snapshotFocusedField();

// An edit that erases the text just before the caret and types a replacement.
struct EditPacket {
    std::string before;
    std::int64_t caret = 0;
    std::string erased;
    std::string insert;

    bool operator==(const EditPacket&) const = default;
    static std::optional<EditPacket> make(const FieldSnapshot& snapshot, std::int64_t eraseCount,
                                          std::string insert);
    std::int64_t erasePoint() const;
    bool isConsistent() const;
    std::string textAfterErase() const;
};

struct Action {
    enum class Kind { notNeeded, reinsert, appendTail, refuse };
    Kind kind;
    std::string text; // the reason, or the text to type

    bool operator==(const Action&) const = default;
    static Action notNeeded(std::string reason) { return {Kind::notNeeded, std::move(reason)}; }
    static Action reinsert(std::string text) { return {Kind::reinsert, std::move(text)}; }
    static Action appendTail(std::string text) { return {Kind::appendTail, std::move(text)}; }
    static Action refuse(std::string reason) { return {Kind::refuse, std::move(reason)}; }
};

struct Step {
    struct Wait {
        std::string reason;
        bool operator==(const Wait&) const = default;
    };
    std::variant<Wait, Action> outcome;

    bool operator==(const Step&) const = default;
    static Step wait(std::string reason) { return {Wait{std::move(reason)}}; }
    static Step act(Action action) { return {std::move(action)}; }
};

struct Presence {
    std::int64_t distance = 0;
    bool missing = false;
    bool operator==(const Presence&) const = default;
};

inline constexpr double retryDelays[] = {0.75, 0.75, 1.0};
inline constexpr double editRetryDelays[] = {0.15, 0.45, 0.9};
// Before the read that follows a repair paste.
inline constexpr double recheckDelay = 1.5;

Action decidePacket(const EditPacket& packet, const std::optional<FieldSnapshot>& snapshot, bool userTyped,
                    bool alreadyRepaired);
Action decideText(std::string_view text, std::string_view auditValue,
                  const std::optional<FieldSnapshot>& baseline, const std::optional<FieldSnapshot>& current,
                  bool userTyped, bool alreadyRepaired);
Step step(std::string_view text, std::string_view auditValue, const std::optional<FieldSnapshot>& baseline,
          const std::optional<std::string>& previousValue, const std::optional<FieldSnapshot>& current,
          bool userTyped, bool alreadyRepaired, int remaining);
Presence presence(std::string_view text, std::string_view value);
std::int64_t presenceWindow(std::int64_t characters);
// The least edit distance between the text and any run of the window (both as characters).
std::int64_t substringDistance(const std::vector<std::string>& text, const std::vector<std::string>& window);
bool isOtherTextRefusal(std::string_view reason);

} // namespace DeliveryRepair
} // namespace marlet
