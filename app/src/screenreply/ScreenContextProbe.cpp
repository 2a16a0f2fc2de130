#include "screenreply/ScreenContextProbe.hpp"

#include "platform/foundation/Environment.hpp"

#include <charconv>

namespace marlet::ScreenContextProbe {

long long requestedCount() {
    auto text = platform::Environment::current().value("MARLET_SCREEN_CONTEXT_PROBE");
    if (!text || text->empty()) {
        return 0;
    }
    std::string_view digits = *text;
    if (digits.front() == '+') {
        digits.remove_prefix(1);
    }
    long long value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return error == std::errc() && end == digits.data() + digits.size() ? value : 0;
}

// Least body: window context is not read yet: the probe finds nothing to print.
void run() {}

} // namespace marlet::ScreenContextProbe
