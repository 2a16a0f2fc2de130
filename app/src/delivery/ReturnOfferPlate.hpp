#pragma once

namespace marlet {

// The plate that offers to return a dictation's tail to the field it was typed into.
namespace ReturnOfferPlate {

enum class CloseReason { newDictation };

// Closes the offer shown now, if any.
void closeOffer(CloseReason reason);

} // namespace ReturnOfferPlate
} // namespace marlet
