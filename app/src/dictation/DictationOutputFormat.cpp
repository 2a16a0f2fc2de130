#include "dictation/DictationOutputFormat.hpp"

#include "platform/foundation/Defaults.hpp"

namespace marlet {

DictationOutputFormat::Options DictationOutputFormat::Options::load() {
    const auto& defaults = platform::Defaults::standard();
    return Options{defaults.boolValue("dictationNoLeadingCapital").value_or(false),
                   defaults.boolValue("dictationNoFinalPeriod").value_or(false)};
}

// Least body: the options are read but not applied yet.
std::string DictationOutputFormat::apply(const std::string& text, const Options&) {
    return text;
}

} // namespace marlet
