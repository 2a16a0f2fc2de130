/*
 * Passes the arguments on and returns the result as exit status.
 */
#include "WhisperServerProgram.hpp"

int main(int argc, char** argv) {
    return marlet::standins::whisper::runWhisperServer(argc, argv);
}
