/*
 * Feeds the submission check with headers and bodies built from one good request. The first test
 * shows what an accepted request yields, and the second changes the good request case by case and
 * looks for the rule in the error text. No server is involved.
 */
#include "standins/feedback-server/src/SubmissionRules.hpp"

#include <gtest/gtest.h>

namespace marlet::standins::feedback {
namespace {

const std::string rulesID = "0f5e3d2c-1b0a-4987-8654-3210fedcba98";

httplib::Headers goodHeaders() {
    return {{"Content-Type", "application/json"},
            {"Accept", "application/json"},
            {"Idempotency-Key", rulesID},
            {"X-Client-Request-ID", rulesID}};
}

// Extra members go in front of "category", so they must end with a comma and sort before it to
// keep the body acceptable; "attachment" does both.
std::string body(const std::string& more = "") {
    return R"({)" + more + R"("category":"bug","message":"Hi there","request_id":")" + rulesID +
           R"(","schema_version":2})";
}

TEST(SubmissionRulesTest, AKeptSubmissionGivesItsRequestAndDeclaredFile) {
    const auto plain = SubmissionRules::check(goodHeaders(), body(), std::nullopt);
    ASSERT_TRUE(plain) << plain.error();
    EXPECT_EQ(plain->requestID, rulesID);
    EXPECT_EQ(plain->attachment, std::nullopt);

    const auto withFile = SubmissionRules::check(
        goodHeaders(), body(R"("attachment":{"content_type":"image/png","size_bytes":42},)"), std::nullopt);
    ASSERT_TRUE(withFile) << withFile.error();
    EXPECT_EQ(withFile->attachment, (DeclaredAttachment{"image/png", 42}));

    auto keyed = goodHeaders();
    // The same header is accepted here because the matching key is expected; the cases below
    // refuse it when none or another one is.
    keyed.emplace("apikey", "key-1");
    EXPECT_TRUE(SubmissionRules::check(keyed, body(), "key-1"));
}

TEST(SubmissionRulesTest, EachBrokenRuleIsNamed) {
    struct Case {
        std::string name;
        httplib::Headers headers;
        std::string body;
        std::optional<std::string> apikey;
        std::string rule; // a part of the fault
    };
    // Gives the good headers with one replaced, or left out when the value is empty. The erase is
    // needed because the header map allows repeated names, and adding alone would leave the good
    // value in place.
    auto with = [](const char* name, const std::string& value) {
        auto headers = goodHeaders();
        headers.erase(name);
        if (!value.empty()) {
            headers.emplace(name, value);
        }
        return headers;
    };
    auto authorized = goodHeaders();
    authorized.emplace("Authorization", "Bearer t");
    auto keyed = goodHeaders();
    keyed.emplace("apikey", "key-1");
    // The same id in capitals, so only the letter case can cause the refusal.
    const std::string upperID = "0F5E3D2C-1B0A-4987-8654-3210FEDCBA98";
    // A case may break several rules as long as the expected one is checked first. The "unsorted"
    // body also lacks a request id and a schema version, but key order is looked at earlier.
    // Likewise "pad" would sort after "category", but its 65536 characters plus the rest exceed
    // the limit before the body is parsed.
    const Case cases[] = {
        {"form body", with("Content-Type", "application/x-www-form-urlencoded"), body(), {}, "Content-Type"},
        {"any answer", with("Accept", "*/*"), body(), {}, "Accept"},
        {"upper-case key", with("Idempotency-Key", upperID), body(), {}, "Idempotency-Key"},
        {"no key", with("Idempotency-Key", ""), body(), {}, "Idempotency-Key"},
        {"other client rulesID",
         with("X-Client-Request-ID", "1f5e3d2c-1b0a-4987-8654-3210fedcba98"),
         body(),
         {},
         "X-Client-Request-ID"},
        {"authorization", authorized, body(), {}, "Authorization"},
        {"key to another origin", keyed, body(), {}, "apikey"},
        {"no key where one is expected", goodHeaders(), body(), "key-1", "apikey"},
        {"another key", keyed, body(), "key-2", "apikey"},
        {"too large", goodHeaders(), body(R"("pad":")" + std::string(65536, 'x') + R"(",)"), {}, "65536"},
        {"not an object", goodHeaders(), "[1]", {}, "object"},
        {"unsorted", goodHeaders(), R"({"message":"Hi","category":"bug"})", {}, "sorted"},
        {"unsorted inside",
         goodHeaders(),
         body(R"("attachment":{"size_bytes":1,"content_type":"image/png"},)"),
         {},
         "sorted"},
        {"null", goodHeaders(), body(R"("a":null,)"), {}, "null"},
        {"schema 1",
         goodHeaders(),
         R"({"category":"bug","message":"Hi","request_id":")" + rulesID + R"(","schema_version":1})",
         {},
         "schema_version"},
        {"unknown category",
         goodHeaders(),
         R"({"category":"Bug","message":"Hi","request_id":")" + rulesID + R"(","schema_version":2})",
         {},
         "category"},
        {"no message",
         goodHeaders(),
         R"({"category":"bug","request_id":")" + rulesID + R"(","schema_version":2})",
         {},
         "message"},
        {"upper-case body rulesID",
         goodHeaders(),
         R"({"category":"bug","message":"Hi","request_id":")" + upperID + R"(","schema_version":2})",
         {},
         "request_id"},
        {"broken declaration",
         goodHeaders(),
         body(R"("attachment":{"content_type":"image/png"},)"),
         {},
         "attachment"},
    };
    for (const auto& c : cases) {
        const auto checked = SubmissionRules::check(c.headers, c.body, c.apikey);
        // Stops the test here on an accepted request, since reading the error of a successful
        // result is undefined.
        ASSERT_FALSE(checked) << c.name;
        // Only a part of the text is compared, so a message can be reworded as long as it still
        // names its rule.
        EXPECT_NE(checked.error().find(c.rule), std::string::npos) << c.name << ": " << checked.error();
    }
}

} // namespace
} // namespace marlet::standins::feedback
