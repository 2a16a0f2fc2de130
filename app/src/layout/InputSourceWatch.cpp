#include "layout/InputSourceWatch.hpp"

#include "accessibility/ComposeStage.hpp"
#include "common/Log.hpp"
#include "layout/LayoutClock.hpp"
#include "layout/LayoutKeyTruth.hpp"
#include "layout/LayoutSourceWatch.hpp"
#include "layout/ManualInputSourceProfileV1.hpp"
#include "layout/SystemInputSourcePrefs.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/Platform.hpp"

#include <cmath>

namespace marlet {
namespace {

using LayoutClock::now;

std::string age(std::optional<double> moment, double at) {
    if (!moment) {
        return "-";
    }
    double ms = std::round((at - *moment) * 1000);
    return std::to_string(static_cast<long long>(std::max(ms, 0.0))) + "ms";
}

} // namespace

std::string_view rawValue(InputSourceOrigin origin) {
    return origin == InputSourceOrigin::own ? "own" : "external";
}

std::optional<InputSourceOrigin> inputSourceOrigin(std::string_view raw) {
    if (raw == "own") {
        return InputSourceOrigin::own;
    }
    if (raw == "external") {
        return InputSourceOrigin::external;
    }
    return std::nullopt;
}

std::string InputSourceWatch::sourceLabel(const std::optional<std::string>& id) {
    if (!id) {
        return "?";
    }
    if (auto language = ManualInputSourceProfileV1::languageForSourceID(id)) {
        return *language;
    }
    std::string last;
    std::size_t start = 0;
    for (std::size_t dot = id->find('.'); start <= id->size(); dot = id->find('.', start)) {
        std::string part = id->substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        last = part.empty() ? last : part;
        if (dot == std::string::npos) {
            break;
        }
        start = dot + 1;
    }
    return last.empty() ? *id : last;
}

bool InputSourceWatch::isRussianLetter(char32_t scalar) {
    return scalar == 0x0401 || scalar == 0x0451 || (scalar >= 0x0410 && scalar <= 0x044F);
}

bool InputSourceWatch::isExternal(const std::optional<std::string>& newID,
                                  const std::optional<std::string>& ownSourceID, std::optional<double> ownAt,
                                  double at) {
    if (!newID || !ownSourceID || !ownAt || *ownSourceID != *newID) {
        return true;
    }
    double sinceOwn = at - *ownAt;
    return sinceOwn > ownWindow || sinceOwn < -earlyTolerance;
}

std::string InputSourceWatch::logLine(const InputSourceChange& change, const Observation& observation,
                                      long long unlogged) {
    std::string line = "layout/source: " + sourceLabel(change.from) + " -> " + sourceLabel(change.to) + " " +
                       std::string(rawValue(change.origin));
    line += " app=" + observation.frontmostBundleID.value_or("?");
    std::string rivals;
    for (const std::string& rival : observation.rivals) {
        rivals += (rivals.empty() ? "" : ",") + rival;
    }
    line += " rival=" + (rivals.empty() ? std::string("none") : rivals);
    line += " key=" + age(observation.humanKeyAt, change.at) +
            " bs=" + age(observation.humanBackspaceAt, change.at);
    if (observation.servicesID && observation.servicesID != change.to) {
        line += " tis=" + sourceLabel(observation.servicesID);
    }
    if (unlogged > 0) {
        line += " +" + std::to_string(unlogged) + " unlogged";
    }
    return line;
}

LayoutSourceWatch::LayoutSourceWatch(const LayoutKeyTruth& keyTruth,
                                     const std::function<std::vector<std::string>()>& rivalTapNames_)
    : keyTruth_(keyTruth), rivalTapNames_(rivalTapNames_) {}

void LayoutSourceWatch::start() {
    if (observer_ || ComposeStage::isActive()) {
        return;
    }
    lastID_ = SystemInputSourcePrefs::selectedSourceID();
    if (!lastID_) {
        lastID_ = keyTruth_.systemSourceID();
    }
    // The switcher is the platform's for the life of the process; a test's switcher outlives its
    // platform's queues, which drop what is still scheduled when they go.
    observer_ = platform::Desktop::current().inputSources().notificationCenter().observe(
        std::string(platform::InputSources::selectedSourceChanged),
        [this](const platform::Notification&) {
            InputSourceWatch::Observation observation;
            observation.at = now();
            observation.humanKeyAt = humanKeyAt_;
            observation.humanBackspaceAt = humanBackspaceAt_;
            if (auto front = platform::Desktop::current().workspace().frontmostApplication()) {
                observation.frontmostBundleID = front->bundleIdentifier;
            }
            platform::DispatchQueue::main().asyncAfter(
                InputSourceWatch::settleDelay, [this, observation]() mutable {
                    observation.servicesID =
                        platform::Desktop::current().inputSources().currentKeyboardSource().id;
                    observation.newID = SystemInputSourcePrefs::selectedSourceID();
                    if (!observation.newID) {
                        observation.newID = observation.servicesID;
                    }
                    if (rivalTapNames_) {
                        observation.rivals = rivalTapNames_();
                    }
                    recordInputSourceChange(observation);
                });
        },
        nullptr, &platform::DispatchQueue::main());
}

void LayoutSourceWatch::recordInputSourceChange(const InputSourceWatch::Observation& observation) {
    std::optional<std::string> last = lastID_;
    if (observation.newID == last) {
        return;
    }
    lastID_ = observation.newID;
    bool external = InputSourceWatch::isExternal(
        observation.newID, ownTISWrite_ ? std::optional(ownTISWrite_->sourceID) : std::nullopt,
        ownTISWrite_ ? std::optional(ownTISWrite_->at) : std::nullopt, observation.at);
    InputSourceChange change{last, observation.newID,
                             external ? InputSourceOrigin::external : InputSourceOrigin::own, observation.at};
    lastSourceChange_ = change;
    if (observation.at - lastLogAt_ >= InputSourceWatch::logGap) {
        lastLogAt_ = observation.at;
        std::string line = InputSourceWatch::logLine(change, observation, unlogged_);
        unlogged_ = 0;
        Log::write(line);
    } else {
        ++unlogged_;
    }
}

void LayoutSourceWatch::noteOwnSourceWrite(std::string sourceID, double at) {
    ownTISWrite_ = LayoutSwitcherRecords::OwnSourceWrite{std::move(sourceID), at};
}

void LayoutSourceWatch::noteHumanKey(std::uint16_t keyCode, double at) {
    humanKeyAt_ = at;
    if (keyCode == 51 || keyCode == 117) {
        humanBackspaceAt_ = at;
    }
}

void LayoutSourceWatch::noteTypedCharacters(std::string_view text, double at) {
    for (char32_t scalar : platform::Text::codePoints(text)) {
        if (InputSourceWatch::isRussianLetter(scalar)) {
            lastCyrillicKeyAt_ = at;
            return;
        }
    }
}

} // namespace marlet
