#include "feedback/FeedbackHTTPTransport.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using platform::Json;

const auto sentID = *platform::Uuid::parse("0f5e3d2c-1b0a-4987-8654-3210fedcba98");
const std::string feedbackEndpoint = "https://feedback.test/v1/feedback";
const std::string goodToken = "abcdefghijklmnop";
const std::string uploadURL = "https://feedback.test/v1/feedback/uploads/1";

Json accepted(bool duplicate = false) {
    return {{"reference_id", "FB-1"}, {"request_id", sentID.text()}, {"duplicate", duplicate}};
}

std::optional<FeedbackAcknowledgement> check(const Json& reply, int status = 201,
                                             bool hasAttachment = false) {
    return FeedbackHTTPTransport::validateAcknowledgement(reply.dump(), sentID, status, feedbackEndpoint,
                                                          hasAttachment);
}

Json with(Json reply, const char* key, Json value) {
    reply[key] = std::move(value);
    return reply;
}

TEST(FeedbackAcknowledgementTest, TheReplyMustNameTheSentRequestAReferenceAndAMatchingStatus) {
    const auto good = check(accepted());
    ASSERT_TRUE(good);
    EXPECT_EQ(good->receipt, (FeedbackReceipt{"FB-1", sentID, false}));
    EXPECT_EQ(good->upload, std::nullopt);
    EXPECT_FALSE(good->attachmentAlreadyReceived);
    EXPECT_EQ(check(accepted(true), 200)->receipt, (FeedbackReceipt{"FB-1", sentID, true}));
    EXPECT_TRUE(check(with(accepted(), "request_id", "0F5E3D2C-1B0A-4987-8654-3210FEDCBA98")))
        << "the id echoed in upper case";
    EXPECT_TRUE(check(with(accepted(), "extra", {1, 2}))) << "unknown keys are ignored";

    const std::string allowed64 = "A" + std::string(62, 'z') + "9";
    EXPECT_TRUE(check(with(accepted(), "reference_id", allowed64)));
    EXPECT_TRUE(check(with(accepted(), "reference_id", "a._-b")));
    struct Case {
        std::string name;
        Json reply;
        int status;
    };
    Json missing = accepted();
    missing.erase("duplicate");
    const Case refused[] = {
        {"201 with duplicate", accepted(true), 201},
        {"200 without duplicate", accepted(false), 200},
        {"202", accepted(false), 202},
        {"no duplicate", missing, 201},
        {"duplicate as text", with(accepted(), "duplicate", "false"), 201},
        {"duplicate as number", with(accepted(), "duplicate", 0), 201},
        {"another request", with(accepted(), "request_id", "1f5e3d2c-1b0a-4987-8654-3210fedcba98"), 201},
        {"no dashes", with(accepted(), "request_id", "0f5e3d2c1b0a498786543210fedcba98"), 201},
        {"65 characters", with(accepted(), "reference_id", allowed64 + "x"), 201},
        {"leading dot", with(accepted(), "reference_id", ".FB1"), 201},
        {"a space", with(accepted(), "reference_id", "FB 1"), 201},
        {"a slash", with(accepted(), "reference_id", "FB/1"), 201},
        {"empty", with(accepted(), "reference_id", ""), 201},
        {"a number", with(accepted(), "reference_id", 7), 201},
        {"not an object", Json::array({accepted()}), 201},
    };
    for (const auto& c : refused) {
        EXPECT_FALSE(check(c.reply, c.status)) << c.name;
    }
    EXPECT_FALSE(FeedbackHTTPTransport::validateAcknowledgement("<html>ok</html>", sentID, 201,
                                                                feedbackEndpoint, false));
}

