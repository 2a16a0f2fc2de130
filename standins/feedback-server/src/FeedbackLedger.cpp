/*
 * Decides what a submission or an upload is answered with, and remembers it in two maps: entries
 * by request id, and live upload numbers pointing back to a request id. `submit` creates or finds
 * the entry and, while its file is awaited, gives out an address; `receive` redeems that address
 * once. Both hold the mutex throughout, so the two maps change together.
 */
#include "standins/feedback-server/src/FeedbackLedger.hpp"

#include <openssl/rand.h>

namespace marlet::standins::feedback {
namespace {

// 32 characters of letters and digits.
std::string freshToken() {
    // Sixteen bytes at two hexadecimal digits each make the 32 characters; the byte 0xA7 becomes
    // "a7".
    unsigned char bytes[16];
    RAND_bytes(bytes, sizeof bytes);
    static constexpr char digits[] = "0123456789abcdef";
    std::string token;
    for (unsigned char byte : bytes) {
        token += digits[byte >> 4];
        token += digits[byte & 0x0F];
    }
    return token;
}

} // namespace

FeedbackLedger::Reply FeedbackLedger::submit(const AcceptedSubmission& submission,
                                             const std::string& uploadBase) {
    std::lock_guard lock(mutex_);
    // Inserts an empty entry only for an unknown id. A known one is found unchanged, so a repeat
    // cannot alter the declared attachment.
    auto [found, isNew] = byRequest_.try_emplace(submission.requestID);
    Entry& entry = found->second;
    if (isNew) {
        entry.referenceID = "FB-" + std::to_string(++lastReference_);
        entry.attachment = submission.attachment;
    }
    Reply reply{
        isNew ? 201 : 200,
        {{"reference_id", entry.referenceID}, {"request_id", submission.requestID}, {"duplicate", !isNew}}};
    if (entry.attachment) {
        if (entry.received) {
            reply.body["attachment_received"] = true;
        } else {
            issueUpload(submission.requestID, entry, uploadBase, reply);
        }
    }
    return reply;
}

void FeedbackLedger::issueUpload(const std::string& requestID, Entry& entry, const std::string& uploadBase,
                                 Reply& reply) {
    // Retires the address given before. A new entry has number 0, which is never issued as
    // counting starts at 1, so nothing is erased then.
    uploads_.erase(entry.uploadNumber);
    entry.uploadNumber = ++lastUpload_;
    entry.token = freshToken();
    uploads_[entry.uploadNumber] = requestID;
    reply.body["attachment_received"] = false;
    reply.body["upload"] = {{"url", uploadBase + "/" + std::to_string(entry.uploadNumber)},
                            {"token", entry.token}};
}

std::expected<FeedbackLedger::Reply, std::string> FeedbackLedger::receive(std::int64_t number,
                                                                          const Upload& upload) {
    std::lock_guard lock(mutex_);
    const auto owner = uploads_.find(number);
    if (owner == uploads_.end()) {
        return std::unexpected("no such upload address, or an old one");
    }
    // A copy, because the map node holding it is erased below while the reply still needs the id.
    const std::string requestID = owner->second;
    // Cannot throw: a number is stored only for an existing entry, and entries are never removed.
    Entry& entry = byRequest_.at(requestID);
    if (upload.token != entry.token) {
        return std::unexpected("X-Marlet-Upload is not the address's token");
    }
    if (upload.requestID != requestID) {
        return std::unexpected("the upload's request id is not its submission's");
    }
    // `attachment` is set here, since only entries with one are given an address.
    if (upload.contentType != entry.attachment->contentType) {
        return std::unexpected("Content-Type is not the declared one");
    }
    // The header is compared as text, so a missing one is refused too, and the bytes that really
    // came are counted separately.
    const std::string declared = std::to_string(entry.attachment->sizeBytes);
    if (upload.contentLength != declared ||
        upload.bodyBytes != static_cast<std::size_t>(entry.attachment->sizeBytes)) {
        return std::unexpected("the length is not the declared one");
    }
    // Reached only when every check has passed; a refused upload leaves the address valid for
    // another try. From here on the number is unknown, so sending the file again is refused.
    entry.received = true;
    uploads_.erase(owner);
    entry.uploadNumber = 0;
    return Reply{
        201, {{"reference_id", entry.referenceID}, {"request_id", requestID}, {"attachment_received", true}}};
}

} // namespace marlet::standins::feedback
