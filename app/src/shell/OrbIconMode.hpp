#pragma once

#include "platform/ui/Color.hpp"

#include <string>

namespace marlet {

// How the status icon is drawn: filled with one colour, as a monochrome template the menu bar tints,
// or in the app's own blue glass.
class OrbIconMode {
public:
    enum class Kind { solid, templateImage, chrome };

    static OrbIconMode solid(platform::ui::Color color) { return {Kind::solid, color}; }
    static OrbIconMode templateImage() { return {Kind::templateImage, {}}; }
    static OrbIconMode chrome() { return {Kind::chrome, {}}; }

    Kind kind() const { return kind_; }
    const platform::ui::Color& color() const { return color_; }
    bool isTemplate() const { return kind_ == Kind::templateImage; }
    // The name the status button shows the drawn icon under: "orb.template", "orb.chrome",
    // "orb.solid.#RRGGBB".
    std::string imageName() const;

    bool operator==(const OrbIconMode& other) const {
        return kind_ == other.kind_ && (kind_ != Kind::solid || color_ == other.color_);
    }

private:
    OrbIconMode(Kind kind, platform::ui::Color color) : kind_(kind), color_(color) {}

    Kind kind_;
    platform::ui::Color color_;
};

} // namespace marlet
