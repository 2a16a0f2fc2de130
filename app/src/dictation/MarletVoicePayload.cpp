#include "dictation/MarletVoicePayload.hpp"

#include "common/AppIdentity.hpp"
#include "platform/foundation/Crypto.hpp"
#include "platform/foundation/Json.hpp"
#include "platform/runtime/Clock.hpp"

#include <cmath>
#include <ctime>

namespace marlet {
namespace {

std::string internetTime(platform::Date date) {
    const auto seconds = static_cast<std::time_t>(std::floor(date.unix()));
    std::tm utc{};
    ::gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

} // namespace

MarletVoicePayload MarletVoicePayload::make(std::string transcript) {
    return MarletVoicePayload{"1", platform::Crypto::uuidString(), AppIdentity::current().bundleIdentifier,
                              std::move(transcript), internetTime(platform::Clock::active().now())};
}

std::string MarletVoicePayload::json() const {
    using platform::dumpJson;
    return R"({"schemaVersion":)" + dumpJson(schemaVersion) + R"(,"id":)" + dumpJson(id) + R"(,"source":)" +
           dumpJson(source) + R"(,"transcript":)" + dumpJson(transcript) + R"(,"occurredAt":)" +
           dumpJson(occurredAt) + "}";
}

} // namespace marlet
