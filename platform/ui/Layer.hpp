#pragma once

#include "platform/ui/Animation.hpp"
#include "platform/ui/Color.hpp"
#include "platform/ui/Observation.hpp"
#include "platform/ui/Path.hpp"
#include "platform/ui/View.hpp"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace marlet::platform::ui {

// A property of a layer moving through key values: at each key time (fractions of the duration, as
// many as values; none: spread evenly) it has its value, and between two it moves on that segment's
// timing curve (none: linear). Times are the runtime clock's uptime.
struct KeyframeAnimation {
    std::string property; // opacity, scale, rotation, position.x, position.y, width, height, cornerRadius
    std::vector<double> values;
    std::vector<double> keyTimes{};
    std::vector<Animation> timing{}; // a segment's curve: its progress over a unit of time
    // The whole run's curve, as a group's timing is: how far through the key frames each moment of a
    // run is, before the segments' own curves; none runs them evenly.
    std::optional<Animation> pace{};
    double duration = 0;
    double beginTime = 0; // 0: when added
    double repeatCount = 1;
    bool autoreverses = false;
    bool removedOnCompletion = true; // otherwise the last value holds

    // The value at `elapsed` seconds after the beginning; none before it or once removed.
    std::optional<double> valueAt(double elapsed) const;
    double activeDuration() const { return duration * repeatCount * (autoreverses ? 2 : 1); }
};

// A drawing layer driven imperatively inside a view tree: frame, opacity, scale and rotation
// around its centre, a fill with rounded corners or a path, sublayers; its properties animate by
// keyframes on the runtime clock, and what is drawn is the presentation value at the frame's time.
class Layer : public std::enable_shared_from_this<Layer> {
public:
    static std::shared_ptr<Layer> make() { return std::make_shared<Layer>(); }

    Rect frame{};
    double opacity = 1;
    double scale = 1;
    double rotation = 0; // degrees, clockwise
    double cornerRadius = 0;
    Color backgroundColor{};
    std::optional<Path> path{}; // in the layer's own coordinates
    Color fillColor{};
    Color strokeColor{};
    double lineWidth = 0;

    void addSublayer(std::shared_ptr<Layer> layer) {
        sublayers_.push_back(std::move(layer));
        changed_.changed();
    }
    void removeSublayer(const std::shared_ptr<Layer>& layer) {
        std::erase(sublayers_, layer);
        changed_.changed();
    }
    const std::vector<std::shared_ptr<Layer>>& sublayers() const { return sublayers_; }
    // Adding or removing an animation starts or ends the views' drawing on every frame.
    void add(std::string key, KeyframeAnimation animation);
    void removeAnimation(const std::string& key);
    // Makes the views that show the layer depend on its animations.
    void observe() const;
    const std::map<std::string, KeyframeAnimation>& animations() const { return animations_; }
    // Whether this layer or one below still moves at `now`.
    bool isAnimating(double now) const;
    // A property's presentation value at `now`: the last animation of it that covers `now`, else the model.
    double value(std::string_view property, double now) const;

private:
    double modelValue(std::string_view property) const;

    std::vector<std::shared_ptr<Layer>> sublayers_;
    std::map<std::string, KeyframeAnimation> animations_;
    Signal changed_;
};

// Hosts a layer tree: it takes the space offered (the root layer's size when none is) and draws the
// layers at the display's frame times while any animates.
View LayerView(std::shared_ptr<Layer> root);

} // namespace marlet::platform::ui
