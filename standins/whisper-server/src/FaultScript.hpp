#pragma once

#include <expected>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace marlet::standins::whisper {

// What a fault script makes of one inference request.
struct Faults {
    enum class MixedFirstPass { right, drop, otherScript };

    bool crash = false;                     // die by SIGSEGV once the processing line is written
    std::optional<int> status;              // answer with this status and no recognition
    std::optional<std::string> body;        // answer 200 with exactly these bytes
    int delayMs = 0;                        // wait this long before answering
    std::optional<std::string> silenceText; // what silence is heard as while the gate is off
    int loopWord = 0;                       // the last word said again this many times
    std::optional<double> noSpeechProbability;
    std::optional<double> languageProbability;
    std::optional<double> wordProbability;
    // A file with both Latin and Cyrillic words: the minority language dropped, or in the other script.
    MixedFirstPass mixedFirstPass = MixedFirstPass::right;
};

// The JSON file named by MARLET_WHISPER_STANDIN_SCRIPT, read again for every request:
//
//   {"listenDelayMs": 500, "requestDeadlineMs": 300, "bodyLimitBytes": 100000, "userId": 65534,
//    "faults": [{"when": {"request": 2, "file": "rec.wav", "fields": {"translate": "false"}},
//                "crash": true, "status": 503, "body": "", "delayMs": 200,
//                "silenceText": "Thank you.", "loopWord": 8, "noSpeechProb": 0.9,
//                "languageProbability": 0.5, "wordProbability": 0.02,
//                "mixedFirstPass": "drop" | "otherScript"}]}
//
// A fault applies to the requests its "when" matches: the file part's name, field values, and
// "request" N, the Nth request since the server started among those matching the rest of "when".
// Every matching fault applies, later ones overriding earlier ones. A missing file is no faults.
// The listen delay, the two limits, which lower the server's own for a test, and the user the
// server becomes once it has loaded (a test started as root plays another user's server so), are
// read once at the start.
class FaultScript {
public:
    struct Request {
        std::string file;
        std::map<std::string, std::string> fields;
    };

    static constexpr const char* variable = "MARLET_WHISPER_STANDIN_SCRIPT";

    // The script the environment names; an error when it is there but unreadable or malformed.
    static std::expected<FaultScript, std::string> fromEnvironment();
    static std::expected<FaultScript, std::string> parse(const std::string& json);

    int listenDelayMs() const { return listenDelayMs_; }
    const std::optional<int>& userId() const { return userId_; }
    const std::optional<int>& requestDeadlineMs() const { return requestDeadlineMs_; }
    const std::optional<int>& bodyLimitBytes() const { return bodyLimitBytes_; }
    // The faults for `request`, which comes after `earlier` (in order of arrival).
    Faults faultsFor(const Request& request, const std::vector<Request>& earlier) const;

private:
    struct Rule {
        std::optional<std::string> file;
        std::map<std::string, std::string> fields;
        std::optional<int> ordinal;
        nlohmann::json effects; // checked when the script is read
        bool matches(const Request& request) const;
    };

    static std::expected<Rule, std::string> readRule(const nlohmann::json& fault);

    int listenDelayMs_ = 0;
    std::optional<int> userId_;
    std::optional<int> requestDeadlineMs_;
    std::optional<int> bodyLimitBytes_;
    std::vector<Rule> rules_;
};

} // namespace marlet::standins::whisper
