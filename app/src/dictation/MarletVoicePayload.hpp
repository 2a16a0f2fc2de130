#pragma once

#include <string>

namespace marlet {

// The body of a post to the voice bridge: five string members, encoded in this order.
struct MarletVoicePayload {
    std::string schemaVersion = "1";
    std::string id;         // a fresh UUID, 36 upper-case characters
    std::string source;     // the app's bundle identifier
    std::string transcript; // the command
    std::string occurredAt; // UTC, whole seconds: "2025-03-01T14:05:09Z"

    // A payload for the command, made now.
    static MarletVoicePayload make(std::string transcript);
    // Compact JSON without spaces or line breaks.
    std::string json() const;
};

} // namespace marlet
