/*
 * Passes the command line on as strings and returns the run's result as the exit status.
 */
#include "shell/ProcessEntry.hpp"

int main(int argc, char** argv) {
    return marlet::ProcessEntry::run(std::vector<std::string>(argv, argv + argc));
}
