/*
 * Ties a desktop window to a view graph and keeps the two in step. A changed frame size lays the
 * graph out; an updated graph marks the window for redraw and may resize it in turn. render(),
 * dump(), find() and handle() first call layoutIfNeeded(), so they work on a current tree,
 * including views dropped on closing. showsPicture_, heldAhead_ and viewsGone_ record what the
 * window holds, and decide when the shared drawing caches may go. Hosts come from make(), since
 * the constructor leaves the graph unset.
 */
#include "platform/ui/HostingWindow.hpp"

#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/Windows.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/ui/Dump.hpp"
#include "platform/ui/Hosted.hpp"
#include "platform/ui/Hosting.hpp"
#include "platform/ui/ImageRenderer.hpp"
#include "platform/ui/Inspection.hpp"
#include "platform/ui/Interpolation.hpp"
#include "platform/ui/Preferences.hpp"
#include "platform/ui/TextLayout.hpp"
#include "platform/ui/TitleBarButtons.hpp"
#include "platform/ui/TreeDrawing.hpp"
#include "platform/ui/render/BackingStore.hpp"
#include "platform/ui/render/Canvas.hpp"
#include "platform/ui/render/DrawingCaches.hpp"
#include "platform/ui/render/DrawingMemory.hpp"
#include "platform/ui/render/KeptLayer.hpp"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <utility>

