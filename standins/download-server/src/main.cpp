/*
 * Hands the command line over and exits with the code returned.
 */
#include "standins/download-server/src/DownloadServerProgram.hpp"

int main(int argc, char** argv) {
    return marlet::standins::download::runDownloadServer(argc, argv);
}
