#include "diagnostics/UUIDText.hpp"

#include "platform/foundation/Uuid.hpp"

namespace marlet {

std::optional<std::string> canonicalUUIDText(std::string_view text) {
    return platform::Uuid::parse(text).transform(&platform::Uuid::text);
}

} // namespace marlet
