#include "tests/support/ScriptedStandIn.hpp"

#include "platform/foundation/Http.hpp"

#include <fstream>
#include <iterator>

namespace marlet::testing {
namespace {

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    // Whole or not at all, for a reader in another process.
    const auto written = path.string() + ".new";
    std::ofstream(written, std::ios::binary) << bytes;
    std::filesystem::rename(written, path);
}

} // namespace

ScriptedStandIn::ScriptedStandIn(const std::string& executable, const std::filesystem::path& folder,
                                 const std::string& hostName, const std::vector<std::string>& moreArguments)
    : folder_(folder), hostName_(hostName), certificate_(TestCertificate::make(hostName)) {
    std::filesystem::create_directories(folder_);
    writeFile(folder_ / "cert.pem", certificate_.certificatePem);
    writeFile(folder_ / "key.pem", certificate_.privateKeyPem);
    std::vector<std::string> arguments{"--port",    "0",
                                       "--cert",    (folder_ / "cert.pem").string(),
                                       "--key",     (folder_ / "key.pem").string(),
                                       "--script",  (folder_ / "script.json").string(),
                                       "--journal", (folder_ / "journal.jsonl").string()};
    arguments.insert(arguments.end(), moreArguments.begin(), moreArguments.end());
    program_ = std::make_unique<ChildProgram>(executable, std::move(arguments),
                                              platform::Environment::Variables{}, folder_ / "output");
    port_ = program_->waitForListeningPort();
}

bool ScriptedStandIn::reachThrough(platform::Http& http) const {
    if (port_ <= 0) {
        return false;
    }
    http.addConnectTo({hostName_, 443, "127.0.0.1", port_});
    return http.addTrustedCertificate(certificate_.certificatePem);
}

void ScriptedStandIn::script(const nlohmann::json& script) const {
    writeFile(folder_ / "script.json", script.dump());
}

std::vector<nlohmann::json> ScriptedStandIn::journal() const {
    std::ifstream file(folder_ / "journal.jsonl", std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::vector<nlohmann::json> lines;
    // A line still being written has no line break yet; it is read the next time.
    for (std::size_t from = 0, end; (end = text.find('\n', from)) != std::string::npos; from = end + 1) {
        lines.push_back(nlohmann::json::parse(text.substr(from, end - from)));
    }
    return lines;
}

} // namespace marlet::testing
