#include "standins/ai-gateway/src/AIGatewayProgram.hpp"

int main(int argc, char** argv) {
    return marlet::standins::gateway::runAIGatewayStandIn(argc, argv);
}
