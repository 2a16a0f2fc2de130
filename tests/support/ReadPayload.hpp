#pragma once

#include "diagnostics/ContextHygiene.hpp"
#include "tests/support/OffMain.hpp"

namespace marlet::testing {

// A request's body as the app reads it for secrets before it goes to an AI service: off the main thread.
inline ContextHygiene::RedactedPayload readPayload(const platform::Json& body) {
    return offMain([&] { return ContextHygiene::redactPayload(body); });
}

} // namespace marlet::testing