namespace marlet::platform::ui {

namespace {

// Room for the buttons at either end, so that the title stays centred.
constexpr double titleInset = 76;

// A title bar the content stays below: the window's background shows through it, the title centred
// in it and its separator, unless it has none, along its lower edge.
void drawTitleBar(Canvas& canvas, const WindowChrome& chrome, const std::string& title, Size bar) {
    if (!title.empty()) {
        // The inset is taken off both ends: a bar 400 wide leaves the title 400 - 2 * 76 = 248
        // points, and a longer one is cut in its middle. A title measuring 100 then starts at x =
        // 150.
        const auto layout = TextLayout::shared({StyledRun{.text = title}},
                                               {.font = Font::system(13, FontWeight::semibold),
                                                .lineLimit = 1,
                                                .truncation = TruncationMode::middle},
                                               bar.width - 2 * titleInset, std::nullopt);
        const Size size = layout->size();
        const Point origin{(bar.width - size.width) / 2, (bar.height - size.height) / 2};
        canvas.drawText(*layout, origin, Color::label(), {origin, size});
    }
    if (chrome.titleBar().separator != TitlebarSeparatorStyle::none && !chrome.titleBar().transparent) {
        Path line;
        line.addRect({{0, bar.height - 1}, {bar.width, 1}});
        canvas.fill(line, Color::separator(), {{0, bar.height - 1}, {bar.width, 1}});
    }
}

} // namespace

HostingWindow::HostingWindow(Window::Options options, Style style)
    : window_(Desktop::current().windows().create(std::move(options))), style_(std::move(style)),
      backing_(std::make_unique<BackingStore>()), focus_(*this), pointer_(*this) {
    if (style_.title) {
        window_->setTitle(style_.title());
    }
}

// The graph starts with an empty view so that the control host and the callbacks are in place
// before the real root is set; controls read the host as they are attached. The callbacks hold a
// raw pointer because the window owns the graph, and a shared one would keep the window alive for
// good.
std::shared_ptr<HostingWindow> HostingWindow::make(Window::Options options, View root, Style style) {
    auto host = std::make_shared<HostingWindow>(std::move(options), std::move(style));
    host->graph_ = std::make_unique<ViewGraph>(View(), host->environment());
    host->graph_->setControlHost(host.get());
    host->graph_->setOnUpdate([raw = host.get()] { raw->updated(); });
    host->graph_->setOnNodeRemoved([raw = host.get()](Node& node) { raw->forget(node); });
    host->root_ = root;
    host->graph_->setRoot(std::move(root));
    Hosting::current().add(host);
    host->hostingAlive_ = Hosting::current().lifetime();
    host->graph_->layout(ProposedSize::of(host->contentSize()));
    // The window's frame may be set from anywhere; the content follows its size whoever set it.
    host->resized_ = NotificationCenter::defaultCenter().observe(
        std::string(Windows::didResize), [raw = host.get()](const Notification&) { raw->resized(); },
        host->window_.get());
    // On the next turn: after whoever else hears of the close has had the views.
    host->closing_ = NotificationCenter::defaultCenter().observe(
        std::string(Windows::willClose), [raw = host.get()](const Notification&) { raw->closed(); },
        host->window_.get(), &DispatchQueue::main());
    // Ordered out (hidden, miniaturised, its application hidden), it shows its picture no more and
    // keeps no more of it than a closed window; on the next turn, so that a window shown again at once
    // keeps what it drew. A close is `closed`'s.
    host->hiding_ = NotificationCenter::defaultCenter().observe(
        std::string(Windows::didChangeOcclusionState),
        [raw = host.get()](const Notification&) {
            if (raw->showsPicture_ && !raw->window_->isVisible()) {
                raw->letGoOfPicture();
            }
        },
        host->window_.get(), &DispatchQueue::main());
    return host;
}

HostingWindow::~HostingWindow() {
    // The observers go first, since their closures hold a raw pointer to this window.
    resized_.reset();
    closing_.reset();
    hiding_.reset();
    // The display link may have been taken down before this window, so its lifetime is checked
    // before current() is asked for it. The hosting is treated the same way below.
    if (frameAnimation_ && displayLinkAlive_.lock()) {
        DisplayLink::current().remove(frameAnimation_);
    }
    const bool hosting = hostingAlive_.lock() != nullptr;
    if (hosting) {
        Hosting::current().remove(*this);
    }
    // Taken down by hand while focus_ and pointer_ still exist, because nodes that leave the tree
    // are reported to both through forget().
    graph_.reset();
    // A panel ordered out and let go in the same turn hears of its ordering out no more.
    if (hosting && (showsPicture_ || heldAhead_) && !window_->isVisible()) {
        releaseCachesUnlessShown();
    }
}

// A closed window keeps nothing of what it showed, and its views go too unless it keeps them.
void HostingWindow::closed() {
    if (window_->isVisible()) {
        return; // shown again meanwhile
    }
    letGoOfViewsAndPicture();
}

void HostingWindow::letGoOfViewsAndPicture() {
    // root_ keeps the view description, so restoreViews() can build the tree again. The flag is
    // set after setRoot(): an update that reached restoreViews() with the flag already set would
    // put the views straight back.
    if (!style_.keepsViewsWhenClosed && !viewsGone_) {
        graph_->setRoot(View());
        viewsGone_ = true;
    }
    letGoOfPicture();
}

// Its views kept while away, its picture and what its views' layers hold go (the layers to the cache),
// and once no window shows a picture the thread's drawing caches let go as well. Shown again, it draws
// anew.
void HostingWindow::letGoOfPicture() {
    // This flag and showsPicture_ are cleared before the caches are considered at the end, as a
    // window that still claimed either could keep them alive by itself.
    heldAhead_ = false;
    if (drawAhead_) {
        drawAhead_->stop();
    }
    graph_->dropKeptAway();
    graph_->forEach([](Node& node) { node.keptLayer.reset(); });
    backing_ = std::make_unique<BackingStore>();
    showsPicture_ = false;
    releaseCachesUnlessShown();
}

bool HostingWindow::showsPicture() const {
    return showsPicture_ && window_->isVisible();
}

// A hidden window drawn ahead counts as a user of the caches just as a visible one does, or its
// prepared drawing would be lost when another window closes. With no hosts left the test holds and
// the caches go.
void HostingWindow::releaseCachesUnlessShown() {
    const auto hosts = Hosting::current().hosts();
    if (std::none_of(hosts.begin(), hosts.end(),
                     [](const auto& host) { return host->showsPicture() || host->heldAhead_; })) {
        DrawingCaches::release();
    }
}

Environment HostingWindow::environment() const {
    Environment environment;
    // The window's own choice comes first, then the application's, then the system's: with no
    // choice here, a dark application on a light system gives dark.
    environment.colorScheme = appearance_.value_or(Hosting::current().effectiveColorScheme());
    environment.layoutDirection = direction_;
    environment.reduceMotion = Desktop::current().workspace().accessibilityDisplayShouldReduceMotion();
    environment.interfaceLanguage = Hosting::current().interfaceLanguage();
    return environment;
}

void HostingWindow::setRootView(View root) {
    root_ = root;
    // While the views are gone the new root is just remembered; restoreViews() builds it when the
    // window is next needed.
    if (!viewsGone_) {
        graph_->setRoot(std::move(root));
    }
}

void HostingWindow::restoreViews() {
    if (viewsGone_) {
        // Cleared before the root is set, so that an update which comes back here through
        // fittingSize() does not restore a second time.
        viewsGone_ = false;
        graph_->setRoot(root_);
    }
}

void HostingWindow::setAppearance(std::optional<ColorScheme> scheme) {
    appearance_ = scheme;
    graph_->setEnvironment(environment());
}

void HostingWindow::setLayoutDirection(LayoutDirection direction) {
    direction_ = direction;
    graph_->setEnvironment(environment());
}

void HostingWindow::systemAppearanceChanged() {
    if (!appearance_) {
        graph_->setEnvironment(environment());
    }
}

void HostingWindow::fitsContentInEveryLanguage(std::optional<double> width, FixedCorner corner) {
    languageFit_ = Fit{width, corner};
}

void HostingWindow::interfaceLanguageChanged() {
    if (style_.title) {
        window_->setTitle(style_.title());
    }
    // The new language must reach the views before they are measured below, or the window would be
    // fitted to the old texts.
    graph_->setEnvironment(environment());
    if (languageFit_) {
        const Rect frame = window_->frame();
        const Size fitted = window_->frameRectForContentRect({{0, 0}, fittingSize(languageFit_->width)}).size;
        // With the bottom right corner fixed, a frame from x = 100 that is 400 wide ends at 500;
        // fitted to 460 it starts at 40. The y origin is the lower edge, so the height changes at
        // the top.
        const double x =
            languageFit_->corner == FixedCorner::bottomRight ? frame.maxX() - fitted.width : frame.origin.x;
        window_->setFrame({{x, frame.origin.y}, fitted});
    }
    // Called last, so the handler finds the window with its new title, texts and size.
    if (interfaceLanguageHandler) {
        interfaceLanguageHandler();
    }
}

void HostingWindow::displayOptionsChanged() {
    graph_->setEnvironment(environment());
}

void HostingWindow::setContentSize(Size size) {
    // An equal size brings no resize to react to, so the layout and the redraw mark are done
    // directly. Otherwise the didResize observer does both after setFrame().
    if (size == contentSize()) {
        resized();
        return;
    }
    window_->setFrame(window_->frameRectForContentRect({window_->frame().origin, size}));
}

void HostingWindow::resized() {
    restoreViews();
    graph_->layout(ProposedSize::of(contentSize()));
    needsDisplay_ = true;
}

// The height is left open, and the width too when none is given, so the views answer with the size
// they would like.
Size HostingWindow::fittingSize(std::optional<double> width) {
    restoreViews();
    return graph_->sizeThatFits({width, std::nullopt});
}

void HostingWindow::sizeToFit(std::optional<double> width) {
    setContentSize(fittingSize(width));
}

void HostingWindow::setSizesToFit(bool on, std::optional<double> width) {
    sizesToFit_ = on;
    fitWidth_ = width;
    if (on) {
        sizeToFit(width);
    }
}

void HostingWindow::animateFrame(Rect to, Animation animation) {
    animateFrame(to, animation, std::nullopt, nullptr);
}

void HostingWindow::animateFrame(Rect to, Animation animation, std::optional<double> alpha,
                                 std::function<void()> completion) {
    // A new animation replaces the one under way, whose completion is then not called from here.
    // The new one starts from the frame and alpha the window has at this moment, so it does not
    // jump.
    if (frameAnimation_ && displayLinkAlive_.lock()) {
        DisplayLink::current().remove(frameAnimation_);
    }
    Rect from = window_->frame();
    double fromAlpha = window_->alphaValue();
    double start = Clock::active().uptime();
    displayLinkAlive_ = DisplayLink::current().lifetime();
    frameAnimation_ = DisplayLink::current().add([this, from, to, fromAlpha, alpha, start, animation,
                                                  completion = std::move(completion)](double time) {
        double elapsed = time - start;
        double progress = animation.progress(elapsed);
        window_->setFrame(lerp(from, to, progress));
        if (alpha) {
            // From alpha 1 to 0, a progress of 0.25 gives 0.75.
            window_->setAlphaValue(fromAlpha + (*alpha - fromAlpha) * progress);
        }
        if (animation.isFinished(elapsed)) {
            // Removing the entry ends this closure's captures.
            std::function<void()> done = completion;
            // The entry is forgotten before the completion runs, so a completion that starts
            // another animation has its own entry kept. The completion was copied out first
            // because removal may destroy this closure.
            DisplayLink::current().remove(std::exchange(frameAnimation_, 0));
            if (done) {
                done();
            }
        }
    });
}

void HostingWindow::layoutIfNeeded() {
    restoreViews();
    if (graph_->needsUpdate()) {
        graph_->update();
    }
}

void HostingWindow::updated() {
    needsDisplay_ = true;
    // Runs before the fitting below, which may set the frame and so lead to another layout.
    focus_.syncBindings();
    if (sizesToFit_) {
        Size fitting = fittingSize(fitWidth_);
        // The comparison ends the cycle: setting the frame lays the views out again, and once
        // content and window agree nothing more is set.
        if (fitting != contentSize()) {
            window_->setFrame(window_->frameRectForContentRect({window_->frame().origin, fitting}));
        }
    }
}

void HostingWindow::forget(Node& node) {
    focus_.forget(node);
    pointer_.forget(node);
}

long HostingWindow::runModal() {
    return Desktop::current().application().runModal(window_);
}

void HostingWindow::stopModal(long response) {
    Desktop::current().application().stopModal(response);
}

Bitmap HostingWindow::render(double scale) {
    DrawingMemory::keep();
    // Has to precede the reading of frame, title bar and background, as an update can resize a
    // window that sizes to its content.
    layoutIfNeeded();
    const Environment& e = graph_->environment();
    Rgba background = e.resolve(style_.backgroundColor);
    // A see-through window with a fully clear background passes no fill at all; one with any alpha
    // above 0 passes its colour.
    const std::optional<Rgba> fill =
        style_.opaque || background.a > 0 ? std::optional(background) : std::nullopt;
    Control* control = focus_.responderControl();
    // Just the key window shows a focus ring, even if a control in another window is first
    // responder there.
    std::optional<Path> ring = control && isKeyWindow() ? control->focusRingPath() : std::nullopt;
    const Size frameSize = window_->frame().size;
    const double titleBar = titleBarHeight();
    const WindowChrome chrome = window_->chrome();
    const std::string title = chrome.titleBar().titleHidden ? "" : window_->title();
    Bitmap bitmap = backing_->draw(frameSize, scale, [&](Canvas& canvas) {
        canvas.save();
        // Views count from the content's top-left corner, the bitmap from the frame's: under a bar
        // 28 high, a view at y = 10 is drawn at 38. The ring shares this shift and is stroked
        // after the tree to lie above it; the title bar and buttons follow once it is undone.
        canvas.concat(Transform::translation(0, titleBar));
        drawTree(*graph_->root(), canvas, fill);
        canvas.setEnvironment(e);
        if (ring) {
            canvas.stroke(*ring, Color::accent().opacity(0.5), StrokeStyle{.lineWidth = 3}, control->frame());
        }
        canvas.restore();
        if (titleBar > 0) {
            drawTitleBar(canvas, chrome, title, {frameSize.width, titleBar});
        }
        TitleBarButtons::draw(canvas, chrome, frameSize);
    });
    needsDisplay_ = false;
    // From here the picture itself keeps the caches in use, so heldAhead_ is no longer needed. The
    // scale is kept for drawAheadAgain(), which has no caller to ask for it.
    showsPicture_ = true;
    heldAhead_ = false;
    drawnScale_ = scale;
    // A window without views of its own to prepare still draws ahead when some window offers the
    // appearance choice, since its other colour scheme may be wanted next.
    if (drawAhead_ || Hosting::current().appearanceMayChange()) {
        drawAheadFrom(scale);
    }
    return bitmap;
}

void HostingWindow::setDrawAhead(DrawAhead::Views views) {
    // Making the object now is enough for render() to start drawing ahead after its next drawing.
    aheadViews_ = std::move(views);
    (void)drawAhead();
}

DrawAhead& HostingWindow::drawAhead() {
    if (!drawAhead_) {
        drawAhead_ = std::make_unique<DrawAhead>([this] { return viewsAhead(); });
    }
    return *drawAhead_;
}

double HostingWindow::titleBarHeight() const {
    return window_->frame().size.height - contentSize().height;
}

void HostingWindow::drawAheadAgain() {
    if (showsPicture()) {
        drawAheadFrom(drawnScale_);
    }
}

void HostingWindow::drawAheadHidden(double scale) {
    // A visible window is drawn by render(), which prepares what may follow as well.
    if (window_->isVisible()) {
        return;
    }
    layoutIfNeeded();
    // Set before drawing, so another window that lets go of its picture meanwhile does not release
    // the caches being filled.
    heldAhead_ = true;
    drawAhead().drawHidden(*graph_, graph_->environment(), contentSize(), scale, {0, titleBarHeight()});
}

void HostingWindow::letGoOfDrawnAhead() {
    // Does nothing unless the window was drawn ahead and is still hidden; render() clears the
    // mark, so a window shown since keeps its views.
    if (!heldAhead_ || window_->isVisible()) {
        return;
    }
    letGoOfViewsAndPicture();
}

void HostingWindow::drawAheadFrom(double scale) {
    drawAhead().drew(graph_->environment(), contentSize(), scale, {0, titleBarHeight()});
}

std::vector<View> HostingWindow::viewsAhead() {
    std::vector<View> views = aheadViews_ ? aheadViews_() : std::vector<View>{};
    // exchange stores the new answer and returns the old one. Other windows are asked to draw
    // ahead again when the choice newly appears, not each time this runs while it stays.
    const bool offered = std::exchange(offersAppearance_, aheadViews_ && showsAppearanceChoice());
    if (offersAppearance_ && !offered) {
        for (const auto& host : Hosting::current().hosts()) {
            if (host.get() != this) {
                host->drawAheadAgain();
            }
        }
    }
    // A window with its own appearance would not follow the switch, and one whose views are gone
    // has nothing to prepare.
    if (!appearance_ && !viewsGone_ && Hosting::current().appearanceMayChange()) {
        const ColorScheme other =
            graph_->environment().colorScheme == ColorScheme::dark ? ColorScheme::light : ColorScheme::dark;
        views.push_back(root_.colorScheme(other));
    }
    return views;
}

bool HostingWindow::showsAppearanceChoice() {
    const auto reader = detail::preferenceReader<DrawAhead::OffersAppearanceChoice>(nullptr);
    // The cast relies on this preference reducing to a bool. Without a root the answer is false.
    return graph_->root() && *std::static_pointer_cast<bool>(reducePreference(*graph_->root(), reader));
}

bool HostingWindow::writePng(const std::string& path, double scale) {
    return render(scale).writePng(path);
}

std::string HostingWindow::dump() {
    layoutIfNeeded();
    return dumpTree(*graph_->root());
}

// The node belongs to the graph and a later update may remove it, so the pointer is for use at
// once. Null means no such identifier.
Node* HostingWindow::find(std::string_view identifier) {
    layoutIfNeeded();
    return findByIdentifier(*graph_->root(), identifier);
}

bool HostingWindow::performAccessibilityAction(std::string_view identifier, std::string_view name) {
    const Node* node = find(identifier);
    if (!node) {
        return false;
    }
    for (const AccessibilityAction& action : node->attributes().accessibility.actions) {
        // An action of that name without a closure is passed over, so a later one may still
        // answer. After the first that runs the loop is left, as the action may have changed the
        // tree.
        if (action.name == name && action.perform) {
            action.perform();
            return true;
        }
    }
    return false;
}

Node* HostingWindow::findText(std::string_view text) {
    layoutIfNeeded();
    return findByText(*graph_->root(), text);
}

Point HostingWindow::screenPoint(Point p) const {
    const Rect content = window_->contentRectForFrameRect(window_->frame());
    // The desktop's y grows upwards, so the content's top edge is maxY; flipped() turns that
    // corner into coordinates growing downwards like the views' own. With the corner at (100,
    // 200), view point (10, 5) becomes (110, 205), and windowPoint() takes it back.
    Point topLeft = Desktop::current().screens().flipped({content.minX(), content.maxY()});
    return {topLeft.x + p.x, topLeft.y + p.y};
}

Point HostingWindow::windowPoint(Point p) const {
    Point topLeft = screenPoint({0, 0});
    return {p.x - topLeft.x, p.y - topLeft.y};
}

Rect HostingWindow::screenRect(const Rect& windowRect) const {
    return {screenPoint(windowRect.origin), windowRect.size};
}

bool HostingWindow::fullKeyboardAccess() const {
    return Hosting::current().fullKeyboardAccess();
}

bool HostingWindow::makeFirstResponder(Control* control) {
    if (!control) {
        return focus_.makeFirstResponder(nullptr);
    }
    // Focus works on nodes, so the node hosting the control is looked up first. A control that is
    // not in this window's tree gives false and leaves the focus alone.
    auto found = findAll(*graph_->root(), [control](const Node& n) { return hostedControl(n) == control; });
    return !found.empty() && focus_.makeFirstResponder(found.front());
}

Control* HostingWindow::firstResponder() const {
    return focus_.responderControl();
}

void HostingWindow::pointerLeft() {
    pointer_.left();
    if (mouseExitedHandler) {
        mouseExitedHandler();
    }
}

void HostingWindow::invalidateCursorRects() {
    // Without a provider the list is emptied, so areas from an earlier provider do not linger.
    cursorRects_ = cursorRectsProvider ? cursorRectsProvider() : std::vector<CursorRect>{};
}

void HostingWindow::discardCursorRects() {
    cursorRects_.clear();
}

std::optional<Cursor> HostingWindow::cursorAt(Point windowPoint) const {
    // Where areas overlap, the earlier one in the provider's order wins.
    for (const auto& area : cursorRects_) {
        if (area.rect.contains(windowPoint)) {
            return area.cursor;
        }
    }
    return std::nullopt;
}

void HostingWindow::handle(const Event& event) {
    layoutIfNeeded();
    // Filled in for key events too, which ignore it. The kind starts as down and the other mouse
    // cases correct it; a click count of 0 is raised to 1, while 2 stays 2.
    MouseEvent mouse{
        MouseEvent::Kind::down, windowPoint(event.location),
        static_cast<MouseButton>(event.field(EventField::mouseEventButtonNumber)),
        static_cast<int>(std::max<std::int64_t>(event.field(EventField::mouseEventClickState), 1)),
        event.flags};
    switch (event.type) {
    case EventType::leftMouseDown:
    case EventType::rightMouseDown:
    case EventType::otherMouseDown:
        pointer_.mouseDown(mouse);
        break;
    case EventType::leftMouseDragged:
    case EventType::rightMouseDragged:
    case EventType::otherMouseDragged:
        mouse.kind = MouseEvent::Kind::dragged;
        pointer_.mouseDragged(mouse);
        // Drags reach this handler as well as plain moves, so it can follow the pointer while a
        // button is held, though just in the key window.
        if (mouseMovedHandler && window_->isKey()) {
            mouseMovedHandler(mouse.location);
        }
        break;
    case EventType::leftMouseUp:
    case EventType::rightMouseUp:
    case EventType::otherMouseUp:
        mouse.kind = MouseEvent::Kind::up;
        pointer_.mouseUp(mouse);
        break;
    case EventType::mouseMoved:
        mouse.kind = MouseEvent::Kind::moved;
        pointer_.mouseMoved(mouse);
        if (mouseMovedHandler && window_->isKey()) {
            mouseMovedHandler(mouse.location);
        }
        break;
    case EventType::scrollWheel:
        mouse.kind = MouseEvent::Kind::scroll;
        // The sign is turned round: a wheel delta of 3 arrives as -3.
        mouse.scrollDelta = -static_cast<double>(event.field(EventField::scrollWheelEventDeltaAxis1));
        pointer_.scroll(mouse);
        break;
    case EventType::keyDown:
        // Key-downs go through the focus helper even when no control is first responder; key-ups
        // and modifier changes go to the responder alone and are dropped without one.
        focus_.keyDown(KeyPress::from(event));
        break;
    case EventType::keyUp:
        if (Control* responder = firstResponder()) {
            responder->keyUp(KeyPress::from(event));
        }
        break;
    case EventType::flagsChanged:
        if (Control* responder = firstResponder()) {
            responder->flagsChanged(KeyPress::from(event));
        }
        break;
    default:
        break;
    }
}

} // namespace marlet::platform::ui
