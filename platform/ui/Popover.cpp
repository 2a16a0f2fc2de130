/*
 * Shows a view in a panel beside an anchor and closes it again, either directly through Popover or
 * driven by a boolean binding through PopoverBlueprint. show builds the window, places it and
 * watches for the loss of key state; that notice, the dismiss action, the destructor and the
 * blueprint all end in close. The blueprint records the wanted state in children and acts on it in
 * didLayout, where it opens, refreshes or closes the popover. The popover's own callbacks hold it
 * weakly, so they do not keep it alive.
 */
#include "platform/ui/Popover.hpp"

#include "platform/desktop/Desktop.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/ui/Node.hpp"
#include "platform/ui/Shape.hpp"

namespace marlet::platform::ui {

Popover::Popover(Rect anchor, Options options) : anchor_(anchor), options_(std::move(options)) {}

std::shared_ptr<Popover> Popover::show(View content, Rect anchor, Options options) {
    // Must be owned by a shared_ptr before wrapped runs, because wrapped takes weak_from_this. The
    // caller has to keep the returned pointer: when the last one goes, the destructor closes the
    // popover.
    auto popover = std::make_shared<Popover>(anchor, std::move(options));
    HostingWindow::Style style{.opaque = false, .backgroundColor = Color::clear(), .hasShadow = true};
    popover->host_ = HostingWindow::make({.title = "Popover",
                                          .identifier = "popover",
                                          .panel = true,
                                          .canBecomeKey = true,
                                          .canBecomeMain = false,
                                          .level = WindowLevel::popUpMenu},
                                         popover->wrapped(std::move(content)), style);
    popover->host_->setAppearance(popover->options_.appearance);
    popover->host_->setSizesToFit(true);
    // Reads the host's content size, so it comes after the content, appearance and fitting are
    // set.
    popover->place();
    // Set before the window is shown, since close does nothing while this is false.
    popover->shown_ = true;
    popover->host_->window().makeKeyAndOrderFront();
    std::weak_ptr<Popover> weak = popover;
    popover->resignToken_ = NotificationCenter::defaultCenter().observe(
        std::string(Windows::didResignKey),
        [weak](const Notification&) {
            if (auto self = weak.lock()) {
                self->close();
            }
        },
        &popover->host_->window(), &DispatchQueue::main());
    return popover;
}

Rect Popover::anchor(const HostingWindow& host, const Node& node) {
    return host.screenRect(node.frame());
}

Rect Popover::anchor(const StatusItem& item) {
    Rect frame = item.buttonFrame();
    Point topLeft = Desktop::current().screens().flipped({frame.minX(), frame.maxY()});
    return {topLeft, frame.size};
}

// Closing here still runs onClose if the popover was shown. The weak pointers no longer lock at
// this stage, so a dismiss from the content does nothing.
Popover::~Popover() {
    close();
}

// Adds the card and the dismiss action. setContent goes through it as well, so replaced content
// keeps both. A strong capture would form a cycle, as the popover owns the host that holds this
// view.
View Popover::wrapped(View content) {
    std::weak_ptr<Popover> weak = weak_from_this();
    auto dismiss = std::make_shared<const std::function<void()>>([weak] {
        if (auto self = weak.lock()) {
            self->close();
        }
    });
    return content.background(Shape::roundedRectangle(10).fill(Color::windowBackground()))
        .environment([dismiss](Environment& e) { e.dismissAction = dismiss; });
}

void Popover::setContent(View content) {
    if (host_) {
        host_->setRootView(wrapped(std::move(content)));
    }
}

// Beside the anchor on the popover's edge, centred on it, in frame coordinates (bottom-left origin).
void Popover::place() {
    Size size = host_->contentSize();
    Point topLeft;
    switch (options_.edge) {
    case PopoverEdge::bottom:
        // Centring may start left of the anchor: for an anchor at x 100, 40 wide, and content 200
        // wide, x is 100 + (40 - 200) / 2 = 20.
        topLeft = {anchor_.minX() + (anchor_.size.width - size.width) / 2, anchor_.maxY()};
        break;
    case PopoverEdge::top:
        topLeft = {anchor_.minX() + (anchor_.size.width - size.width) / 2, anchor_.minY() - size.height};
        break;
    case PopoverEdge::leading:
        topLeft = {anchor_.minX() - size.width, anchor_.minY() + (anchor_.size.height - size.height) / 2};
        break;
    case PopoverEdge::trailing:
        topLeft = {anchor_.maxX(), anchor_.minY() + (anchor_.size.height - size.height) / 2};
        break;
    }
    // The window frame starts at its bottom-left corner, so the bottom edge, y plus height in
    // top-left coordinates, is what gets flipped.
    Point bottomLeft = Desktop::current().screens().flipped({topLeft.x, topLeft.y + size.height});
    host_->window().setFrame({bottomLeft, size});
}

void Popover::close() {
    if (!shown_) {
        return;
    }
    // Cleared first, so a call to close from a disappear handler or from onClose returns at once.
    shown_ = false;
    // Stops the observer before the window goes, so ordering it out does not call back into close.
    resignToken_.reset();
    host_->window().orderOut();
    host_->window().close();
    // Its views go away with it: their disappear handlers run now.
    host_->setRootView(View());
    host_->graph().update();
    // Moved out and run last, with no member touched afterwards, so the handler may release the
    // last reference to this popover.
    if (auto onClose = std::move(options_.onClose)) {
        onClose();
    }
}

namespace {

// Per-node state that owns the popover. When the node goes away the destructor closes it, which
// also sets the binding false through onClose.
struct Presented final : NodeData {
    bool wanted = false;
    std::shared_ptr<Popover> popover;
    ~Presented() override {
        if (popover) {
            popover->close();
        }
    }
    bool keptWhileAway() const override { return false; }
};

// A view that presents a popover beside itself while its binding is true; closing the popover sets
// the binding false.
class PopoverBlueprint final : public BlueprintOf<PopoverBlueprint> {
public:
    PopoverBlueprint(Binding<bool> presented, std::function<View()> content, PopoverEdge edge, View anchor)
        : presented_(std::move(presented)), content_(std::move(content)), edge_(edge),
          anchor_(std::move(anchor)) {}

