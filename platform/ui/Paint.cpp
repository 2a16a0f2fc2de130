/*
 * Spaces gradient stops and turns a paint into text, resolving its colours for the given scheme
 * and accent.
 */
#include "platform/ui/Paint.hpp"

namespace marlet::platform::ui {

Gradient Gradient::colors(std::vector<Color> colors) {
    Gradient gradient;
    for (std::size_t i = 0; i < colors.size(); ++i) {
        // Three colours land at 0, 0.5 and 1; a lone colour gets 0, which avoids a division by
        // zero.
        double location =
            colors.size() > 1 ? static_cast<double>(i) / static_cast<double>(colors.size() - 1) : 0;
        gradient.stops.push_back({colors[i], location});
    }
    return gradient;
}

std::string Paint::describe(ColorScheme scheme, const Rgba& accent) const {
    if (const Color* c = color()) {
        return c->resolve(scheme, accent).hex();
    }
    // With neither a colour nor a linear gradient, the variant holds a radial one.
    const Gradient& gradient = linear() ? linear()->gradient : radial()->gradient;
    std::string text = linear() ? "linear(" : "radial(";
    for (std::size_t i = 0; i < gradient.stops.size(); ++i) {
        text += (i ? " " : "") + gradient.stops[i].color.resolve(scheme, accent).hex();
    }
    return text + ")";
}

} // namespace marlet::platform::ui
