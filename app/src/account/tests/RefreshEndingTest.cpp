#include "account/RefreshEnding.hpp"

#include "tests/support/AppTest.hpp"

#include <gtest/gtest.h>

namespace marlet {
namespace {

using Ending = RefreshEnding::Kind;
using Code = platform::Http::Error::Code;
using Error = MarletSupabaseAccountError;

class RefreshEndingTest : public testing::AppTest {
protected:
    static RefreshEnding of(const AccountExchange::Answer& answer) {
        return RefreshEnding::of(answer, [](const std::string& body) -> std::optional<StoredSession> {
            if (body != "session") {
                return std::nullopt;
            }
            return StoredSession{"access", "refresh", 1, "4f6b0d52-9c3e-4a51-8d7e-2b1f0c9a6e13", "a@b"};
        });
    }
    static AccountExchange::Answer status(int code, std::string body = "") {
        return platform::Http::Response{code, {}, std::move(body)};
    }
};

TEST_F(RefreshEndingTest, OnlyASessionOrTheServicesOwnRefusalIsKnownAndWhatCannotHaveBeenSentIsUnsent) {
    const std::string unavailable = "account/session: Supabase refresh is temporarily unavailable";
    struct Case {
        std::string name;
        AccountExchange::Answer answer;
        Ending kind;
        std::string how;
        Error error;
        std::string line; // written for it
    };
    const auto lost = [](Code code) { return std::unexpected(platform::Http::Error{code, ""}); };
    const Case cases[] = {
        {"session", status(200, "session"), Ending::session, "", Error::transportUnavailable, ""},
        {"200 without one", status(200, "{}"), Ending::unknown, "no session in the answer",
         Error::invalidResponse, ""},
        {"400", status(400, R"({"error":"invalid_grant"})"), Ending::refused, "", Error::authorizationFailed,
         ""},
        {"401", status(401, R"({"error":"invalid_grant","error_description":"Invalid Refresh Token"})"),
         Ending::refused, "", Error::authorizationFailed, ""},
        {"403", status(403, " {\n \"error\" : \"invalid_grant\" }\n"), Ending::refused, "",
         Error::authorizationFailed, ""},
        {"the reuse refusal in the service's own shape",
         status(400, R"({"code":400,"error_code":"refresh_token_already_used","msg":"Already Used"})"),
         Ending::refused, "", Error::authorizationFailed, ""},
        {"a token it does not know",
         status(400, R"({"code":400,"error_code":"refresh_token_not_found","msg":"Not Found"})"),
         Ending::refused, "", Error::authorizationFailed, ""},
        {"a session that ended", status(403, R"({"error_code":"session_expired"})"), Ending::refused, "",
         Error::authorizationFailed, ""},
        {"a session it does not know", status(401, R"({"error_code":"session_not_found"})"), Ending::refused,
         "", Error::authorizationFailed, ""},
        {"a user it no longer has",
         status(400, R"({"code":400,"error_code":"user_not_found","msg":"User not found"})"), Ending::refused,
         "", Error::authorizationFailed, ""},
        {"a barred user", status(400, R"({"code":400,"error_code":"user_banned","msg":"User is banned"})"),
         Ending::refused, "", Error::authorizationFailed, ""},
        {"401 without a body", status(401), Ending::unknown, "HTTP 401, not the service's refusal",
         Error::transportUnavailable, "account/session: Supabase refresh failed with HTTP 401; will retry"},
        {"a gateway's 403 page", status(403, "<html><body><h1>403 Forbidden</h1></body></html>"),
         Ending::unknown, "HTTP 403, not the service's refusal", Error::transportUnavailable,
         "account/session: Supabase refresh failed with HTTP 403; will retry"},
        {"a proxy's 400 page naming the grant", status(400, "<html>invalid_grant</html>"), Ending::unknown,
         "HTTP 400, not the service's refusal", Error::transportUnavailable,
         "account/session: Supabase refresh failed with HTTP 400; will retry"},
        {"the key refused, not the token", status(401, R"({"message":"Invalid API key"})"), Ending::unknown,
         "HTTP 401, not the service's refusal", Error::transportUnavailable,
         "account/session: Supabase refresh failed with HTTP 401; will retry"},
        {"another OAuth error", status(400, R"({"error":"invalid_request"})"), Ending::unknown,
         "HTTP 400, not the service's refusal", Error::transportUnavailable,
         "account/session: Supabase refresh failed with HTTP 400; will retry"},
        {"another code of the service", status(400, R"({"code":400,"error_code":"validation_failed"})"),
         Ending::unknown, "HTTP 400, not the service's refusal", Error::transportUnavailable,
         "account/session: Supabase refresh failed with HTTP 400; will retry"},
        {"the grant nested in another shape", status(401, R"({"error":{"code":"invalid_grant"}})"),
         Ending::unknown, "HTTP 401, not the service's refusal", Error::transportUnavailable,
         "account/session: Supabase refresh failed with HTTP 401; will retry"},
        {"a list naming the grant", status(403, R"(["invalid_grant"])"), Ending::unknown,
         "HTTP 403, not the service's refusal", Error::transportUnavailable,
         "account/session: Supabase refresh failed with HTTP 403; will retry"},
        {"the refusal cut short", status(400, R"({"error":"invalid_grant")"), Ending::unknown,
         "HTTP 400, not the service's refusal", Error::transportUnavailable,
         "account/session: Supabase refresh failed with HTTP 400; will retry"},
        {"the refusal with another status", status(422, R"({"error":"invalid_grant"})"), Ending::unknown,
         "HTTP 422", Error::transportUnavailable,
         "account/session: Supabase refresh failed with HTTP 422; will retry"},
        {"the refusal in a 200", status(200, R"({"error":"invalid_grant"})"), Ending::unknown,
         "no session in the answer", Error::invalidResponse, ""},
        {"307", status(307), Ending::unknown, "HTTP 307", Error::transportUnavailable,
         "account/session: Supabase refresh failed with HTTP 307; will retry"},
        {"404", status(404), Ending::unknown, "HTTP 404", Error::transportUnavailable,
         "account/session: Supabase refresh failed with HTTP 404; will retry"},
        {"429", status(429), Ending::unknown, "HTTP 429", Error::transportUnavailable,
         "account/session: Supabase refresh failed with HTTP 429; will retry"},
        {"500", status(500), Ending::unknown, "HTTP 500", Error::transportUnavailable,
         "account/session: Supabase refresh failed with HTTP 500; will retry"},
        {"503 with a session", status(503, "session"), Ending::unknown, "HTTP 503",
         Error::transportUnavailable, "account/session: Supabase refresh failed with HTTP 503; will retry"},
        {"timed out", lost(Code::timedOut), Ending::unknown, "held to the time limit",
         Error::transportUnavailable, unavailable},
        {"cut", lost(Code::connectionLost), Ending::unknown, "connection cut", Error::transportUnavailable,
         unavailable},
        {"not HTTP", lost(Code::badResponse), Ending::unknown, "not HTTP", Error::transportUnavailable,
         unavailable},
        {"TLS", lost(Code::transport), Ending::unknown, "transport failed", Error::transportUnavailable,
         unavailable},
        {"too large", lost(Code::responseTooLarge), Ending::unknown, "transport failed",
         Error::transportUnavailable, unavailable},
        {"redirects", lost(Code::tooManyRedirects), Ending::unknown, "transport failed",
         Error::transportUnavailable, unavailable},
        {"cancelled", lost(Code::cancelled), Ending::unknown, "transport failed", Error::transportUnavailable,
         unavailable},
        {"refused", lost(Code::connectionRefused), Ending::unsent, "connection refused",
         Error::transportUnavailable, unavailable},
        {"no host", lost(Code::cannotFindHost), Ending::unsent, "host not found", Error::transportUnavailable,
         unavailable},
        {"bad address", lost(Code::badURL), Ending::unsent, "no usable address", Error::transportUnavailable,
         unavailable},
        {"not sendable", lost(Code::badRequest), Ending::unsent, "request not sendable",
         Error::transportUnavailable, unavailable},
        {"proxy", lost(Code::authenticationRequired), Ending::unsent, "proxy wants credentials",
         Error::transportUnavailable, unavailable},
    };
    for (const auto& c : cases) {
        const std::size_t before = logLines().size();
        const auto ending = of(c.answer);
        EXPECT_EQ(ending.kind, c.kind) << c.name;
        EXPECT_EQ(ending.how, c.how) << c.name;
        EXPECT_EQ(ending.session.has_value(), c.kind == Ending::session) << c.name;
        if (c.kind != Ending::session) {
            EXPECT_EQ(ending.error, c.error) << c.name;
        }
        const auto lines = logLines();
        EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<long>(before), lines.end()),
                  c.line.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.line})
            << c.name;
    }
}

} // namespace
} // namespace marlet
