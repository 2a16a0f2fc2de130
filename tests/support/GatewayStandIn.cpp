#include "tests/support/GatewayStandIn.hpp"

#include <fstream>

namespace marlet::testing {
namespace {

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    // Whole or not at all, for a reader in another process.
    const auto written = path.string() + ".new";
    std::ofstream(written, std::ios::binary) << bytes;
    std::filesystem::rename(written, path);
}

} // namespace

GatewayStandIn::GatewayStandIn(const std::string& executable, const std::filesystem::path& folder,
                               const std::string& hostName)
    : folder_(folder), certificate_(TestCertificate::make(hostName)) {
    std::filesystem::create_directories(folder_);
    writeFile(folder_ / "cert.pem", certificate_.certificatePem);
    writeFile(folder_ / "key.pem", certificate_.privateKeyPem);
    program_ = std::make_unique<ChildProgram>(
        executable,
        std::vector<std::string>{"--port", "0", "--cert", (folder_ / "cert.pem").string(), "--key",
                                 (folder_ / "key.pem").string(), "--script",
                                 (folder_ / "script.json").string(), "--journal",
                                 (folder_ / "journal.jsonl").string()},
        platform::Environment::Variables{}, folder_ / "output");
    port_ = program_->waitForListeningPort();
}

void GatewayStandIn::script(const nlohmann::json& script) const {
    writeFile(folder_ / "script.json", script.dump());
}

std::vector<nlohmann::json> GatewayStandIn::journal() const {
    std::vector<nlohmann::json> lines;
    std::ifstream file(folder_ / "journal.jsonl", std::ios::binary);
    for (std::string line; std::getline(file, line);) {
        lines.push_back(nlohmann::json::parse(line));
    }
    return lines;
}

} // namespace marlet::testing
