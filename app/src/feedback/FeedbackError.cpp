#include "feedback/FeedbackError.hpp"

namespace marlet {

// Least body: every failure shows the one sentence of a build that cannot send feedback; each
// failure's own words come with the feedback sheet.
std::string FeedbackError::displayText() const {
    return "Feedback can't be sent from this build.";
}

} // namespace marlet
