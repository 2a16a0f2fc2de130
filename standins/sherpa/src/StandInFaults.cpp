/*
 * Parses the comma-separated environment variable into a fresh set of flags on each call, so a
 * change to it takes effect without reloading the library.
 */
#include "StandInFaults.hpp"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

namespace marlet::standins::sherpa {

StandInFaults StandInFaults::current() {
    StandInFaults faults;
    const char* list = std::getenv(variable);
    // An unset variable gives a null pointer, which a string cannot be built from.
    std::istringstream names(list ? list : "");
    for (std::string name; std::getline(names, name, ',');) {
        if (name == "null-stream") {
            faults.nullStream = true;
        } else if (name == "null-result") {
            faults.nullResult = true;
        } else if (name == "too-many-tokens") {
            faults.tooManyTokens = true;
        } else if (name == "tokens-mismatch") {
            faults.tokensMismatch = true;
        } else if (name == "seams") {
            // Names are matched without trimming, so " seams" counts as unknown; empty names, as
            // in "seams,,null-result", are skipped.
            faults.seams = true;
        } else if (!name.empty()) {
            std::fprintf(stderr, "sherpa-onnx stand-in: unknown fault %s in %s\n", name.c_str(), variable);
        }
    }
    return faults;
}

} // namespace marlet::standins::sherpa
