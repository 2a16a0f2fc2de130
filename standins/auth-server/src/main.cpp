#include "standins/auth-server/src/AuthStandInProgram.hpp"

int main(int argc, char** argv) {
    return marlet::standins::auth::runAuthStandIn(argc, argv);
}
