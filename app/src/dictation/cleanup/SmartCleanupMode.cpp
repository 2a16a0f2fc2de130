/*
 * Supplies the display title and one-line summary of each cleanup mode and clears the two stored
 * mode keys.
 */
#include "dictation/cleanup/SmartCleanupMode.hpp"

#include "platform/foundation/Defaults.hpp"

namespace marlet {

std::string_view title(SmartCleanupMode mode) {
    // There is no default case, so a compiler that warns about unhandled enumerators points here
    // when a mode is added.
    switch (mode) {
    case SmartCleanupMode::literal:
        return "Literal";
    case SmartCleanupMode::clean:
        return "Clean";
    case SmartCleanupMode::structured:
        return "Structured";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return {};
}

std::string_view summary(SmartCleanupMode mode) {
    switch (mode) {
    case SmartCleanupMode::literal:
        return "recognition only";
    case SmartCleanupMode::clean:
        return "slips, fillers and explicit lists";
    case SmartCleanupMode::structured:
        return "plus commands, numbers and units";
    }
    return {};
}

void resetStoredSmartCleanupMode(platform::Defaults& defaults) {
    (void)defaults.remove(smartCleanupModeKey);
    (void)defaults.remove(smartCleanupLiteralDefaultKey);
}

} // namespace marlet