TEST(FeedbackAcknowledgementTest, TheUploadPartsDecideTheFilesRoadWithoutSpoilingTheReceipt) {
    const Json upload = {{"url", uploadURL}, {"token", goodToken}};
    struct Case {
        std::string name;
        Json reply;
        int status;
        std::optional<FeedbackUploadAuthorization> upload;
        bool alreadyReceived;
    };
    Json noToken = accepted();
    noToken["upload"] = {{"url", uploadURL}};
    const Case cases[] = {
        {"an upload", with(accepted(), "upload", upload), 201,
         FeedbackUploadAuthorization{uploadURL, goodToken}, false},
        {"received false with an upload",
         with(with(accepted(), "upload", upload), "attachment_received", false), 201,
         FeedbackUploadAuthorization{uploadURL, goodToken}, false},
        {"already received", with(accepted(true), "attachment_received", true), 200, std::nullopt, true},
        {"received with a 201", with(accepted(), "attachment_received", true), 201, std::nullopt, false},
        {"received beside an upload",
         with(with(accepted(true), "attachment_received", true), "upload", upload), 200, std::nullopt, false},
        {"an upload without a token", noToken, 201, std::nullopt, false},
        {"received as text", with(with(accepted(), "attachment_received", "no"), "upload", upload), 201,
         std::nullopt, false},
        {"nothing said", accepted(), 201, std::nullopt, false},
        {"upload null", with(accepted(), "upload", nullptr), 201, std::nullopt, false},
    };
    for (const auto& c : cases) {
        const auto acknowledged = check(c.reply, c.status, true);
        ASSERT_TRUE(acknowledged) << c.name;
        EXPECT_EQ(acknowledged->upload, c.upload) << c.name;
        EXPECT_EQ(acknowledged->attachmentAlreadyReceived, c.alreadyReceived) << c.name;
        EXPECT_EQ(acknowledged->receipt.referenceID, "FB-1") << c.name;
    }
    EXPECT_EQ(check(with(accepted(), "upload", upload), 201, false)->upload, std::nullopt)
        << "without a file the parts are not read";

    const std::pair<std::string, bool> tokens[] = {
        {std::string(15, 'a'), false},   {std::string(16, 'a'), true}, {std::string(2048, 'Z'), true},
        {std::string(2049, 'Z'), false}, {"abc.DEF_123~xyz-0", true},  {"abcdefghijklmnop+", false},
        {"abcdefghijklmnop/", false},    {"abcdefghijklmnop ", false}, {"abcdefghijklmnoé", false},
    };
    for (const auto& [token, kept] : tokens) {
        const auto acknowledged =
            check(with(accepted(), "upload", {{"url", uploadURL}, {"token", token}}), 201, true);
        EXPECT_EQ(acknowledged->upload.has_value(), kept) << token.size() << " " << token.substr(0, 20);
    }
}

TEST(FeedbackAcknowledgementTest, TheUploadAddressStaysOnTheEndpointsOrigin) {
    const std::pair<std::string, bool> cases[] = {
        {uploadURL, true},
        {"https://FEEDBACK.test:443/elsewhere/x", true},
        {"https://feedback.test/v1/feedback/uploads/1?sig=1", false},
        {"https://feedback.test/v1/feedback/uploads/1?", false},
        {"https://feedback.test/v1/feedback/uploads/1#part", false},
        {"https://feedback.test/v1/../uploads/1", false},
        {"http://feedback.test/v1/feedback/uploads/1", false},
        {"https://other.test/v1/feedback/uploads/1", false},
        {"https://feedback.test:8443/v1/feedback/uploads/1", false},
        {"https://user@feedback.test/u/1", false},
        {"https://feedback.test/" + std::string(2048, 'u'), false},
        {"/v1/feedback/uploads/1", false},
    };
    for (const auto& [url, kept] : cases) {
        EXPECT_EQ(FeedbackHTTPTransport::validatedUploadURL(url, feedbackEndpoint),
                  kept ? std::optional(url) : std::nullopt)
            << url;
    }
}

TEST(FeedbackAcknowledgementTest, AnUploadReplyMustConfirmTheFileForThisReceipt) {
    const Json good = {
        {"reference_id", "FB-1"}, {"request_id", sentID.text()}, {"attachment_received", true}};
    EXPECT_TRUE(FeedbackHTTPTransport::isValidUploadReply(good.dump(), "FB-1", sentID));
    for (const Json& bad :
         {with(good, "attachment_received", false), with(good, "attachment_received", "true"),
          with(good, "reference_id", "FB-2"), with(good, "reference_id", "fb-1"),
          with(good, "request_id", "1f5e3d2c-1b0a-4987-8654-3210fedcba98"), Json::object()}) {
        EXPECT_FALSE(FeedbackHTTPTransport::isValidUploadReply(bad.dump(), "FB-1", sentID)) << bad.dump();
    }
    EXPECT_FALSE(FeedbackHTTPTransport::isValidUploadReply("not json", "FB-1", sentID));
}

TEST(FeedbackRetryAfterTest, OnlyAWholeNumberOfSecondsUpToADay) {
    const std::pair<std::optional<std::string>, std::optional<std::int64_t>> cases[] = {
        {"120", 120},
        {"0", 0},
        {"+30", 30},
        {"-0", 0},
        {"86400", 86400},
        {"86401", std::nullopt},
        {"-5", std::nullopt},
        {" 5", std::nullopt},
        {"5 ", std::nullopt},
        {"1.5", std::nullopt},
        {"", std::nullopt},
        {std::nullopt, std::nullopt},
        {"+", std::nullopt},
        {"+-5", std::nullopt},
        {"Wed, 21 Oct 2015 07:28:00 GMT", std::nullopt},
        {"99999999999999999999", std::nullopt},
    };
    for (const auto& [value, seconds] : cases) {
        EXPECT_EQ(FeedbackHTTPTransport::parseRetryAfter(value), seconds) << value.value_or("(none)");
    }
}

} // namespace
} // namespace marlet
