#include "delivery/ReturnOfferPlate.hpp"

namespace marlet::ReturnOfferPlate {

// Least body: no return offer is shown yet, so there is none to close.
void closeOffer(CloseReason) {}

} // namespace marlet::ReturnOfferPlate

namespace marlet::ReturnOfferPlate {

// Least body: the plate is not built yet, so no notice is presented.
bool showNotice(const std::string&) {
    return false;
}

} // namespace marlet::ReturnOfferPlate
