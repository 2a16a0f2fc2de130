#pragma once

#include "tests/support/ChildProgram.hpp"
#include "tests/support/TestCertificate.hpp"

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace marlet::platform {
class Http;
} // namespace marlet::platform

namespace marlet::testing {

// The stand-in feedback endpoint (`feedback-standin`), started on a free port with a certificate for
// its host name made for the test, its script, journal, uploads and output in `folder`; stopped when
// the test lets go of it.
class FeedbackStandIn {
public:
    struct Options {
        std::string hostName = "feedback.test";
        std::string path = "/v1/feedback";
        std::optional<std::string> apikey; // the key it expects; none: it refuses any
    };

    FeedbackStandIn(const std::string& executable, const std::filesystem::path& folder, Options options);

    // The port it listens on; 0 when it did not come up (its standard error says why).
    int port() const { return port_; }
    ChildProgram& program() { return *program_; }
    // "https://<host name><path>", as the app is configured with it.
    std::string endpoint() const { return "https://" + options_.hostName + options_.path; }

    // `http` reaches it under its host name on port 443 and trusts its certificate; false when it did
    // not come up.
    bool reachThrough(platform::Http& http) const;
    // The answers to the next requests, read by the stand-in for each request.
    void script(const nlohmann::json& script) const;
    // What it received so far, a request a line.
    std::vector<nlohmann::json> journal() const;
    // Where it keeps the file of upload `number`.
    std::filesystem::path uploadedFile(int number) const;

private:
    std::filesystem::path folder_;
    Options options_;
    TestCertificate certificate_;
    std::unique_ptr<ChildProgram> program_;
    int port_ = 0;
};

} // namespace marlet::testing
