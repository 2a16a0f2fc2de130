#pragma once

#include "platform/desktop/InputSource.hpp"
#include "platform/foundation/NotificationCenter.hpp"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet::platform {

class DispatchQueue;

// The keyboard input sources: which are installed, enabled and selected, selection with the delay the
// system takes to arrive at a new source, and the change notifications. The desktop comes with the
// U.S., ABC, U.S. International – PC, Russian, Russian – PC, Ukrainian, Ukrainian – PC, Greek,
// Greek Polytonic, Arabic, French (AZERTY) and Dvorak layouts installed, U.S. and Russian enabled and
// U.S. selected.
class InputSources {
public:
    static constexpr std::string_view selectedSourceChanged =
        "com.apple.Carbon.TISNotifySelectedKeyboardInputSourceChanged";
    static constexpr std::string_view enabledSourcesChanged =
        "com.apple.Carbon.TISNotifyEnabledKeyboardInputSourcesChanged";
    static constexpr std::string_view usID = "com.apple.keylayout.US";
    static constexpr std::string_view abcID = "com.apple.keylayout.ABC";
    static constexpr std::string_view usInternationalPCID = "com.apple.keylayout.USInternational-PC";
    static constexpr std::string_view russianID = "com.apple.keylayout.Russian";
    static constexpr std::string_view russianPCID = "com.apple.keylayout.RussianWin";
    static constexpr std::string_view ukrainianID = "com.apple.keylayout.Ukrainian";
    static constexpr std::string_view ukrainianPCID = "com.apple.keylayout.Ukrainian-PC";
    static constexpr std::string_view greekID = "com.apple.keylayout.Greek";
    static constexpr std::string_view greekPolytonicID = "com.apple.keylayout.GreekPolytonic";
    static constexpr std::string_view arabicID = "com.apple.keylayout.Arabic";
    static constexpr std::string_view frenchID = "com.apple.keylayout.French";
    static constexpr std::string_view dvorakID = "com.apple.keylayout.Dvorak";

    // Status answers of the selection, as the system's input-source services give them.
    static constexpr int noError = 0;
    static constexpr int paramError = -50;

    // One entry of the system's text-input preferences that list the selected sources.
    struct PreferenceEntry {
        std::string kind; // "Keyboard Layout" for keyboard layouts
        std::string keyboardLayoutName;
        bool operator==(const PreferenceEntry&) const = default;
    };

    explicit InputSources(DispatchQueue& systemQueue);

    // Enabled sources, or all installed ones.
    std::vector<InputSource> list(bool includeAllInstalled) const;
    std::optional<InputSource> source(std::string_view id) const;
    // The selected keyboard source, once a selection has arrived.
    InputSource currentKeyboardSource() const;
    // The selected source's key layout alone (none for an input method).
    std::shared_ptr<const KeyLayout> currentKeyLayout() const;
    // The layout whose keys the chords are read with while a layout of another script is selected:
    // the selected one when it is ASCII-capable, else the ASCII-capable one selected last (while it
    // stays enabled), else the first enabled one, else U.S.
    InputSource currentASCIICapableKeyboardLayout() const;
    int select(std::string_view id);
    int enable(std::string_view id);
    int disable(std::string_view id);
    // The keyboard type the key translator is asked with.
    std::uint32_t keyboardType() const { return 40; }
    std::vector<PreferenceEntry> selectedInPreferences() const;
    // The English names of the system's keyboard layouts, keyed by layout name ("RussianWin" ->
    // "Russian – PC"), as the system's layout bundle lists them.
    static const std::map<std::string, std::string, std::less<>>& englishLayoutNames();

    // Where the two change notifications are posted, as the system posts them to every process; they
    // carry no user info.
    NotificationCenter& notificationCenter() { return center_; }

    // Scripting.
    void install(InputSource source, bool enabled);
    // A selection arrives this many seconds after it is asked for.
    void setArrivalDelay(double seconds);
    // Selections answer this status and change nothing; none to accept them again.
    void refuseSelections(std::optional<int> status);
    // Selections asked for so far, in order.
    std::vector<std::string> selections() const;

private:
    struct Entry {
        InputSource source;
        bool enabled = false;
    };
    Entry* find(std::string_view id);
    const Entry* find(std::string_view id) const;
    void arrive(const std::string& id, std::uint64_t generation);

    DispatchQueue& systemQueue_;
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
    std::string current_;
    std::string asciiCapable_; // the ASCII-capable layout selected last
    double arrivalDelay_ = 0;
    std::optional<int> refusal_;
    std::vector<std::string> selections_;
    std::uint64_t generation_ = 0;
    NotificationCenter center_;
};

} // namespace marlet::platform
