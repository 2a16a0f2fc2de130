#include "standins/ai-gateway/src/OperationRequest.hpp"

#include <gtest/gtest.h>

namespace marlet::standins::gateway {
namespace {

TEST(OperationRequestTest, EachOfTheSixHeadersAndTheBodyIsChecked) {
    const OperationRequest::Headers valid = {
        {"authorization", "Bearer t"},
        {"APIKEY", "marlet_pub_key_0123456789"},
        {"Idempotency-Key", "0f5e3d2c-1b0a-4987-8654-3210fedcba98"},
        {"Content-Type", "application/json"},
        {"Accept", "text/event-stream"},
        {"x-region", "eu-west-1"},
    };
    EXPECT_EQ(OperationRequest::fault(valid, R"({"action":"improve"})"), std::nullopt);
    struct Case {
        const char* header;
        std::optional<std::string> value; // none: left out
    };
    const Case cases[] = {
        {"Authorization", std::nullopt},
        {"Authorization", "Bearer "},
        {"Authorization", "Basic t"},
        {"apikey", std::nullopt},
        {"apikey", ""},
        {"Idempotency-Key", std::nullopt},
        {"Idempotency-Key", "0f5e3d2c-1b0a-4987-8654-3210fedcba9"},
        {"Idempotency-Key", "0f5e3d2c1b0a-4987-8654-3210fedcba98x"},
        {"Idempotency-Key", "0f5e3d2c-1b0a-4987-8654-3210fedcba9g"},
        {"Content-Type", "text/plain"},
        {"Content-Type", std::nullopt},
        {"Accept", "application/json"},
        {"x-region", "us-east-1"},
        {"x-region", std::nullopt},
    };
    for (const auto& c : cases) {
        auto headers = valid;
        headers.erase(c.header);
        if (c.value) {
            headers[c.header] = *c.value;
        }
        EXPECT_NE(OperationRequest::fault(headers, "{}"), std::nullopt)
            << c.header << " " << c.value.value_or("-");
    }
    for (const char* body : {"", "[]", "\"text\"", "{\"a\":", "7"}) {
        EXPECT_NE(OperationRequest::fault(valid, body), std::nullopt) << body;
    }
}

} // namespace
} // namespace marlet::standins::gateway
