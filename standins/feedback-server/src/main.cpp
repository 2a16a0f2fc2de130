#include "standins/feedback-server/src/FeedbackStandInProgram.hpp"

int main(int argc, char** argv) {
    return marlet::standins::feedback::runFeedbackStandIn(argc, argv);
}
