#pragma once

#include "common/InterfaceText.hpp"
#include "design/Water.hpp"
#include "platform/ui/Context.hpp"

#include <functional>
#include <string>

namespace marlet {

// The quick panel's geometry scale, set on its view tree.
struct QuickPanelGeometryScaleKey {
    using Value = double;
    static Value defaultValue() { return 1.0; }
};

// The quick panel's typography scale, set on its view tree beside the geometry scale.
struct QuickPanelTypographyScaleKey {
    using Value = double;
    static Value defaultValue() { return 1.0; }
};

// Fixed numbers of the quick panel (points before the geometry scale).
namespace QuickPanelMetrics {
inline constexpr double k31 = 31; // list and flyout rows; the default row height
inline constexpr double k9 = 9;
inline constexpr double k8 = 8;
inline constexpr double k6 = 6;
inline constexpr double k4 = 4;
inline constexpr double k10 = 10;
inline constexpr double k27 = 27;
inline constexpr double k37 = 37;
inline constexpr double k43 = 43;
} // namespace QuickPanelMetrics

// The panel's fonts at its scale.
struct QuickPanelTypography {
    double scale = 1;

    ui::Font roundedSemibold20() const;
    ui::Font semibold16() const;
    ui::Font medium15() const;
    ui::Font regular15() const;
    ui::Font medium14() const;
    ui::Font medium13() const;
    ui::Font regular13() const;
    ui::Font medium12() const;
    ui::Font regular12() const;
    ui::Font medium11() const;
    ui::Font regular11() const;
    ui::Font regular10() const;
};

// A section caption, in the panel's typography scale.
struct Cap {
    InterfaceText text;
    Water w;
    ui::View body(ui::Context& context) const;
};

// A row that runs an action, highlighted while the pointer is over it; its whole rectangle acts.
struct HoverRow {
    Water w;
    double rowHeight = QuickPanelMetrics::k31;
    std::function<void()> action;
    std::function<ui::View()> content;
    ui::View body(ui::Context& context) const;
};

// A small switch, drawn only: the row around it acts.
struct Sw {
    bool on = false;
    Water w;
    ui::View body() const;
};

// A row with an icon, a name, an optional hint (beside the name, or under it when it does not fit
// there) and a switch; its type follows the panel's typography scale and its sizes the geometry
// scale, so that a shrunk panel does not cut its name.
struct TogRow {
    std::string icon;
    InterfaceText name;
    InterfaceText hint;
    bool on = false;
    Water w;
    std::function<void()> action;
    ui::View body(ui::Context& context) const;
};

} // namespace marlet
