// A stand-in for a person's own shell command: writes its arguments and both transcript variables as
// one JSON object to the file that MARLET_RECORDER_FILE names, then prints MARLET_RECORDER_REPLY.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

int main(int argc, char** argv) {
    nlohmann::json record;
    record["arguments"] = nlohmann::json::array();
    for (int i = 1; i < argc; ++i) {
        record["arguments"].push_back(argv[i]);
    }
    for (const char* name : {"MARLET_TRANSCRIPT", "VELTANE_TRANSCRIPT"}) {
        const char* value = std::getenv(name);
        record[name] = value ? nlohmann::json(value) : nlohmann::json(nullptr);
    }
    if (const char* file = std::getenv("MARLET_RECORDER_FILE")) {
        std::ofstream(file, std::ios::binary)
            << record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    if (const char* reply = std::getenv("MARLET_RECORDER_REPLY")) {
        std::cout << reply;
    }
    return 0;
}
