/*
 * Hands the command line to runFixupDaemon and returns its exit status.
 */
#include "fixup-daemon/src/FixupDaemon.hpp"

int main(int argc, char** argv) {
    return marlet::runFixupDaemon(argc, argv);
}
