#pragma once

#include "standins/feedback-server/src/SubmissionRules.hpp"

#include <cstdint>
#include <expected>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace marlet::standins::feedback {

// What the stand-in endpoint holds: each accepted request id with its reference ("FB-" and a
// number), its declared file and whether that file has arrived, and the one upload address (a
// number and a 32-character token) its file may go to now. Any thread.
class FeedbackLedger {
public:
    struct Reply {
        int status = 0;
        nlohmann::json body;
    };

    // A new request id is stored and gets 201; one seen before gets 200 with "duplicate" and the
    // same reference, and its body is not looked at. While a declared file has not arrived, each
    // answer names a fresh upload address under `uploadBase`, and the ones before it no longer work.
    Reply submit(const AcceptedSubmission& submission, const std::string& uploadBase);

    // The file for upload `number`, when it comes with that address's token, the declared type and
    // length and its request id: the file is marked as arrived and the reply is 201. The rule broken
    // otherwise.
    struct Upload {
        std::string token;
        std::string contentType;
        std::optional<std::string> contentLength; // the header as sent
        std::size_t bodyBytes = 0;
        std::string requestID;
    };
    std::expected<Reply, std::string> receive(std::int64_t number, const Upload& upload);

private:
    struct Entry {
        std::string referenceID;
        std::optional<DeclaredAttachment> attachment;
        bool received = false;
        std::int64_t uploadNumber = 0; // the address its file may go to now; 0 for none
        std::string token;
    };

    // Gives `entry` a fresh upload address in `reply`, with the mutex held.
    void issueUpload(const std::string& requestID, Entry& entry, const std::string& uploadBase, Reply& reply);

    std::mutex mutex_;
    std::map<std::string, Entry> byRequest_;
    std::map<std::int64_t, std::string> uploads_; // number -> request id
    std::int64_t lastReference_ = 0;
    std::int64_t lastUpload_ = 0;
};

} // namespace marlet::standins::feedback
