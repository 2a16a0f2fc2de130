/*
 * Turns a focus read into its role token for the log; a lookup that failed with -25204 reads
 * "ax-25204".
 */
#include "delivery/DeliveryFocusRead.hpp"

#include "delivery/DictationFocusRequest.hpp"

namespace marlet {

std::string DeliveryFocusRead::logRole() const {
    switch (lookup.kind) {
    case Lookup::Kind::failed:
        return "ax" + std::to_string(lookup.code);
    case Lookup::Kind::nothingFocused:
        return "none";
    case Lookup::Kind::element:
        break;
    }
    return DictationFocusRequest::diagnosticRole(role);
}

} // namespace marlet
