#include "tests/support/DownloadStandIn.hpp"

#include "platform/foundation/Files.hpp"

#include <vector>

namespace marlet::testing {

DownloadStandIn::DownloadStandIn(const std::string& executable, const std::filesystem::path& folder,
                                 std::optional<std::string> tlsHost)
    : folder_(folder) {
    std::filesystem::create_directories(root());
    std::vector<std::string> arguments{"--root", root().string(), "--port",
                                       "0",      "--script",      (folder_ / "script.json").string()};
    // The certificate and key are written before the launch below, as the program is given only
    // their paths.
    if (tlsHost) {
        certificate_ = TestCertificate::make(*tlsHost);
        (void)platform::Files::writeAtomically(folder_ / "cert.pem", certificate_.certificatePem);
        (void)platform::Files::writeAtomically(folder_ / "key.pem", certificate_.privateKeyPem);
        arguments.insert(arguments.end(), {"--cert", (folder_ / "cert.pem").string(), "--key",
                                           (folder_ / "key.pem").string()});
    }
    program_ = std::make_unique<ChildProgram>(executable, std::move(arguments),
                                              platform::Environment::Variables{}, folder_ / "output");
    port_ = program_->waitForListeningPort();
}

void DownloadStandIn::serve(const std::string& path, const std::string& bytes) const {
    // `relative_path` drops the leading slash: "/a/b.bin" becomes "a/b.bin" below the root. Joined
    // as it is, an absolute path would replace the root.
    const auto file = root() / std::filesystem::path(path).relative_path();
    std::filesystem::create_directories(file.parent_path());
    (void)platform::Files::writeAtomically(file, bytes);
}

void DownloadStandIn::script(const nlohmann::json& script) const {
    // Whole or not at all, for the stand-in reading it in another process.
    (void)platform::Files::writeAtomically(folder_ / "script.json", script.dump());
}

} // namespace marlet::testing
