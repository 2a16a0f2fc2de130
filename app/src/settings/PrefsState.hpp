#pragma once

#include "models/RecognitionStorage.hpp"
#include "platform/runtime/Date.hpp"
#include "platform/ui/Published.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace marlet {

// Least body: only the statistics and model members; the rest of the settings model is missing.
// The settings window's model.
class PrefsState {
public:
    explicit PrefsState(platform::Date now) : statsMonth(now) {}

    // The month the statistics page shows; its navigation writes it.
    platform::ui::Published<platform::Date> statsMonth;
    // Raised when statistics are switched on or off or change while the window is visible.
    platform::ui::Published<std::int64_t> statsRevision{0};

    // The speech models on disk as the last listing found them, and the listing under way.
    platform::ui::Published<std::vector<RecognitionStorage::Item>> modelStorageItems{{}};
    platform::ui::Published<bool> modelStorageLoading{false};
    platform::ui::Published<std::string> modelStorageError{std::string()}; // empty when none
    // Off while a catalogue model downloads.
    platform::ui::Published<bool> modelsEnabled{true};
    platform::ui::Published<std::string> modelID{std::string()};
    // The running catalogue model download.
    platform::ui::Published<bool> progressShown{false};
    platform::ui::Published<double> progressValue{0};
    platform::ui::Published<std::string> progressText{std::string()};
    // The running streaming model install.
    platform::ui::Published<bool> nativePilotBusy{false};
    platform::ui::Published<double> nativePilotProgress{0};
    platform::ui::Published<std::string> nativePilotStatus{std::string()};
    // A note about models, empty when none.
    platform::ui::Published<std::string> footer{std::string()};
};

} // namespace marlet
