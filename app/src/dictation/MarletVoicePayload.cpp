/*
 * Fills in the message for one voice command and writes it out as a JSON object by hand, which
 * fixes the member order.
 */
#include "dictation/MarletVoicePayload.hpp"

#include "common/AppIdentity.hpp"
#include "dictation/InternetTime.hpp"
#include "platform/foundation/Crypto.hpp"
#include "platform/foundation/Json.hpp"
#include "platform/runtime/Clock.hpp"

namespace marlet {

MarletVoicePayload MarletVoicePayload::make(std::string transcript) {
    // The values are matched to the fields by position, and all are strings, so a swapped pair
    // would still compile.
    return MarletVoicePayload{"1", platform::Crypto::uuidString(), AppIdentity::current().bundleIdentifier,
                              std::move(transcript), InternetTime::format(platform::Clock::active().now())};
}

std::string MarletVoicePayload::json() const {
    using platform::dumpJson;
    return R"({"schemaVersion":)" + dumpJson(schemaVersion) + R"(,"id":)" + dumpJson(id) + R"(,"source":)" +
           dumpJson(source) + R"(,"transcript":)" + dumpJson(transcript) + R"(,"occurredAt":)" +
           dumpJson(occurredAt) + "}";
}

} // namespace marlet
