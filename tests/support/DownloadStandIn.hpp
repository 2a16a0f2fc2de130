#pragma once

#include "tests/support/ChildProgram.hpp"
#include "tests/support/TestCertificate.hpp"

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace marlet::testing {

// The stand-in model host program, started on a free port and serving `folder`/root, its script and
// output in `folder`; over TLS with a certificate made for `tlsHost` when one is named. Stopped when
// the test lets go of it.
class DownloadStandIn {
public:
    DownloadStandIn(const std::string& executable, const std::filesystem::path& folder,
                    std::optional<std::string> tlsHost = std::nullopt);

    // The port it listens on; 0 when it did not come up (its standard error says why).
    int port() const { return port_; }
    // Empty without TLS.
    const TestCertificate& certificate() const { return certificate_; }
    ChildProgram& program() { return *program_; }
    // The folder it serves: a file at root()/"a/b.bin" answers GET /a/b.bin.
    std::filesystem::path root() const { return folder_ / "root"; }
    // Puts `bytes` at `path` below the root.
    void serve(const std::string& path, const std::string& bytes) const;

    // The rules by path, read by the stand-in for each request.
    void script(const nlohmann::json& script) const;

private:
    std::filesystem::path folder_;
    TestCertificate certificate_;
    std::unique_ptr<ChildProgram> program_;
    int port_ = 0;
};

} // namespace marlet::testing
