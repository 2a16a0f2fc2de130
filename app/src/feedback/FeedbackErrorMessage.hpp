#pragma once

#include "feedback/FeedbackError.hpp"

#include <string>

namespace marlet {

// The sentence a feedback form shows for a failed send, in the interface language: what went wrong,
// and that the draft is kept.
std::string feedbackErrorMessage(const FeedbackError& error);

} // namespace marlet
