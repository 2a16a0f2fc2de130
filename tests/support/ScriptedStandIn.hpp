#pragma once

#include "tests/support/ChildProgram.hpp"
#include "tests/support/TestCertificate.hpp"

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace marlet::platform {
class Http;
} // namespace marlet::platform

namespace marlet::testing {

// A stand-in server program over TLS, started on a free port with a certificate for `hostName` made
// for the test, its script, journal and output in `folder`; stopped when the test lets go of it.
class ScriptedStandIn {
public:
    ScriptedStandIn(const std::string& executable, const std::filesystem::path& folder,
                    const std::string& hostName, const std::vector<std::string>& moreArguments = {});

    // The port it listens on; 0 when it did not come up (its standard error says why).
    int port() const { return port_; }
    const TestCertificate& certificate() const { return certificate_; }
    ChildProgram& program() { return *program_; }
    const std::filesystem::path& folder() const { return folder_; }

    // `http` reaches it under its host name on port 443 and trusts its certificate; false when it did
    // not come up.
    bool reachThrough(platform::Http& http) const;
    // The answers to the next requests, read by the stand-in for each request.
    void script(const nlohmann::json& script) const;
    // What it received so far, a request a line.
    std::vector<nlohmann::json> journal() const;

private:
    std::filesystem::path folder_;
    std::string hostName_;
    TestCertificate certificate_;
    std::unique_ptr<ChildProgram> program_;
    int port_ = 0;
};

} // namespace marlet::testing
