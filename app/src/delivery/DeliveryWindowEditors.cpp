/*
 * Turns a page walk's result into one log word; a plus sign marks the count of an unfinished walk.
 */
#include "delivery/DeliveryWindowEditors.hpp"

namespace marlet {

std::string DeliveryWindowEditors::logText() const {
    switch (kind) {
    case Kind::none:
        return "no-input/" + std::to_string(count) + (complete ? "" : "+");
    case Kind::some:
        return "input-found";
    case Kind::unreadable:
        break;
    }
    return "unreadable(" + reason + ")";
}

} // namespace marlet
