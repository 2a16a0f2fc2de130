#include "delivery/ReturnOfferPlate.hpp"

namespace marlet::ReturnOfferPlate {

// Least body: no return offer is shown yet, so there is none to close.
void closeOffer(CloseReason) {}

} // namespace marlet::ReturnOfferPlate
