#pragma once

#include "common/InterfaceText.hpp"
#include "feedback/FeedbackError.hpp"

#include <string>

namespace marlet {

// The sentence a feedback form shows for a failed send, in the interface language: what went wrong,
// and that the draft is kept.
InterfaceText feedbackErrorMessage(const FeedbackError& error);

} // namespace marlet