    std::string_view kind() const override { return "popover-anchor"; }
    std::unique_ptr<NodeData> makeData() const override { return std::make_unique<Presented>(); }
    BlueprintList children(Node& node, const Transaction&) const override {
        // Only noted here; the popover needs the node's frame, which is settled by the time
        // didLayout runs.
        node.data<Presented>().wanted = presented_.get();
        return {anchor_.blueprint()};
    }
    void didLayout(Node& node) const override {
        auto& state = node.data<Presented>();
        ControlHost* host = node.graph().controlHost();
        // A popover that closed by itself is dropped first; otherwise a binding that is true again
        // would refresh the closed one instead of opening a new one.
        if (state.popover && !state.popover->isShown()) {
            state.popover.reset();
        }
        if (!state.wanted || !host) {
            if (state.popover) {
                // Emptying the state before the call means handlers run by close find no popover
                // there, while the temporary keeps it alive until close returns.
                std::exchange(state.popover, nullptr)->close();
            }
            return;
        }
        // An open popover gets fresh content on each layout but keeps the anchor it was shown
        // with.
        if (state.popover) {
            state.popover->setContent(content_());
            return;
        }
        Popover::Options options;
        options.edge = edge_;
        options.appearance = node.environment().colorScheme;
        // Holds its own copy of the binding, because it can run while the node is being destroyed.
        // The check avoids a second write when the binding turning false is what closed the
        // popover.
        options.onClose = [presented = presented_] {
            if (presented.get()) {
                presented.set(false);
            }
        };
        state.popover = Popover::show(content_(), host->screenRect(node.frame()), std::move(options));
    }

private:
    Binding<bool> presented_;
    std::function<View()> content_;
    PopoverEdge edge_;
    View anchor_;
};

} // namespace

View View::popover(Binding<bool> isPresented, std::function<View()> content, PopoverEdge edge) const {
    return View(std::make_shared<PopoverBlueprint>(std::move(isPresented), std::move(content), edge, *this));
}

} // namespace marlet::platform::ui
