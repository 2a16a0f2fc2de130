#pragma once

#include "layout/LayoutSwitcher.hpp"
#include "platform/desktop/Pasteboard.hpp"
#include "platform/desktop/TextField.hpp"
#include "tests/e2e/desk/AppDesk.hpp"

#include <memory>
#include <string>
#include <string_view>

namespace marlet::testing {

// Marlet launched on the app desk with the shipped layout models and switching on, U.S. and Russian
// enabled and U.S. selected; a selection arrives 0.05 s after it is asked for. Keys go through the
// stand-in keyboard and the app's real input tap, each handled before the next, so what lands
// depends on the selected source.
class LayoutDesk : public AppDesk {
public:
    static constexpr double arrivalDelay = 0.04;

    // With `liveConversion` the app's default: words flip while they are typed; without it, at their
    // boundary.
    explicit LayoutDesk(bool liveConversion = true);
    // What any desk that types through the switcher sets before the app's launch: switching on, with
    // or without live conversion, the shipped models, and the sources above.
    static void prepare(platform::Desktop& desktop, bool liveConversion = true);
    // Presses the keys with these U.S. labels one at a time on `desktop`, `clock` run until idle
    // after each.
    static void typeKeys(platform::Desktop& desktop, platform::ManualClock& clock, std::string_view labels);

    // Whether the switcher has its models; nothing is converted before.
    bool ready() const { return switcher().words().loaded(); }

    // Presses the keys with these U.S. labels one at a time, the clock run until idle after each.
    void type(std::string_view labels);
    // Presses, one at a time, the keys that give `text` on the selected source, as a person typing on
    // that source does: once the switcher has selected another, the same keys give other letters.
    // False when the source has no key for a character.
    bool typeWithKeysOf(std::string_view text);
    // A chord or key as the scenarios name it ("cmd+z", "return", "rightshift").
    bool press(std::string_view chord);
    // Two taps of the right Shift, `gap` seconds apart.
    void doubleRightShift(double gap = 0.1);
    // Selects a source as the person does, long enough before the next word that it is theirs.
    void selectSource(std::string_view sourceID);

    std::string source() const;
    platform::Pasteboard& pasteboard() { return desktop.pasteboard(); }
    LayoutSwitcher& switcher() const { return LayoutSwitcher::shared(); }
    // Nothing of a correction is under way: no correction holds the switcher and no selection waits.
    bool idle() const;

    // A secure text field in the editor's window, focused.
    std::shared_ptr<platform::TextField> addSecureField();
};

} // namespace marlet::testing
