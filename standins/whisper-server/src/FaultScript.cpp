/*
 * Reads a JSON fault script into start-up settings and an ordered list of rules, then works out
 * which faults a given request gets. Each rule keeps its effects as JSON. They are applied once to
 * a throwaway Faults while the script is read, so that a bad effect fails there, and again to the
 * real Faults for each request that matches. Both runs go through applyEffects, so what is
 * accepted at reading cannot fail later. Rules keep the order of the array, which lets a later one
 * overwrite an earlier one.
 */
#include "FaultScript.hpp"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace marlet::standins::whisper {

namespace {

using Json = nlohmann::json;

std::expected<double, std::string> probability(const Json& value, const std::string& key) {
    // The type is tested first because get<double> throws on a value that is not a number.
    if (!value.is_number() || value.get<double>() < 0 || value.get<double>() > 1) {
        return std::unexpected(key + " must be a number from 0 to 1");
    }
    return value.get<double>();
}

std::expected<int, std::string> count(const Json& value, const std::string& key, int lowest, int highest) {
    // Only JSON integers pass, so 3.0 is refused. The range is checked as long long before
    // narrowing to int: 4294967297 is reported as out of range and does not wrap to 1.
    if (!value.is_number_integer() || value.get<long long>() < lowest || value.get<long long>() > highest) {
        return std::unexpected(key + " must be a whole number from " + std::to_string(lowest) + " to " +
                               std::to_string(highest));
    }
    return value.get<int>();
}

std::expected<std::string, std::string> text(const Json& value, const std::string& key) {
    if (!value.is_string()) {
        return std::unexpected(key + " must be a string");
    }
    return value.get<std::string>();
}

// Reads one effect of a fault into `faults`.
std::expected<void, std::string> applyEffect(const std::string& key, const Json& value, Faults& faults) {
    // Stores a value that was read, or passes its error on and leaves the field as it was. It is
    // generic because the fields are plain ints as well as optionals of several types.
    const auto set = [](auto& field, auto read) -> std::expected<void, std::string> {
        if (!read) {
            return std::unexpected(read.error());
        }
        field = *read;
        return {};
    };
    if (key == "crash") {
        if (!value.is_boolean()) {
            return std::unexpected("crash must be true or false");
        }
        // An explicit false is stored as well, so a later rule can take back the crash of an
        // earlier one.
        faults.crash = value.get<bool>();
        return {};
    }
    if (key == "mixedFirstPass") {
        // Comparing a JSON value of another type with a string is simply false, so a number or
        // null falls through to the error without a type check.
        if (value == "drop" || value == "otherScript") {
            faults.mixedFirstPass =
                value == "drop" ? Faults::MixedFirstPass::drop : Faults::MixedFirstPass::otherScript;
            return {};
        }
        return std::unexpected("mixedFirstPass must be \"drop\" or \"otherScript\"");
    }
    if (key == "status") {
        return set(faults.status, count(value, key, 100, 599));
    }
    if (key == "body") {
        return set(faults.body, text(value, key));
    }
    if (key == "delayMs") {
        return set(faults.delayMs, count(value, key, 0, 600000));
    }
    if (key == "silenceText") {
        return set(faults.silenceText, text(value, key));
    }
    if (key == "loopWord") {
        return set(faults.loopWord, count(value, key, 0, 1000));
    }
    if (key == "noSpeechProb") {
        return set(faults.noSpeechProbability, probability(value, key));
    }
    if (key == "languageProbability") {
        return set(faults.languageProbability, probability(value, key));
    }
    if (key == "wordProbability") {
        return set(faults.wordProbability, probability(value, key));
    }
    return std::unexpected("unknown fault " + key);
}

std::expected<void, std::string> applyEffects(const Json& effects, Faults& faults) {
    // Each key writes a field of its own, so the order of the keys within one fault does not
    // matter. The first bad key ends the loop, with the effects before it already written.
    for (const auto& [key, value] : effects.items()) {
        if (auto applied = applyEffect(key, value, faults); !applied) {
            return applied;
        }
    }
    return {};
}

} // namespace

// Conditions that are not given match anything, so a rule without file and fields matches every
// request. A named field must be present with exactly that value, and further fields of the
// request are ignored. The ordinal is left out here because faultsFor counts requests by means of
// this very test.
bool FaultScript::Rule::matches(const Request& request) const {
    if (file && *file != request.file) {
        return false;
    }
    for (const auto& [name, value] : fields) {
        const auto it = request.fields.find(name);
        if (it == request.fields.end() || it->second != value) {
            return false;
        }
    }
    return true;
}

