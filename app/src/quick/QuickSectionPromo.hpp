#pragma once

#include "common/InterfaceText.hpp"
#include "quick/QuickPanelState.hpp"
#include "settings/V4Page.hpp"

#include <optional>
#include <string>
#include <vector>

namespace marlet {

// What the tip card of an empty list flyout says about its section: its symbol, title and text, the
// shortcut as keycaps, the settings page it links to, and whether it can start a meeting recording
// or take the section out of the quick menu. Every text is already in the interface language.
struct QuickSectionPromo {
    struct Keys {
        std::vector<std::string> glyphs;
        bool operator==(const Keys&) const = default;
    };
    struct Link {
        InterfaceText title;
        V4Page page = V4Page::home;
        bool operator==(const Link&) const = default;
    };
    // The facts of the panel's model that the texts depend on.
    struct Context {
        std::string dictationGlyph;
        std::string dictationName;
        // Both absent when no command shortcut is set.
        std::optional<std::string> commandGlyph;
        std::optional<std::string> commandName;
        bool dictationHolds = true;
        bool historySaving = true;
        bool canStartRecording = false;
        bool operator==(const Context&) const = default;

        static Context of(const QuickPanelState& state);
    };

    std::string icon;
    InterfaceText title;
    InterfaceText body;
    std::optional<Keys> keys;
    InterfaceText keyName;
    InterfaceText keyCaption;
    std::optional<Link> link;
    bool startsRecording = false;
    bool removable = false;

    bool operator==(const QuickSectionPromo&) const = default;

    // The card of a list section; every other kind gets an empty card.
    static QuickSectionPromo forSection(QuickPanelState::FlyoutKind kind, const Context& context);
};

} // namespace marlet
