#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace marlet {

// Where the focus stands relative to the field live typing started in.
enum class NativeLiveTypingFocusStanding { inField, holdsOurText, anotherField, anotherApplication, unclear };

// The rules for receipts whose tail waits for the person to return while a new capture starts.
namespace NativeLiveTypingPendingTails {

inline constexpr std::size_t limit = 3;
inline constexpr double focusReadBudget = 0.15;
inline constexpr std::string_view sameFieldReason =
    "a new capture in the same field superseded the pending return";

// The clock of the budget: seconds of system uptime.
double clock();

struct Decision {
    enum class Kind { keep, revoke, offer };
    Kind kind = Kind::offer;
    std::string reason;

    bool operator==(const Decision&) const = default;
    static Decision keep(std::string reason) { return {Kind::keep, std::move(reason)}; }
    static Decision revoke(std::string reason) { return {Kind::revoke, std::move(reason)}; }
    static Decision offer() { return {Kind::offer, {}}; }
};

Decision decision(NativeLiveTypingFocusStanding standing);
Decision sameFieldDecision(bool anotherDocument, bool fieldConfirmed);

} // namespace NativeLiveTypingPendingTails
} // namespace marlet