std::expected<FaultScript, std::string> FaultScript::fromEnvironment() {
    const char* path = std::getenv(variable);
    // An unset variable and an empty one both mean a script with no rules and default settings.
    if (path == nullptr || *path == '\0') {
        return FaultScript{};
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return FaultScript{};
    }
    const std::string json{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    auto script = parse(json);
    if (!script) {
        return std::unexpected(std::string(path) + ": " + script.error());
    }
    return script;
}

std::expected<FaultScript::Rule, std::string> FaultScript::readRule(const nlohmann::json& fault) {
    if (!fault.is_object()) {
        return std::unexpected("every fault must be an object");
    }
    Rule rule;
    rule.effects = fault;
    // With "when" gone, whatever remains must be an effect, so a misspelt key is caught as an
    // unknown fault below.
    rule.effects.erase("when");
    // A fault without "when" gets an empty object and so applies to every request.
    const Json when = fault.value("when", Json::object());
    if (!when.is_object()) {
        return std::unexpected("when must be an object");
    }
    for (const auto& [key, value] : when.items()) {
        if (key == "file" && value.is_string()) {
            rule.file = value.get<std::string>();
        } else if (key == "request" && value.is_number_integer() && value.get<long long>() >= 1) {
            rule.ordinal = value.get<int>();
        } else if (key == "fields" && value.is_object()) {
            for (const auto& [name, field] : value.items()) {
                if (!field.is_string()) {
                    return std::unexpected("when.fields." + name + " must be a string");
                }
                rule.fields[name] = field.get<std::string>();
            }
        } else {
            // Known keys with a value of the wrong kind end up here as well as unknown keys, for
            // example "request": 0.
            return std::unexpected("when." + key + " is not a file name, request number or fields object");
        }
    }
    // A scratch target: only the success of applying the effects matters, and the values are
    // thrown away.
    Faults checked;
    if (auto applied = applyEffects(rule.effects, checked); !applied) {
        return std::unexpected(applied.error());
    }
    return rule;
}

std::expected<FaultScript, std::string> FaultScript::parse(const std::string& json) {
    // With exceptions switched off, malformed JSON gives a discarded value. That is not an object,
    // so it gets the same message as a top-level array.
    const Json root = Json::parse(json, nullptr, false);
    if (!root.is_object()) {
        return std::unexpected("not a JSON object");
    }
    FaultScript script;
    for (const auto& [key, value] : root.items()) {
        // Starts out as a success so that "faults", which is handled after the loop, passes the
        // common check below. When count fails, the 0 stored by value_or is never seen, because
        // the function returns the error before the script does.
        std::expected<int, std::string> number = 0;
        if (key == "listenDelayMs") {
            number = count(value, key, 0, 600000);
            script.listenDelayMs_ = number.value_or(0);
        } else if (key == "requestDeadlineMs") {
            number = count(value, key, 1, 600000);
            script.requestDeadlineMs_ = number.value_or(0);
        } else if (key == "bodyLimitBytes") {
            number = count(value, key, 1, 1 << 30);
            script.bodyLimitBytes_ = number.value_or(0);
        } else if (key == "userId") {
            number = count(value, key, 1, 1 << 30);
            script.userId_ = number.value_or(0);
        } else if (key != "faults") {
            return std::unexpected("unknown key " + key);
        }
        if (!number) {
            return std::unexpected(number.error());
        }
    }
    const Json faults = root.value("faults", Json::array());
    if (!faults.is_array()) {
        return std::unexpected("faults must be an array");
    }
    for (const Json& fault : faults) {
        auto rule = readRule(fault);
        if (!rule) {
            return std::unexpected(rule.error());
        }
        script.rules_.push_back(std::move(*rule));
    }
    return script;
}

// Starts from no faults and lays every matching rule over the result in script order. Fields that
// a later rule does not mention keep what an earlier one set.
Faults FaultScript::faultsFor(const Request& request, const std::vector<Request>& earlier) const {
    Faults faults;
    for (const Rule& rule : rules_) {
        if (!rule.matches(request)) {
            continue;
        }
        // The ordinal counts per rule, among the requests that match the rest of its "when". With
        // "request": 2 and "file": "rec.wav", after a.wav and rec.wav another rec.wav finds one
        // match before it, and 1 + 1 equals 2, so the rule applies. `earlier` must therefore not
        // contain the current request.
        if (rule.ordinal) {
            const auto before = std::count_if(earlier.begin(), earlier.end(),
                                              [&](const Request& r) { return rule.matches(r); });
            if (before + 1 != *rule.ordinal) {
                continue;
            }
        }
        (void)applyEffects(rule.effects, faults);
    }
    return faults;
}

} // namespace marlet::standins::whisper
