#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace marlet::standins {

// "--name value" pairs, each name one of `known` and at most once, every one of `required`
// present; none otherwise.
std::optional<std::map<std::string, std::string>> readOptionPairs(int argc, const char* const* argv,
                                                                  const std::set<std::string>& known,
                                                                  const std::set<std::string>& required);
// The value of an option, when given.
std::optional<std::string> optionValue(const std::map<std::string, std::string>& options,
                                       const std::string& name);
// A port number 0-65535 written in full; none otherwise.
std::optional<int> portNumber(const std::string& text);
// SIGTERM or SIGINT ends the process with status 0, after `before` heard which; every thread
// started later keeps them blocked.
void endProcessAtTermination(std::function<void(int signal)> before = {});

} // namespace marlet::standins
