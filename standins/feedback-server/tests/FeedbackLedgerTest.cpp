/*
 * Drives the ledger directly, without HTTP, through the life of a submission. A reply from submit
 * supplies the token and address that the helpers turn into the matching upload for receive. Since
 * the ledger remembers earlier calls, the order of steps inside each test matters, and each test
 * starts with a ledger of its own.
 */
#include "standins/feedback-server/src/FeedbackLedger.hpp"

#include <gtest/gtest.h>

namespace marlet::standins::feedback {
namespace {

const std::string ledgerID = "0f5e3d2c-1b0a-4987-8654-3210fedcba98";
const std::string ledgerUploadBase = "https://feedback.test/v1/feedback/uploads";

// Builds the upload a reply asks for, so it works only on a reply that carries an upload. The size
// goes in twice, as the header's text and as the bytes counted, and the default of 42 matches the
// size declared below.
FeedbackLedger::Upload uploadOf(const FeedbackLedger::Reply& reply, std::size_t bytes = 42) {
    return {reply.body["upload"]["token"].get<std::string>(), "image/png", std::to_string(bytes), bytes, ledgerID};
}

std::int64_t numberOf(const FeedbackLedger::Reply& reply) {
    const std::string url = reply.body["upload"]["url"].get<std::string>();
    // The extra one skips the slash after the base, so an address ending in "/uploads/7" gives 7.
    return std::stoll(url.substr(ledgerUploadBase.size() + 1));
}

TEST(FeedbackLedgerTest, ARepeatedRequestIsADuplicateOfTheFirst) {
    FeedbackLedger ledger;
    const auto first = ledger.submit({ledgerID, std::nullopt}, ledgerUploadBase);
    EXPECT_EQ(first.status, 201);
    EXPECT_EQ(first.body,
              (nlohmann::json{{"reference_id", "FB-1"}, {"request_id", ledgerID}, {"duplicate", false}}));
    // The repeat declares a file that the first request did not, and the exact comparison of the
    // reply shows that no upload is asked for.
    const auto again = ledger.submit({ledgerID, DeclaredAttachment{"image/png", 1}}, ledgerUploadBase);
    EXPECT_EQ(again.status, 200);
    EXPECT_EQ(again.body, (nlohmann::json{{"reference_id", "FB-1"}, {"request_id", ledgerID}, {"duplicate", true}}))
        << "a repeated body is not looked at";
    // The duplicate used up no reference number, so the next new request id gets FB-2 and not
    // FB-3.
    EXPECT_EQ(
        ledger.submit({"1f5e3d2c-1b0a-4987-8654-3210fedcba98", std::nullopt}, ledgerUploadBase).body["reference_id"],
        "FB-2");
}

TEST(FeedbackLedgerTest, ADeclaredFileIsAskedForUntilItArrives) {
    FeedbackLedger ledger;
    const auto first = ledger.submit({ledgerID, DeclaredAttachment{"image/png", 42}}, ledgerUploadBase);
    EXPECT_EQ(first.body["attachment_received"], false);
    EXPECT_EQ(first.body["upload"]["token"].get<std::string>().size(), 32u);
    // The retry declares nothing, yet is still asked for the file, because the declaration of the
    // first request counts.
    const auto retry = ledger.submit({ledgerID, std::nullopt}, ledgerUploadBase);
    EXPECT_NE(numberOf(retry), numberOf(first)) << "each answer names a fresh address";
    EXPECT_NE(retry.body["upload"]["token"], first.body["upload"]["token"]);
    EXPECT_FALSE(ledger.receive(numberOf(first), uploadOf(first))) << "an old address no longer works";

    struct Case {
        std::string name;
        FeedbackLedger::Upload upload;
    };
    // Changes one field of an otherwise acceptable upload, so that a refusal can come from that
    // field alone.
    auto broken = [&](auto change) {
        auto upload = uploadOf(retry);
        change(upload);
        return upload;
    };
    const Case cases[] = {
        {"token", broken([](auto& u) { u.token = std::string(32, 'a'); })},
        {"type", broken([](auto& u) { u.contentType = "image/jpeg"; })},
        {"length header", broken([](auto& u) { u.contentLength = "41"; })},
        {"no length header", broken([](auto& u) { u.contentLength.reset(); })},
        {"body", broken([](auto& u) { u.bodyBytes = 41; })},
        {"request", broken([](auto& u) { u.requestID = "1f5e3d2c-1b0a-4987-8654-3210fedcba98"; })},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(ledger.receive(numberOf(retry), c.upload)) << c.name;
    }
    // The token is right but the address is one the ledger has not given out.
    EXPECT_FALSE(ledger.receive(numberOf(retry) + 1, uploadOf(retry)));

    // This also shows that the refusals above did not use up the address: the same number and
    // token still work.
    const auto received = ledger.receive(numberOf(retry), uploadOf(retry));
    ASSERT_TRUE(received) << received.error();
    EXPECT_EQ(received->status, 201);
    EXPECT_EQ(received->body,
              (nlohmann::json{{"reference_id", "FB-1"}, {"request_id", ledgerID}, {"attachment_received", true}}));
    EXPECT_FALSE(ledger.receive(numberOf(retry), uploadOf(retry))) << "a file arrives once";
    // Once the file is in, a repeated submission reports it as received and offers no further
    // address.
    const auto after = ledger.submit({ledgerID, std::nullopt}, ledgerUploadBase);
    EXPECT_EQ(after.body["attachment_received"], true);
    EXPECT_FALSE(after.body.contains("upload"));
}

} // namespace
} // namespace marlet::standins::feedback
