// Shapes as views: they take the space offered (10 by 10 points when none is) and fill or stroke their
// outline there.
#include "platform/ui/Dump.hpp"
#include "platform/ui/Format.hpp"
#include "platform/ui/Node.hpp"
#include "platform/ui/Shape.hpp"
#include "platform/ui/View.hpp"
#include "platform/ui/render/Canvas.hpp"

namespace marlet::platform::ui {
namespace {

// Stands in for a side the proposal leaves open, each side on its own: a width of 50 with no
// height gives 50 by 10.
constexpr double unspecifiedSide = 10;

// The one blueprint behind fill, stroke and strokeBorder. It keeps the shape rather than a
// finished outline, because the frame is known only when it is drawn.
class ShapeBlueprint final : public BlueprintOf<ShapeBlueprint> {
public:
    enum class Mode { fill, stroke, strokeBorder };

    // name_ is made from shape_, not from the parameter, which has been moved from by then. This
    // relies on shape_ being declared before name_, since members are initialised in the order of
    // their declaration.
    ShapeBlueprint(Shape shape, Mode mode, Paint paint, StrokeStyle style)
        : shape_(std::move(shape)), mode_(mode), paint_(std::move(paint)), style_(std::move(style)),
          name_(shape_.describe()) {}

    // The view points into name_, so it is valid only as long as this blueprint.
    std::string_view kind() const override { return name_; }
    // The type alone is the identity, since kind() changes with the shape's radius, inset or trim.
    std::type_index identity() const override { return typeid(ShapeBlueprint); }
    // The cast is unchecked: `previous` must be a ShapeBlueprint. name_ is left out because it
    // follows from shape_.
    bool sameContent(const ViewBlueprint& previous) const override {
        const auto& p = static_cast<const ShapeBlueprint&>(previous);
        return shape_ == p.shape_ && mode_ == p.mode_ && paint_ == p.paint_ && style_ == p.style_;
    }
    Size sizeThatFits(Node&, ProposedSize proposal) const override {
        return proposal.orDefault({unspecifiedSide, unspecifiedSide});
    }
    void draw(Node& node, Canvas& canvas) const override {
        Rect frame = node.frame();
        switch (mode_) {
        case Mode::fill:
            canvas.fill(shape_.path(frame), paint_, frame);
            break;
        case Mode::stroke:
            canvas.stroke(shape_.path(frame), paint_, style_, frame);
            break;
        case Mode::strokeBorder:
            canvas.stroke(shape_.inset(style_.lineWidth / 2).path(frame), paint_, style_, frame);
            break;
        }
    }
    bool isHittable(const Node&) const override { return true; }
    void describe(const Node& node, DumpLine& line) const override {
        // A fill has no line, so its width and dash are left out of the dump.
        if (mode_ == Mode::fill) {
            line.paint("fill", paint_, node);
            return;
        }
        line.paint(mode_ == Mode::stroke ? "stroke" : "border", paint_, node);
        line.add("width", style_.lineWidth);
        if (!style_.dash.empty()) {
            std::string dash;
            for (double d : style_.dash) {
                // The lengths are joined by commas, with none before the first: 4 and 2 give
                // "4,2".
                dash += (dash.empty() ? "" : ",") + formatNumber(d);
            }
            line.add("dash", dash);
        }
    }

private:
    Shape shape_;
    Mode mode_;
    Paint paint_;
    StrokeStyle style_;
    std::string name_;
};

} // namespace

View Shape::fill(Paint paint) const {
    // A fill ignores the stroke style; passing the default one keeps two equal fills equal in
    // sameContent.
    return View(
        std::make_shared<ShapeBlueprint>(*this, ShapeBlueprint::Mode::fill, std::move(paint), StrokeStyle{}));
}

View Shape::stroke(Paint paint, StrokeStyle style) const {
    return View(std::make_shared<ShapeBlueprint>(*this, ShapeBlueprint::Mode::stroke, std::move(paint),
                                                 std::move(style)));
}

View Shape::strokeBorder(Paint paint, StrokeStyle style) const {
    return View(std::make_shared<ShapeBlueprint>(*this, ShapeBlueprint::Mode::strokeBorder, std::move(paint),
                                                 std::move(style)));
}

} // namespace marlet::platform::ui
