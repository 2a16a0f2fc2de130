#pragma once

#include <string>

namespace marlet {

// The plate that offers to return a dictation's tail to the field it was typed into.
namespace ReturnOfferPlate {

enum class CloseReason { newDictation };

// Closes the offer shown now, if any.
void closeOffer(CloseReason reason);
// Shows a short notice on the plate; false when it was not presented (an offer is showing).
bool showNotice(const std::string& text);

} // namespace ReturnOfferPlate
} // namespace marlet
