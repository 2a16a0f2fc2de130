/*
 * Reads and stores the recognition language in the standard defaults, checking the stored code on
 * reading rather than on writing.
 */
#include "common/RecognitionLanguage.hpp"

#include "platform/foundation/Defaults.hpp"

#include <algorithm>

namespace marlet::RecognitionLanguage {

std::string selected() {
    auto stored = platform::Defaults::standard().string(defaultsKey);
    // "auto" is not among the choices, so a stored "auto" also takes the fallback below, with the
    // same result.
    if (stored &&
        std::ranges::find(choices, *stored, &std::pair<std::string_view, std::string_view>::first) !=
            std::end(choices)) {
        return *stored;
    }
    return std::string(automatic);
}

void setSelected(std::string_view code) {
    (void)platform::Defaults::standard().set(defaultsKey, std::string(code));
}

// None means that no language is imposed, so callers needn't compare with "auto".
std::optional<std::string> forcedCode() {
    std::string code = selected();
    if (code == automatic) {
        return std::nullopt;
    }
    return code;
}

} // namespace marlet::RecognitionLanguage
