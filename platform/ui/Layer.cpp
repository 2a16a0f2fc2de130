/*
 * Works out how each layer looks at a given time and draws the tree so. Keyframe values override a
 * layer's own fields through `value`, which `drawLayer` asks for each animated property before it
 * goes down into the sublayers. The hosting blueprint ties this to the view graph: building its
 * children reads the layers' signals and asks for another frame while one still moves. When
 * movement ends the requests stop, until a newly added animation signals again.
 */
#include "platform/ui/Layer.hpp"

#include "platform/runtime/Clock.hpp"
#include "platform/ui/Context.hpp"
#include "platform/ui/Dump.hpp"
#include "platform/ui/Node.hpp"
#include "platform/ui/render/Canvas.hpp"

#include <cmath>
#include <numbers>

namespace marlet::platform::ui {

std::optional<double> KeyframeAnimation::valueAt(double elapsed) const {
    if (values.empty() || elapsed < 0) {
        return std::nullopt;
    }
    if (elapsed >= activeDuration()) {
        if (removedOnCompletion) {
            return std::nullopt;
        }
        // A run that reverses ends where it began, so the value it holds is the first.
        bool reversedAtEnd = autoreverses;
        return reversedAtEnd ? values.front() : values.back();
    }
    // With a duration of 2 that reverses, 3 seconds in gives fmod(3, 4) / 2 = 1.5, which folds to
    // t = 0.5 on the way back.
    double cycle = duration > 0 ? std::fmod(elapsed, duration * (autoreverses ? 2 : 1)) / duration : 1;
    double t = cycle > 1 ? 2 - cycle : cycle;
    if (pace) {
        // The curve is asked by time, so the fraction is stretched over the curve's own duration.
        t = pace->progress(t * pace->totalDuration());
    }
    std::size_t n = values.size();
    // Key times count only when there is one for each value; otherwise three values fall at 0, 0.5
    // and 1.
    auto timeOf = [&](std::size_t i) {
        return keyTimes.size() == n ? keyTimes[i]
                                    : (n > 1 ? static_cast<double>(i) / static_cast<double>(n - 1) : 0);
    };
    if (n == 1 || t <= timeOf(0)) {
        return values.front();
    }
    for (std::size_t i = 0; i + 1 < n; ++i) {
        double a = timeOf(i), b = timeOf(i + 1);
        // For values 0, 10, 30 spread evenly, t = 0.75 falls in the second segment, `local` is 0.5
        // and without a timing curve the result is 20.
        if (t <= b) {
            double local = b > a ? (t - a) / (b - a) : 1;
            double eased = i < timing.size() ? timing[i].progress(local * timing[i].totalDuration()) : local;
            return values[i] + (values[i + 1] - values[i]) * eased;
        }
    }
    return values.back();
}

void Layer::add(std::string key, KeyframeAnimation animation) {
    if (animation.beginTime == 0) {
        animation.beginTime = Clock::active().uptime();
    }
    // A key already in use has its animation replaced.
    animations_[std::move(key)] = std::move(animation);
    changed_.changed();
}

void Layer::removeAnimation(const std::string& key) {
    animations_.erase(key);
    changed_.changed();
}

void Layer::observe() const {
    // Reading the signals of the whole tree lets a change in any sublayer reach the view. Setting
    // a plain field such as `opacity` signals nothing.
    changed_.read();
    for (const auto& layer : sublayers_) {
        layer->observe();
    }
}

bool Layer::isAnimating(double now) const {
    for (const auto& [key, animation] : animations_) {
        // An animation that has yet to begin counts as moving, so frames keep coming until it
        // starts.
        if (now < animation.beginTime + animation.activeDuration()) {
            return true;
        }
    }
    for (const auto& layer : sublayers_) {
        if (layer->isAnimating(now)) {
            return true;
        }
    }
    return false;
}

double Layer::modelValue(std::string_view property) const {
    if (property == "opacity") {
        return opacity;
    }
    if (property == "scale") {
        return scale;
    }
    if (property == "rotation") {
        return rotation;
    }
    if (property == "position.x") {
        // The position is the centre, derived from the frame: x 10 and width 100 give 60.
        return frame.minX() + frame.size.width / 2;
    }
    if (property == "position.y") {
        return frame.minY() + frame.size.height / 2;
    }
    if (property == "width") {
        return frame.size.width;
    }
    if (property == "height") {
        return frame.size.height;
    }
    return cornerRadius;
}

double Layer::value(std::string_view property, double now) const {
    double result = modelValue(property);
    // The map is ordered by key, so of two animations that both give this property a value, the
    // later key wins, whatever the order of adding.
    for (const auto& [key, animation] : animations_) {
        if (animation.property == property) {
            if (auto v = animation.valueAt(now - animation.beginTime)) {
                result = *v;
            }
        }
    }
    return result;
}

namespace {

void drawLayer(const Layer& layer, Canvas& canvas, Point origin, double now) {
    double width = layer.value("width", now);
    double height = layer.value("height", now);
    Point center{origin.x + layer.value("position.x", now), origin.y + layer.value("position.y", now)};
    // Built around the centre, so an animated width grows to both sides; sublayers are placed from
    // this box's corner and move with it.
    Rect box{{center.x - width / 2, center.y - height / 2}, {width, height}};
    canvas.save();
    double s = layer.value("scale", now);
    // Moving the centre to the origin and back makes it the fixed point of scale and rotation.
    // Sublayers are drawn before the restore, so they turn and scale along.
    Transform t = Transform::translation(-center.x, -center.y)
                      .then(Transform::scale(s, s))
                      .then(Transform::rotation(layer.value("rotation", now) * std::numbers::pi / 180))
                      .then(Transform::translation(center.x, center.y));
    canvas.concat(t);
    canvas.drawWithOpacity(
        layer.value("opacity", now), inset(box, -std::max(width, height), -std::max(width, height)), [&] {
            Path fill;
            fill.addRoundedRect(box, layer.value("cornerRadius", now));
            canvas.fill(fill, layer.backgroundColor, box);
            if (layer.path) {
                Path shape = layer.path->transformed(Transform::translation(box.minX(), box.minY()));
                canvas.fill(shape, layer.fillColor, box);
                if (layer.lineWidth > 0) {
                    canvas.stroke(shape, layer.strokeColor, StrokeStyle{.lineWidth = layer.lineWidth}, box);
                }
            }
            for (const auto& sublayer : layer.sublayers()) {
                drawLayer(*sublayer, canvas, box.origin, now);
            }
        });
    canvas.restore();
}

class LayerBlueprint final : public BlueprintOf<LayerBlueprint> {
public:
    explicit LayerBlueprint(std::shared_ptr<Layer> root) : root_(std::move(root)) {}

