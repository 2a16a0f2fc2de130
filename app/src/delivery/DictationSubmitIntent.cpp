#include "delivery/DictationSubmitIntent.hpp"

namespace marlet {

// Least body: fields are not read for a submit yet: no field counts as stable.
std::optional<DictationSubmitIntent> DictationSubmitIntent::capture(const std::optional<std::string>&) {
    return std::nullopt;
}

} // namespace marlet
