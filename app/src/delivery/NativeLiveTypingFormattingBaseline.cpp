/*
 * Holds the starting reading and gathers text only after take() has accepted one.
 */
#include "delivery/NativeLiveTypingFormattingBaseline.hpp"

namespace marlet {

bool NativeLiveTypingFormattingBaseline::take(const std::optional<DeliveryRepair::FieldSnapshot>& snapshot) {
    *this = {};
    // An absent placeholder never equals the value, so it does not refuse the field.
    if (!snapshot || !snapshot->caretAtEnd() || snapshot->placeholder == snapshot->value) {
        return false;
    }
    field = snapshot;
    return true;
}

void NativeLiveTypingFormattingBaseline::append(std::string_view text) {
    if (field) {
        written += text;
    }
}

} // namespace marlet
