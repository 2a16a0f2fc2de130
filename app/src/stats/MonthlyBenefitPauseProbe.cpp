#include "stats/MonthlyBenefitPauseProbe.hpp"

#include "stats/MonthlyBenefitFormula.hpp"
#include "stats/StatsJson.hpp"

namespace marlet {
namespace {

constexpr std::int64_t longPauseKey = 5000;

template <class Probe, class Visitor> void probeFields(Probe& probe, Visitor& visit) {
    visit("baseTypingCharacters", probe.baseTypingCharacters);
    visit("baseCorrectionActions", probe.baseCorrectionActions);
    visit("baseEditingEvents", probe.baseEditingEvents);
    visit("baseUntimedStarts", probe.baseUntimedStarts);
    visit("baseEditingSeconds", probe.baseEditingSeconds);
    visit("histogram", probe.histogram);
    visit("droppedHistogram", probe.droppedHistogram);
}

} // namespace

std::int64_t MonthlyBenefitPauseProbe::longPauseCount() const {
    return MonthlyBenefitFormula::countAtOrAbove(histogram, longPauseKey);
}

void MonthlyBenefitPauseProbe::count(std::optional<double> gap) {
    auto key = gap ? MonthlyBenefitFormula::pauseBucket(*gap) : std::nullopt;
    if (!key) {
        return;
    }
    if (MonthlyBenefitFormula::isPause(*gap)) {
        ++(droppedHistogram ? *droppedHistogram : droppedHistogram.emplace())[*key];
    } else {
        ++histogram[*key];
    }
}

std::expected<MonthlyBenefitPauseProbe, std::string>
MonthlyBenefitPauseProbe::decode(const platform::Json& json) {
    return StatsJson::decodeFields<MonthlyBenefitPauseProbe>(
        json, [](auto& probe, auto& visit) { probeFields(probe, visit); });
}

platform::Json MonthlyBenefitPauseProbe::encode() const {
    return StatsJson::encodeFields(*this, [](const auto& probe, auto& visit) { probeFields(probe, visit); });
}

} // namespace marlet
