/*
 * Builds views by copying: a modifier clones the blueprint, edits the clone's attributes in
 * withAttributes and wraps it in a new View, so views sharing the old blueprint are unaffected.
 * Environment modifiers store a function that runs later on an Environment. Some attributes are
 * lists that grow with each call, others single slots that a later call overwrites or merges into.
 * A group takes no place of its own in a container: flattenInto puts its items there and hands
 * attributes down to them.
 */
#include "platform/ui/View.hpp"

#include "platform/ui/Stack.hpp"
#include "platform/ui/TextSelection.hpp"
#include "platform/ui/ViewGraph.hpp"

#include <cstdlib>
#include <cxxabi.h>

namespace marlet::platform::ui {
namespace {

// A list of views that becomes its items wherever it is placed; empty, it shows nothing.
class ListBlueprint final : public BlueprintOf<ListBlueprint> {
public:
    explicit ListBlueprint(std::vector<View> items) : items_(std::move(items)) {}

    std::string_view kind() const override { return "group"; }
    // The pointer to the group itself goes unused, because the group never enters `out`: its items
    // do, in order, and a nested group is opened by the same call in turn.
    void flattenInto(BlueprintList& out, const BlueprintPtr&) const override {
        for (const View& item : items_) {
            if (item.isEmpty()) {
                continue;
            }
            // Modifiers of the group apply to each of its items.
            const Attributes& own = attributes;
            // With nothing to hand down, the item's blueprint goes on as it is, without the clone
            // withAttributes makes.
            if (own.environment.empty() && own.effects.empty() && own.onAppear.empty() && !own.hidden &&
                own.hitTesting) {
                item.blueprint()->flattenInto(out, item.blueprint());
                continue;
            }
            View inherited = item.withAttributes([&own](Attributes& a) {
                a.environment.insert(a.environment.begin(), own.environment.begin(), own.environment.end());
                // Effects listed later act around earlier ones, so the group's go last: a blurred
                // item in a group with a shadow gets blur, then shadow, and the shadow's extent is
                // taken from the blurred bounds.
                a.effects.insert(a.effects.end(), own.effects.begin(), own.effects.end());
                a.onAppear.insert(a.onAppear.end(), own.onAppear.begin(), own.onAppear.end());
                // Merged one way: a group can hide an item or stop its hit testing, but a visible
                // group does not reveal a hidden item.
                a.hidden = a.hidden || own.hidden;
                a.hitTesting = a.hitTesting && own.hitTesting;
            });
            inherited.blueprint()->flattenInto(out, inherited.blueprint());
        }
    }

private:
    std::vector<View> items_;
};

} // namespace

View Group(std::vector<View> views) {
    return View(std::make_shared<ListBlueprint>(std::move(views)));
}

// Reduces a body to at most one blueprint. A body that is empty or holds only empty items gives an
// empty list, a single item is returned without a stack around it, and three items become one
// VStack of three.
BlueprintList ViewBlueprint::single(const View& body) {
    BlueprintList flat;
    if (!body.isEmpty()) {
        body.blueprint()->flattenInto(flat, body.blueprint());
    }
    if (flat.size() <= 1) {
        return flat;
    }
    std::vector<View> views(flat.begin(), flat.end());
    return {VStack(std::move(views)).blueprint()};
}

// Keeps positions: entry i belongs to view i, so an empty view leaves a null entry and a group
// stays one entry.
BlueprintList ViewBlueprint::blueprintsOf(const std::vector<View>& views) {
    BlueprintList blueprints;
    for (const View& view : views) {
        blueprints.push_back(view.blueprint());
    }
    return blueprints;
}

// Gives the bare type name: `app::Row<lib::Item>` becomes `app::Row`, then `Row`. A name that
// cannot be demangled goes through the same cuts in its mangled form.
std::string componentName(const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    // __cxa_demangle allocates its buffer with malloc, hence free, and only after `name` has
    // copied it; free accepts the null of a failed call.
    std::free(demangled);
    // Template arguments go first because they may hold `::` themselves: cutting at the last one
    // in `app::Row<lib::Item>` would leave `Item>`.
    if (auto angle = name.find('<'); angle != std::string::npos) {
        name.erase(angle);
    }
    if (auto colons = name.rfind("::"); colons != std::string::npos) {
        name.erase(0, colons + 2);
    }
    return name;
}

// An empty view has no attributes, so it comes back unchanged and `edit` is not run. Otherwise
// `edit` runs once, before this returns, which is why the modifiers below may capture their
// parameters by reference.
View View::withAttributes(const std::function<void(Attributes&)>& edit) const {
    if (!blueprint_) {
        return *this;
    }
    std::shared_ptr<ViewBlueprint> copy = blueprint_->clone();
    edit(copy->attributes);
    return View(std::move(copy));
}

View View::layoutPriority(double priority) const {
    return withAttributes([priority](Attributes& a) { a.layoutPriority = priority; });
}

// Adds up over calls: offset(4, 0) then offset(2, 3) gives (6, 3).
View View::offset(double x, double y) const {
    return withAttributes([x, y](Attributes& a) {
        a.offset.x += x;
        a.offset.y += y;
    });
}

// The outer lambda runs at once and may refer to `change`, but the stored copy runs later, so
// modifiers that pass a lambda in must capture by value.
View View::environment(std::function<void(Environment&)> change) const {
    return withAttributes([&change](Attributes& a) { a.environment.push_back(change); });
}

View View::foreground(Paint paint) const {
    return environment([paint](Environment& e) { e.foreground = paint; });
}

View View::font(Font font) const {
    return environment([font](Environment& e) { e.font = font; });
}

// The colour is resolved when the change runs, against what `e` holds at that moment.
View View::tint(Color accent) const {
    return environment([accent](Environment& e) { e.accentColor = e.resolve(accent); });
}

View View::colorScheme(ColorScheme scheme) const {
    return environment([scheme](Environment& e) { e.colorScheme = scheme; });
}

View View::layoutDirection(LayoutDirection direction) const {
    return environment([direction](Environment& e) { e.layoutDirection = direction; });
}

View View::lineLimit(std::optional<int> lines) const {
    return environment([lines](Environment& e) { e.lineLimit = lines; });
}

View View::textSelection(bool enabled) const {
    return environment<TextSelectableKey>(enabled);
}

View View::truncationMode(TruncationMode mode) const {
    return environment([mode](Environment& e) { e.truncationMode = mode; });
}

View View::multilineTextAlignment(TextAlignment alignment) const {
    return environment([alignment](Environment& e) { e.multilineTextAlignment = alignment; });
}

View View::lineSpacing(double points) const {
    return environment([points](Environment& e) { e.lineSpacing = points; });
}

View View::tracking(double points) const {
    return environment([points](Environment& e) { e.tracking = points; });
}

View View::minimumScaleFactor(double factor) const {
    return environment([factor](Environment& e) { e.minimumScaleFactor = factor; });
}

// Sets one flag and leaves the rest of the font alone; a font change that runs afterwards replaces
// the whole font, flag included.
View View::monospacedDigits() const {
    return environment([](Environment& e) { e.font.monospacedDigits = true; });
}

// Can only switch off: disabled(false) inside a disabled subtree leaves isEnabled false.
View View::disabled(bool disabled) const {
    return environment([disabled](Environment& e) { e.isEnabled = e.isEnabled && !disabled; });
}

View View::opacity(double opacity) const {
    return withAttributes([opacity](Attributes& a) {
        a.effects.push_back({.kind = Effect::Kind::opacity, .amount = opacity});
    });
}

View View::shadow(Color color, double radius, double x, double y) const {
    return withAttributes([=](Attributes& a) {
        a.effects.push_back(
            {.kind = Effect::Kind::shadow, .color = color, .radius = radius, .shadowOffset = {x, y}});
    });
}

// The radius travels in `amount`, where drawnBounds reads it for a blur; a shadow's is read from
// `radius`.
View View::blur(double radius) const {
    return withAttributes(
        [radius](Attributes& a) { a.effects.push_back({.kind = Effect::Kind::blur, .amount = radius}); });
}

// Order matters: shadow then clipShape cuts the shadow at the shape, while clipShape then shadow
// lets it spread outside.
View View::clipShape(Shape shape) const {
    return withAttributes(
        [&shape](Attributes& a) { a.effects.push_back({.kind = Effect::Kind::clip, .shape = shape}); });
}

View View::clipped() const {
    return clipShape(Shape::rectangle());
}

View View::mask(LinearGradient gradient) const {
    return withAttributes([gradient = std::move(gradient)](Attributes& a) {
        a.effects.push_back({.kind = Effect::Kind::mask, .mask = gradient});
    });
}

View View::scaleEffect(double x, double y, UnitPoint anchor) const {
    return withAttributes([=](Attributes& a) {
        a.effects.push_back({.kind = Effect::Kind::scale, .amount = x, .amountY = y, .anchor = anchor});
    });
}

// `amount` holds degrees here, whereas Transform::rotation takes radians.
View View::rotationEffect(double degrees, UnitPoint anchor) const {
    return withAttributes([=](Attributes& a) {
        a.effects.push_back({.kind = Effect::Kind::rotation, .amount = degrees, .anchor = anchor});
    });
}

// Calls combine with or, so hidden(false) after hidden(true) does not bring the view back.
View View::hidden(bool hidden) const {
    return withAttributes([hidden](Attributes& a) { a.hidden = a.hidden || hidden; });
}

View View::id(Id id) const {
    return withAttributes([&id](Attributes& a) { a.id = id; });
}

View View::keptWhileAway(std::size_t most) const {
    return withAttributes([most](Attributes& a) { a.keptWhileAway = most; });
}

View View::accessibilityIdentifier(std::string identifier) const {
    return withAttributes([&identifier](Attributes& a) { a.accessibility.identifier = identifier; });
}

View View::accessibilityLabel(std::string label) const {
    return withAttributes([&label](Attributes& a) { a.accessibility.label = label; });
}

View View::accessibilityValue(std::string value) const {
    return withAttributes([&value](Attributes& a) { a.accessibility.value = value; });
}

View View::accessibilityHint(std::string hint) const {
    return withAttributes([&hint](Attributes& a) { a.accessibility.hint = hint; });
}

View View::accessibilityHidden(bool hidden) const {
    return withAttributes([hidden](Attributes& a) { a.accessibility.hidden = hidden; });
}

View View::accessibilityHeader() const {
    return withAttributes([](Attributes& a) { a.accessibility.isHeader = true; });
}

View View::accessibilitySelected(bool selected) const {
    return withAttributes([selected](Attributes& a) { a.accessibility.isSelected = selected; });
}

// Appends, so a view can offer several actions. Moving out of the captured parameters relies on
// withAttributes running the edit no more than once.
View View::accessibilityAction(std::string name, std::function<void()> perform) const {
    return withAttributes([&name, &perform](Attributes& a) {
        a.accessibility.actions.push_back({std::move(name), std::move(perform)});
    });
}

View View::accessibilityContainer() const {
    return accessibilityElement(AccessibilityChildren::contain);
}

View View::accessibilityElement(AccessibilityChildren children) const {
    return withAttributes([children](Attributes& a) { a.accessibility.children = children; });
}

// One slot: a second onTap replaces the first, unlike onKeyPress and onAppear, which collect their
// handlers.
View View::onTap(std::function<void()> action) const {
    return withAttributes([&action](Attributes& a) { a.onTap = action; });
}

View View::onHover(std::function<void(bool)> inside) const {
    return withAttributes([&inside](Attributes& a) { a.onHover = inside; });
}

View View::onKeyPress(std::function<KeyResult(const KeyPress&)> handler) const {
    return withAttributes([&handler](Attributes& a) { a.onKeyPress.push_back(handler); });
}

View View::keyboardShortcut(std::uint16_t keyCode, std::uint64_t modifiers) const {
    return withAttributes([=](Attributes& a) { a.keyboardShortcut = KeyboardShortcut{keyCode, modifiers}; });
}

View View::allowsHitTesting(bool allowed) const {
    return withAttributes([allowed](Attributes& a) { a.hitTesting = a.hitTesting && allowed; });
}

View View::contentShape(Shape shape) const {
    return withAttributes([&shape](Attributes& a) { a.contentShape = shape; });
}

View View::cursor(Cursor cursor) const {
    return withAttributes([cursor](Attributes& a) { a.cursor = cursor; });
}

View View::help(std::string text) const {
    return withAttributes([&text](Attributes& a) { a.help = text; });
}

View View::focusable(bool focusable) const {
    return withAttributes([focusable](Attributes& a) { a.focusable = focusable; });
}

// Makes the view focusable along with the binding; a later focusable(false) clears that flag but
// keeps the binding.
View View::focused(Binding<bool> focused) const {
    return withAttributes([&focused](Attributes& a) {
        a.focusable = true;
        a.focused = focused;
    });
}

View View::onAppear(std::function<void()> action) const {
    return withAttributes([&action](Attributes& a) { a.onAppear.push_back(action); });
}

View View::onDisappear(std::function<void()> action) const {
    return withAttributes([&action](Attributes& a) { a.onDisappear.push_back(action); });
}

View View::coordinateSpace(std::string name) const {
    return withAttributes([&name](Attributes& a) { a.coordinateSpace = name; });
}

// Each call adds a watcher, so one view can report its frame in several spaces.
View View::onGeometryChange(std::string space, std::function<void(const Rect&)> changed) const {
    return withAttributes([&](Attributes& a) { a.geometryWatchers.emplace_back(space, changed); });
}

void countBodyEvaluation(Node& node) {
    node.graph().countBodyEvaluation();
}

} // namespace marlet::platform::ui
