#include "accessibility/TextWriteTrace.hpp"

#include "platform/foundation/Crypto.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/runtime/Platform.hpp"

#include <mutex>

namespace marlet {
namespace {

constexpr std::size_t signatureKeyBytes = 32;
constexpr std::size_t signatureBytes = 8;

struct TraceState {
    std::mutex lock;
    std::uint64_t count = 0;
    std::once_flag keyOnce;
    std::string signatureKey; // only in memory, for the life of the run
};

TraceState& traceState() {
    return platform::Platform::current().shared<TraceState>();
}

} // namespace

const TextWriteTraceToken& TextWriteTrace::inactiveToken() {
    // The reference date minus the years to 0001-01-01, as the system's distant past.
    static const TextWriteTraceToken token{.id = "off",
                                           .origin = TextWriteOrigin::unknown,
                                           .route = TextWriteRoute::keyEvent,
                                           .metadata = {},
                                           .erasedCharacters = 0,
                                           .target = {},
                                           .startedAt = platform::Date{-63114076800.0},
                                           .isLive = false};
    return token;
}

TextWriteTraceToken TextWriteTrace::begin(std::string_view, TextWriteRoute, TextWriteOrigin, std::int64_t,
                                          std::optional<std::int32_t>) {
    TraceState& s = traceState();
    {
        std::lock_guard lock(s.lock);
        ++s.count;
    }
    return inactiveToken();
}

std::uint64_t TextWriteTrace::writeCount() {
    TraceState& s = traceState();
    std::lock_guard lock(s.lock);
    return s.count;
}

void TextWriteTrace::observe(const TextWriteTraceToken&, const std::function<std::string()>&) {}

void TextWriteTrace::end(const TextWriteTraceToken&, const std::function<std::string()>&, bool) {}

std::string TextWriteTrace::signature(std::string_view text) {
    TraceState& s = traceState();
    std::call_once(s.keyOnce, [&s] { s.signatureKey = platform::Crypto::randomBytes(signatureKeyBytes); });
    std::string code = platform::Crypto::hmacSha256(s.signatureKey, text);
    return platform::Crypto::hex(std::string_view(code).substr(0, signatureBytes));
}

bool TextWriteTrace::isEnabled() {
    return platform::Defaults::standard().boolValue(defaultsKey).value_or(false);
}

} // namespace marlet
