#include "delivery/NativeLiveTypingReturnOffer.hpp"

#include "delivery/DictationRemainder.hpp"

namespace marlet::NativeLiveTypingReturnOffer {

Decision decide(std::int64_t waitedMilliseconds, bool menuHoldsRemainder) {
    if (waitedMilliseconds <= typedWithinMilliseconds) {
        return Decision::typeAsBefore;
    }
    return menuHoldsRemainder ? Decision::offer : Decision::typeNothingToOffer;
}

bool menuHoldsRemainder(const std::optional<std::string>& transcript) {
    return transcript && DictationRemainder::rest(*transcript).has_value();
}

std::string_view logText(Decision decision) {
    switch (decision) {
    case Decision::typeAsBefore:
        return "typed as before";
    case Decision::offer:
        return "offered on the corner plate, nothing typed by itself";
    case Decision::typeNothingToOffer:
        break;
    }
    return "typed: the menu holds no remainder to offer";
}

} // namespace marlet::NativeLiveTypingReturnOffer
