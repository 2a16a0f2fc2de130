/*
 * Implements a window's state and its changes on behalf of the Windows object that owns it. The
 * owner's mutex guards the state of its windows together with the key window, main window and
 * ordering, so a change that touches several of them is made in one step. Methods that change what
 * observers may care about collect notes under that lock and post them after releasing it.
 * Showing, hiding and occlusion are worked out by the owner; the methods here add the window's own
 * rules and notes around those calls.
 */
#include "platform/desktop/Window.hpp"

#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/Windows.hpp"
#include "platform/foundation/Defaults.hpp"

#include <algorithm>
#include <cstdio>

namespace marlet::platform {

// The chrome is built from options_ and not from the parameter, which has been moved from by then.
// The window belongs to the space that is active at its creation.
Window::Window(Windows& owner, int number, Options options)
    : owner_(owner), number_(number), options_(std::move(options)), chrome_(options_.styleMask),
      space_(owner.activeSpace()) {}

// Like the other getters of strings and lists, this returns a copy made under the lock; a
// reference could change while the caller reads it.
std::string Window::title() const {
    std::lock_guard lock(owner_.mutex_);
    return options_.title;
}

void Window::setTitle(std::string title) {
    std::lock_guard lock(owner_.mutex_);
    options_.title = std::move(title);
}

std::string Window::identifier() const {
    std::lock_guard lock(owner_.mutex_);
    return options_.identifier;
}

Rect Window::frame() const {
    std::lock_guard lock(owner_.mutex_);
    return options_.frame;
}

namespace {

// The name "Main" is kept under "NSWindow Frame Main", the form of key AppKit uses in the user
// defaults.
std::string autosaveKey(const std::string& name) {
    return "NSWindow Frame " + name;
}

// "x y width height", as the platform writes it.
std::string frameText(const Rect& frame) {
    char text[128];
    // Ten significant digits without trailing zeros, for example "100 200.5 800 600". A number
    // takes at most 17 characters in this format, so the four always fit the buffer.
    std::snprintf(text, sizeof text, "%.10g %.10g %.10g %.10g", frame.origin.x, frame.origin.y,
                  frame.size.width, frame.size.height);
    return text;
}

std::optional<Rect> parsedFrame(const std::string& text) {
    Rect frame;
    char rest = 0;
    // The fifth conversion catches trailing text: "100 200 800 600 0" converts five items and is
    // refused, while trailing spaces still give four. A width or height of zero or less is refused
    // as well.
    if (std::sscanf(text.c_str(), "%lf %lf %lf %lf %c", &frame.origin.x, &frame.origin.y, &frame.size.width,
                    &frame.size.height, &rest) != 4 ||
        frame.size.width <= 0 || frame.size.height <= 0) {
        return std::nullopt;
    }
    return frame;
}

} // namespace

// Sets the frame as given, without applying the least and largest sizes, and saves it when an
// autosave name is set. Even a frame equal to the old one is written again.
void Window::setFrame(Rect frame) {
    Windows::Notes notes;
    std::string autosave;
    {
        std::lock_guard lock(owner_.mutex_);
        // Compared before the frame is overwritten. A mere move posts no resize.
        if (frame.size != options_.frame.size) {
            notes.emplace_back(Windows::didResize, this);
        }
        options_.frame = frame;
        // The name is copied so that the defaults are written without holding the lock that the
        // windows share.
        autosave = autosaveName_;
    }
    if (!autosave.empty()) {
        (void)Defaults::standard().set(autosaveKey(autosave), frameText(frame));
    }
    owner_.post(std::move(notes));
}

// Centres the window in the visible part of the main screen. For a visible frame of 1440 by 875 at
// the origin and a window of 800 by 600, the origin becomes (320, 137.5). Without a main screen
// the window stays where it is.
void Window::center() {
    const auto screen = owner_.desktop_.screens().mainScreen();
    if (!screen) {
        return;
    }
    const Rect& visible = screen->visibleFrame;
    const Size size = frame().size;
    // Going through setFrame also saves the new position under the autosave name.
    setFrame({{visible.minX() + (visible.size.width - size.width) / 2,
               visible.minY() + (visible.size.height - size.height) / 2},
              size});
}

// Sets the name and then restores the frame kept under it, if there is a readable one. Otherwise
// the current frame stays and is first written at the next setFrame. An empty name turns saving
// off.
void Window::setFrameAutosaveName(std::string name) {
    {
        std::lock_guard lock(owner_.mutex_);
        autosaveName_ = name;
    }
    if (name.empty()) {
        return;
    }
    auto kept = Defaults::standard().string(autosaveKey(name));
    if (auto frame = kept ? parsedFrame(*kept) : std::nullopt) {
        // This writes the restored frame back under the same key and posts a resize when the size
        // differs from the present one.
        setFrame(*frame);
    }
}

std::string Window::frameAutosaveName() const {
    std::lock_guard lock(owner_.mutex_);
    return autosaveName_;
}

std::uint64_t Window::styleMask() const {
    std::lock_guard lock(owner_.mutex_);
    return chrome_.styleMask();
}

// The buttons are laid out for the current frame size, so a frame read before a resize may no
// longer hold after it.
std::optional<Rect> Window::standardButtonFrame(WindowButton button) const {
    std::lock_guard lock(owner_.mutex_);
    return chrome_.buttonFrame(button, options_.frame.size);
}

bool Window::isStandardButtonHidden(WindowButton button) const {
    std::lock_guard lock(owner_.mutex_);
    return chrome_.isButtonHidden(button);
}

void Window::setStandardButtonHidden(WindowButton button, bool hidden) {
    std::lock_guard lock(owner_.mutex_);
    chrome_.setButtonHidden(button, hidden);
}

TitleBar Window::titleBar() const {
    std::lock_guard lock(owner_.mutex_);
    return chrome_.titleBar();
}

void Window::setTitleBar(TitleBar look) {
    std::lock_guard lock(owner_.mutex_);
    chrome_.setTitleBar(std::move(look));
}

WindowChrome Window::chrome() const {
    std::lock_guard lock(owner_.mutex_);
    return chrome_;
}

void Window::setChrome(WindowChrome chrome) {
    Windows::Notes notes;
    {
        std::lock_guard lock(owner_.mutex_);
        // Another bar can change the content's size inside the same frame; its content follows.
        if (chrome.contentRect(options_.frame).size != chrome_.contentRect(options_.frame).size) {
            notes.emplace_back(Windows::didResize, this);
        }
        // The comparison above has to come first, since it needs the old chrome and the new one is
        // moved from here.
        chrome_ = std::move(chrome);
    }
    owner_.post(std::move(notes));
}

Rect Window::frameRectForContentRect(Rect content) const {
    std::lock_guard lock(owner_.mutex_);
    return chrome_.frameRect(content);
}

Rect Window::contentRectForFrameRect(Rect frame) const {
    std::lock_guard lock(owner_.mutex_);
    return chrome_.contentRect(frame);
}

std::string Window::chromeDump() const {
    std::lock_guard lock(owner_.mutex_);
    return chrome_.dump(options_.frame.size);
}

// Acts as a drag of the window's edge, and is the one place here where the least and largest sizes
// limit a frame.
void Window::liveResize(Rect frame) {
    // Only a titled window without the resizable style refuses; one without a title bar can be
    // resized either way.
    if (chrome_.has(WindowStyle::titled) && !chrome_.has(WindowStyle::resizable)) {
        return;
    }
    // The edge stops at the window's least and largest sizes.
    const Size least = minSize();
    // The largest size is applied last and wins a conflict: with a least width of 400 and a
    // largest of 300 the width becomes 300. With 200 and 1000, a requested 150 becomes 200.
    frame.size.width = std::max(frame.size.width, least.width);
    frame.size.height = std::max(frame.size.height, least.height);
    if (const auto most = maxSize()) {
        frame.size.width = std::min(frame.size.width, most->width);
        frame.size.height = std::min(frame.size.height, most->height);
    }
    setFrame(frame);
    // Posted after setFrame, so observers get the resize before the end of the drag. It is posted
    // even when the size stayed the same.
    owner_.post({{Windows::didEndLiveResize, this}});
}

// Asks shouldClose first, when one is set, and leaves the window open if it answers false. Calling
// close directly skips the question.
void Window::performClose() {
    if (!shouldClose || shouldClose()) {
        close();
    }
}

int Window::level() const {
    std::lock_guard lock(owner_.mutex_);
    return options_.level;
}

void Window::setLevel(int level) {
    std::lock_guard lock(owner_.mutex_);
    options_.level = level;
}

std::uint64_t Window::collectionBehavior() const {
    std::lock_guard lock(owner_.mutex_);
    return options_.collectionBehavior;
}

void Window::setCollectionBehavior(std::uint64_t behavior) {
    Windows::Notes notes;
    {
        std::lock_guard lock(owner_.mutex_);
        options_.collectionBehavior = behavior;
        // The behaviour can change whether the window shows on the active space, so occlusion is
        // worked out again under the same lock as the change.
        owner_.updateOcclusion(notes);
    }
    owner_.post(std::move(notes));
}

// The panel options are not written by any method here after construction, so these two read them
// without the lock.
bool Window::isPanel() const {
    return options_.panel;
}
bool Window::isNonactivatingPanel() const {
    return options_.panel && options_.nonactivating;
}
bool Window::canBecomeKey() const {
    std::lock_guard lock(owner_.mutex_);
    return options_.canBecomeKey;
}

void Window::setCanBecomeKey(bool can) {
    std::lock_guard lock(owner_.mutex_);
    options_.canBecomeKey = can;
}

bool Window::becomesKeyOnlyIfNeeded() const {
    std::lock_guard lock(owner_.mutex_);
    return becomesKeyOnlyIfNeeded_;
}

void Window::setBecomesKeyOnlyIfNeeded(bool only) {
    std::lock_guard lock(owner_.mutex_);
    becomesKeyOnlyIfNeeded_ = only;
}

double Window::alphaValue() const {
    std::lock_guard lock(owner_.mutex_);
    return alpha_;
}

void Window::setAlphaValue(double alpha) {
    std::lock_guard lock(owner_.mutex_);
    alpha_ = alpha;
}

Size Window::minSize() const {
    std::lock_guard lock(owner_.mutex_);
    return minSize_;
}

// Only stores the limit. A window that is already smaller keeps its frame until the next live
// resize.
void Window::setMinSize(Size size) {
    std::lock_guard lock(owner_.mutex_);
    minSize_ = size;
}

std::optional<Size> Window::maxSize() const {
    std::lock_guard lock(owner_.mutex_);
    return maxSize_;
}

// No value means no upper limit.
void Window::setMaxSize(std::optional<Size> size) {
    std::lock_guard lock(owner_.mutex_);
    maxSize_ = size;
}
// A panel never becomes main, whatever its options say.
bool Window::canBecomeMain() const {
    return options_.canBecomeMain && !options_.panel;
}

bool Window::ignoresMouseEvents() const {
    std::lock_guard lock(owner_.mutex_);
    return options_.ignoresMouseEvents;
}

std::optional<std::vector<Rect>> Window::mouseRegion() const {
    std::lock_guard lock(owner_.mutex_);
    return mouseRegion_;
}

void Window::setMouseRegion(std::optional<std::vector<Rect>> region) {
    std::lock_guard lock(owner_.mutex_);
    mouseRegion_ = std::move(region);
}

// Tells whether a click at a point in screen coordinates belongs to this window. Neither
// visibility nor the windows in front are considered, so the caller has to take care of those.
bool Window::takesMouseAt(Point screenPoint) const {
    std::lock_guard lock(owner_.mutex_);
    if (options_.ignoresMouseEvents || !options_.frame.contains(screenPoint)) {
        return false;
    }
    // No region means that the whole frame takes the mouse, whereas an empty list means that no
    // point does.
    if (!mouseRegion_) {
        return true;
    }
    // Region rectangles are relative to the window's origin: with the frame at (100, 200), the
    // screen point (130, 250) is tested as (30, 50).
    const Point local{screenPoint.x - options_.frame.minX(), screenPoint.y - options_.frame.minY()};
    return std::ranges::any_of(*mouseRegion_, [&](const Rect& rect) { return rect.contains(local); });
}

void Window::setIgnoresMouseEvents(bool ignores) {
    std::lock_guard lock(owner_.mutex_);
    options_.ignoresMouseEvents = ignores;
}

bool Window::acceptsMouseMovedEvents() const {
    std::lock_guard lock(owner_.mutex_);
    return acceptsMouseMoved_;
}

void Window::setAcceptsMouseMovedEvents(bool accepts) {
    std::lock_guard lock(owner_.mutex_);
    acceptsMouseMoved_ = accepts;
}

void Window::addChildWindow(const std::shared_ptr<Window>& child) {
    Windows::Notes notes;
    {
        std::lock_guard lock(owner_.mutex_);
        // Removing the child before appending it keeps it from being listed twice and moves it to
        // the end. Dead entries go in the same pass, as children are held weakly and the parent
        // does not keep them alive.
        std::erase_if(children_, [&](const auto& c) { return c.expired() || c.lock() == child; });
        children_.push_back(child);
        // A child that is already showing is brought to the front without becoming key. A hidden
        // child stays hidden, and so does the child of a hidden window until it is ordered in
        // itself.
        if (visible_ && child->visible_) {
            owner_.orderFront(*child, false, notes);
        }
    }
    owner_.post(std::move(notes));
}

std::vector<std::shared_ptr<Window>> Window::childWindows() const {
    std::lock_guard lock(owner_.mutex_);
    std::vector<std::shared_ptr<Window>> children;
    for (const auto& c : children_) {
        if (auto child = c.lock()) {
            children.push_back(std::move(child));
        }
    }
    return children;
}

bool Window::isVisible() const {
    std::lock_guard lock(owner_.mutex_);
    return visible_;
}

bool Window::isMiniaturized() const {
    std::lock_guard lock(owner_.mutex_);
    return miniaturized_;
}

bool Window::isKey() const {
    std::lock_guard lock(owner_.mutex_);
    // The owner holds the key window weakly. Once that window is gone, lock() gives null, which
    // matches no window.
    return owner_.key_.lock().get() == this;
}

bool Window::isMain() const {
    std::lock_guard lock(owner_.mutex_);
    return owner_.main_.lock().get() == this;
}

bool Window::isOnActiveSpace() const {
    std::lock_guard lock(owner_.mutex_);
    // A window that joins all spaces counts as being on the active one, whichever space it was
    // created in.
    return (options_.collectionBehavior & CollectionBehavior::canJoinAllSpaces) != 0 ||
           space_ == owner_.activeSpace_;
}

bool Window::isOcclusionVisible() const {
    std::lock_guard lock(owner_.mutex_);
    return occlusionVisible_;
}

void Window::makeKeyAndOrderFront() {
    // Asked before the lock is taken. A refused window still comes to the front; it just does not
    // become key.
    const bool refused = owner_.refusesKey(*this);
    Windows::Notes notes;
    {
        std::lock_guard lock(owner_.mutex_);
        owner_.orderFront(*this, !refused, notes);
    }
    owner_.post(std::move(notes));
}

void Window::orderFront() {
    Windows::Notes notes;
    {
        std::lock_guard lock(owner_.mutex_);
        owner_.orderFront(*this, false, notes);
    }
    owner_.post(std::move(notes));
}

void Window::orderFrontRegardless() {
    // Does exactly what orderFront does, so neither call makes the window key.
    orderFront();
}

void Window::orderOut() {
    Windows::Notes notes;
    {
        std::lock_guard lock(owner_.mutex_);
        owner_.orderOut(*this, notes);
    }
    owner_.post(std::move(notes));
}

void Window::close() {
    Windows::Notes notes;
    {
        std::lock_guard lock(owner_.mutex_);
        if (closed_) {
            return;
        }
        // Added first, so observers hear that the window will close before any note that orderOut
        // adds.
        notes.emplace_back(Windows::willClose, this);
        owner_.orderOut(*this, notes);
        // Only a window released on closing is marked closed and taken off the owner's list, which
        // makes later calls return early. Another window is merely ordered out: it can be shown
        // again, and closing it again posts the note again.
        if (options_.releasedWhenClosed) {
            closed_ = true;
            std::erase_if(owner_.order_, [this](const auto& w) { return w.get() == this; });
        }
    }
    owner_.post(std::move(notes));
}

void Window::miniaturize() {
    Windows::Notes notes;
    {
        std::lock_guard lock(owner_.mutex_);
        // A hidden window cannot be miniaturized, and a second call posts nothing.
        if (miniaturized_ || !visible_) {
            return;
        }
        owner_.orderOut(*this, notes);
        miniaturized_ = true;
        // Follows the notes from orderOut, so observers learn of the miniaturizing last.
        notes.emplace_back(Windows::didMiniaturize, this);
    }
    owner_.post(std::move(notes));
}

void Window::deminiaturize() {
    Windows::Notes notes;
    {
        std::lock_guard lock(owner_.mutex_);
        if (!miniaturized_) {
            return;
        }
        miniaturized_ = false;
        notes.emplace_back(Windows::didDeminiaturize, this);
        // Bringing the window back also asks for it to become key. The note above comes before
        // those that this call adds.
        owner_.orderFront(*this, true, notes);
    }
    owner_.post(std::move(notes));
}

} // namespace marlet::platform
