#pragma once

#include "audio/DictationMicrophone.hpp"
#include "platform/ui/Published.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet {

namespace platform {
class Defaults;
}

// The person's choice of dictation microphone, stored under "dictationMicrophoneUID" (absent:
// automatic), and the rule that turns it into the one microphone a capture opens.
class DictationMicrophones {
public:
    static constexpr std::string_view uidKey = "dictationMicrophoneUID";

    // Over the standard defaults; a choice re-arms the dictation recorder.
    static DictationMicrophones& shared();
    DictationMicrophones();
    DictationMicrophones(platform::Defaults& defaults, std::function<void()> onChoice);

    // Increases at every choice and every settled device change; main thread. Views that read it
    // are rebuilt when it increases.
    int revision() const { return revision_.get(); }
    // Calls `onChange` after every increase, for as long as the subscription lives.
    [[nodiscard]] platform::ui::Subscription observeRevision(std::function<void()> onChange) const {
        return revision_.observe([onChange = std::move(onChange)](int) { onChange(); });
    }
    std::optional<std::string> selectedUID() const;
    // Resolved afresh from the current devices at every call.
    std::optional<DictationMicrophone> selectedMicrophone() const;
    // Picks, first match wins: the stored UID; the first built-in microphone when the output is
    // Bluetooth; the default input; the first built-in microphone; the only microphone.
    static std::optional<DictationMicrophone> resolve(const std::vector<DictationMicrophone>& microphones,
                                                      const std::optional<std::string>& storedUID,
                                                      const std::optional<std::string>& defaultUID,
                                                      bool preferBuiltIn);

    // Main thread: stores the choice (absent: automatic), then runs the choice callback.
    void choose(const std::optional<std::string>& uid);
    // Main thread: a device change has settled.
    void devicesChanged() { bumpRevision(); }

private:
    platform::Defaults& defaults_;
    std::function<void()> onChoice_;
    void bumpRevision();

    platform::ui::Published<int> revision_{0};
};

} // namespace marlet
