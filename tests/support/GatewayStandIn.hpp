#pragma once

#include "tests/support/ChildProgram.hpp"
#include "tests/support/TestCertificate.hpp"

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace marlet::testing {

// The stand-in AI gateway program, started on a free port with a certificate for `hostName` made
// for the test, its script, journal and output in `folder`; stopped when the test lets go of it.
class GatewayStandIn {
public:
    GatewayStandIn(const std::string& executable, const std::filesystem::path& folder,
                   const std::string& hostName = "gateway.test");

    // The port it listens on; 0 when it did not come up (its standard error says why).
    int port() const { return port_; }
    const TestCertificate& certificate() const { return certificate_; }
    ChildProgram& program() { return *program_; }

    // The answers to the next requests, read by the stand-in for each request.
    void script(const nlohmann::json& script) const;
    // What it received so far, a request a line.
    std::vector<nlohmann::json> journal() const;

private:
    std::filesystem::path folder_;
    TestCertificate certificate_;
    std::unique_ptr<ChildProgram> program_;
    int port_ = 0;
};

} // namespace marlet::testing