    std::string_view kind() const override { return "layers"; }
    bool sameContent(const ViewBlueprint& previous) const override {
        return root_ == static_cast<const LayerBlueprint&>(previous).root_;
    }
    // Rebuilt on every frame while something moves, so the drawing follows the clock.
    BlueprintList children(Node& node, const Transaction&) const override {
        root_->observe();
        if (root_->isAnimating(Clock::active().uptime())) {
            node.requestFrame();
        }
        return {};
    }
    Size sizeThatFits(Node&, ProposedSize proposal) const override {
        return proposal.orDefault(root_->frame.size);
    }
    void draw(Node& node, Canvas& canvas) const override {
        // The clock is read once for the whole tree, so all layers show the same moment.
        drawLayer(*root_, canvas, node.frame().origin, Clock::active().uptime());
    }
    bool isHittable(const Node&) const override { return true; }
    void describe(const Node&, DumpLine& line) const override { line.add("animations", count(*root_)); }

private:
    static double count(const Layer& layer) {
        // Finished animations count too, since they stay in the map until removed or replaced.
        double n = static_cast<double>(layer.animations().size());
        for (const auto& sub : layer.sublayers()) {
            n += count(*sub);
        }
        return n;
    }

    std::shared_ptr<Layer> root_;
};

} // namespace

View LayerView(std::shared_ptr<Layer> root) {
    return View(std::make_shared<LayerBlueprint>(std::move(root)));
}

} // namespace marlet::platform::ui
