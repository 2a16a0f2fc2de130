#pragma once

#include "layout/InputSourceWatch.hpp"
#include "layout/LayoutSwitcherRecords.hpp"
#include "platform/foundation/NotificationCenter.hpp"

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

class LayoutKeyTruth;

// The watch of the selected input source: each change, whether the switcher made it, and the last
// keys the person pressed around it, for the change's log line and the leftover rule. Registered
// once and never taken down. Main thread.
class LayoutSourceWatch {
public:
    // `rivalTapNames` names the other programs that tap the keyboard, for the change line.
    LayoutSourceWatch(const LayoutKeyTruth& keyTruth, const std::function<std::vector<std::string>()>& rivalTapNames);

    void start();
    void recordInputSourceChange(const InputSourceWatch::Observation& observation);
    void noteOwnSourceWrite(std::string sourceID, double at);
    void noteHumanKey(std::uint16_t keyCode, double at);
    void noteTypedCharacters(std::string_view text, double at);

    const std::optional<InputSourceChange>& lastSourceChange() const { return lastSourceChange_; }
    void setLastSourceChange(std::optional<InputSourceChange> change) { lastSourceChange_ = std::move(change); }
    const std::optional<double>& humanKeyAt() const { return humanKeyAt_; }
    const std::optional<double>& humanBackspaceAt() const { return humanBackspaceAt_; }
    const std::optional<double>& lastCyrillicKeyAt() const { return lastCyrillicKeyAt_; }
    void setLastCyrillicKeyAt(std::optional<double> at) { lastCyrillicKeyAt_ = at; }
    // The changes seen since the last logged one, which came too soon for a line of their own.
    std::int64_t unlogged() const { return unlogged_; }

private:
    const LayoutKeyTruth& keyTruth_;
    const std::function<std::vector<std::string>()>& rivalTapNames_;
    std::optional<LayoutSwitcherRecords::OwnSourceWrite> ownTISWrite_;
    std::optional<std::string> lastID_;
    std::optional<InputSourceChange> lastSourceChange_;
    std::optional<double> humanKeyAt_;
    std::optional<double> humanBackspaceAt_;
    std::optional<double> lastCyrillicKeyAt_;
    platform::NotificationCenter::Token observer_;
    double lastLogAt_ = -std::numeric_limits<double>::infinity();
    std::int64_t unlogged_ = 0;
};

} // namespace marlet
