/*
 * Stacks a flat rectangle and one radial gradient per layer, each fading to clear at 0.7 of its
 * radius.
 */
#include "settings/kit/V4GlowFill.hpp"

#include "platform/ui/Shape.hpp"
#include "platform/ui/Stack.hpp"

namespace marlet {

ui::View V4GlowFill::body() const {
    std::vector<ui::View> stack{ui::Shape::rectangle().fill(base)};
    // Later views lie in front, so the loop runs backwards: three layers are visited as 2, 1, 0
    // with ids 0, 1, 2.
    for (std::size_t i = layers.size(); i-- > 0;) {
        const Layer& layer = layers[i];
        stack.push_back(
            ui::Shape::rectangle()
                .fill(ui::RadialGradient{ui::Gradient{{{layer.color, 0}, {layer.color.opacity(0), 0.7}}},
                                         {layer.x, layer.y},
                                         0,
                                         layer.r})
                .id(ui::Id(layers.size() - 1 - i)));
    }
    return ui::ZStack(stack);
}

} // namespace marlet
