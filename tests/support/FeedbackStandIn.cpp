#include "tests/support/FeedbackStandIn.hpp"

#include "platform/foundation/Files.hpp"
#include "platform/foundation/Http.hpp"

#include <fstream>
#include <iterator>

namespace marlet::testing {

// `options_` must stay declared before `certificate_` in the class: members are initialized in
// that order, and the certificate is made from the host name in `options_`.
FeedbackStandIn::FeedbackStandIn(const std::string& executable, const std::filesystem::path& folder,
                                 Options options)
    : folder_(folder), options_(std::move(options)), certificate_(TestCertificate::make(options_.hostName)) {
    std::filesystem::create_directories(folder_);
    // Whole or not at all, for the reader in the other process.
    (void)platform::Files::writeAtomically(folder_ / "cert.pem", certificate_.certificatePem);
    (void)platform::Files::writeAtomically(folder_ / "key.pem", certificate_.privateKeyPem);
    std::vector<std::string> arguments{"--port",    "0",
                                       "--cert",    (folder_ / "cert.pem").string(),
                                       "--key",     (folder_ / "key.pem").string(),
                                       "--path",    options_.path,
                                       "--script",  (folder_ / "script.json").string(),
                                       "--journal", (folder_ / "journal.jsonl").string(),
                                       "--uploads", (folder_ / "uploads").string()};
    // Without a key the flag is left out altogether, which differs from passing an empty one.
    if (options_.apikey) {
        arguments.insert(arguments.end(), {"--apikey", *options_.apikey});
    }
    program_ = std::make_unique<ChildProgram>(executable, std::move(arguments),
                                              platform::Environment::Variables{}, folder_ / "output");
    port_ = program_->waitForListeningPort();
}

bool FeedbackStandIn::reachThrough(platform::Http& http) const {
    if (port_ <= 0) {
        return false;
    }
    http.addConnectTo({options_.hostName, 443, "127.0.0.1", port_});
    return http.addTrustedCertificate(certificate_.certificatePem);
}

void FeedbackStandIn::script(const nlohmann::json& script) const {
    (void)platform::Files::writeAtomically(folder_ / "script.json", script.dump());
}

std::vector<nlohmann::json> FeedbackStandIn::journal() const {
    std::ifstream file(folder_ / "journal.jsonl", std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::vector<nlohmann::json> lines;
    // A line still being written has no line break yet; it is read the next time.
    for (std::size_t from = 0, end; (end = text.find('\n', from)) != std::string::npos; from = end + 1) {
        // With `{}`, a line break and a half-written `{"a`, the first pass takes bytes 0 to 2 and
        // the next finds no line break, so one entry is returned.
        lines.push_back(nlohmann::json::parse(text.substr(from, end - from)));
    }
    return lines;
}

std::filesystem::path FeedbackStandIn::uploadedFile(int number) const {
    // Only builds the path, "uploads/3" for 3; whether the file is there is for the caller to
    // check.
    return folder_ / "uploads" / std::to_string(number);
}

} // namespace marlet::testing
