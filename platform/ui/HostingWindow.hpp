#pragma once

#include "platform/desktop/Application.hpp"
#include "platform/desktop/Window.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/ui/Animation.hpp"
#include "platform/ui/Bitmap.hpp"
#include "platform/ui/Control.hpp"
#include "platform/ui/DisplayLink.hpp"
#include "platform/ui/DrawAhead.hpp"
#include "platform/ui/FocusChain.hpp"
#include "platform/ui/PointerTracker.hpp"
#include "platform/ui/ViewGraph.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace marlet::platform::ui {

class BackingStore;

// A window or panel of the stand-in desktop with a view tree as its content. The content is laid out
// for the window's content size (the frame less the title bar of a titled window whose content stays
// below it; the whole frame otherwise), again whenever that size changes, also when the window's frame
// is set directly;
// the window can also size itself to fit. Events for the window are hit-tested to its views and
// controls; keys go through the window's own key-equivalent handling, the views' shortcuts, the first
// responder and the views around it, then the window's key-down handling. It draws through Cairo into
// a bitmap of the whole frame on request, the title bar's title and buttons over the content, again
// only where the picture changed since the last (BackingStore).
class HostingWindow final : public ControlHost, public std::enable_shared_from_this<HostingWindow> {
public:
    struct Style {
        bool opaque = true;
        Color backgroundColor = Color::windowBackground();
        bool hasShadow = true;
        bool movableByWindowBackground = false;
        bool hidesOnDeactivate = false;
        bool worksWhenModal = false;
        // Whether a click that makes the window key also reaches the declarative views (controls
        // answer for themselves).
        bool acceptsFirstMouse = false;
        // Whether a closed window keeps its views to show again. Off for a window that is kept for
        // the life of the process but shown seldom, whose views keep no state of their own: they go
        // as it closes and are made anew from its root view when it is next laid out.
        bool keepsViewsWhenClosed = true;
        // The window's title as it reads in the interface language in force, read as the window is made
        // and again at each change of that language; none: the title of the options stays.
        std::function<std::string()> title{};
    };

    static std::shared_ptr<HostingWindow> make(Window::Options options, View root, Style style);
    static std::shared_ptr<HostingWindow> make(Window::Options options, View root) {
        return make(std::move(options), std::move(root), Style{});
    }
    ~HostingWindow() override;

    Window& window() const { return *window_; }
    const std::shared_ptr<Window>& sharedWindow() const { return window_; }
    const Style& style() const { return style_; }
    Style& style() { return style_; }
    ViewGraph& graph() { return *graph_; }

    void setRootView(View root);
    // The window's own colour scheme; none: the system's.
    void setAppearance(std::optional<ColorScheme> scheme);
    std::optional<ColorScheme> appearance() const { return appearance_; }
    void setLayoutDirection(LayoutDirection direction);

    Size contentSize() const { return window_->contentRectForFrameRect(window_->frame()).size; }
    // Keeps the frame's origin (its bottom-left corner), as the platform does.
    void setContentSize(Size size);
    // The size the content chooses when offered `width` (none: its ideal width) and no height.
    Size fittingSize(std::optional<double> width = std::nullopt);
    void sizeToFit(std::optional<double> width = std::nullopt);
    // While on, the content size follows the fitting size after every update.
    void setSizesToFit(bool on, std::optional<double> width = std::nullopt);
    // Moves and resizes the window over time on the display link.
    void animateFrame(Rect to, Animation animation);
    // The same, fading the window's alpha to `alpha` along, and calling `completion` once it ends.
    void animateFrame(Rect to, Animation animation, std::optional<double> alpha,
                      std::function<void()> completion);
    // Runs a pending rebuild and layout now.
    void layoutIfNeeded();

    // A panel's own key handling, each answering whether it took the key: before the views' key
    // equivalents, and after the first responder and the views around it.
    std::function<bool(const KeyPress&)> keyEquivalentHandler{};
    std::function<bool(const KeyPress&)> keyDownHandler{};
    // Escape that nobody took.
    std::function<void()> cancelOperationHandler{};
    // After the views were given the interface language anew: what the window's owner makes again
    // in it.
    std::function<void()> interfaceLanguageHandler{};
    // The corner of the frame that stays where it is when the window is sized to its content anew.
    enum class FixedCorner { bottomLeft, bottomRight };
    // From now on, at each change of the interface language, the window takes the size its content
    // chooses offered `width` (none: its ideal width), `corner` kept: a panel sized to its texts
    // fits them in the new language.
    void fitsContentInEveryLanguage(std::optional<double> width, FixedCorner corner);
    // A tracking area over the whole content: the pointer's moves and drags while the window is key
    // (window coordinates), and its leaving the window.
    std::function<void(Point)> mouseMovedHandler{};
    std::function<void()> mouseExitedHandler{};
    // The window's cursor rectangles, asked again when they are invalidated; the first holding a
    // point is the cursor in force there.
    std::function<std::vector<CursorRect>()> cursorRectsProvider{};
    void invalidateCursorRects();
    void discardCursorRects();
    std::optional<Cursor> cursorAt(Point windowPoint) const;

    FocusChain& focus() { return focus_; }
    PointerTracker& pointer() { return pointer_; }

    long runModal();
    void stopModal(long response = Application::stopResponse);

    // Rendering and inspection.
    Bitmap render(double scale = 1);
    // The views the window may show next, drawn ahead at idle after each frame while it shows its
    // picture (DrawAhead): as its own root view is, in its environment. While a window shows a view
    // that offers the choice of the application's appearance (DrawAhead::OffersAppearanceChoice), as
    // read when it draws ahead, every window without an appearance of its own that shows its picture
    // also draws its root view ahead in the other colour scheme, after these.
    void setDrawAhead(DrawAhead::Views views);
    // Whether the window shows its picture with a view that offers the choice of the appearance.
    bool offersAppearanceChoice() const { return offersAppearance_ && showsPicture(); }
    // What it may show next has changed: once quiet, it draws ahead anew from its last frame.
    void drawAheadAgain();
    // Hidden, it draws its own views ahead at idle as its first frame at `scale` would draw them, and
    // faults the drawing memory in (DrawAhead::drawHidden), so that it shows sooner: until it shows
    // its picture or `letGoOfDrawnAhead`, it holds the drawing caches as a window showing its picture
    // does. Nothing while it is on screen.
    void drawAheadHidden(double scale);
    // Lets go of what it drew ahead hidden, as a close lets go of a picture: its views too unless it
    // keeps them. Nothing once it shows its picture.
    void letGoOfDrawnAhead();
    // Whether it holds what it drew ahead hidden, not shown since.
    bool holdsDrawnAhead() const { return heldAhead_; }
    bool writePng(const std::string& path, double scale = 1);
    std::string dump();
    Node* find(std::string_view identifier);
    // Performs the named accessibility action of the element with this identifier, as an assistive
    // technology would; false when there is no such element or action.
    bool performAccessibilityAction(std::string_view identifier, std::string_view name);
    Node* findText(std::string_view text);
    // Where a point of the window lies on screen, in event coordinates (top-left origin).
    Point screenPoint(Point windowPoint) const;
    Point windowPoint(Point screenPoint) const;
    bool needsDisplay() const { return needsDisplay_; }
    const BackingStore& backing() const { return *backing_; }

    // The hosting's side.
    void handle(const Event& event);
    void pointerLeft();
    void systemAppearanceChanged();
    void interfaceLanguageChanged();
    // The workspace's accessibility display options changed (reduce motion).
    void displayOptionsChanged();

    // ControlHost.
    bool makeFirstResponder(Control* control) override;
    Control* firstResponder() const override;
    bool isKeyWindow() const override { return window_->isKey(); }
    bool fullKeyboardAccess() const override;
    Rect screenRect(const Rect& windowRect) const override;
    void controlNeedsDisplay() override { needsDisplay_ = true; }
    std::shared_ptr<Window> desktopWindow() const override { return window_; }

    HostingWindow(Window::Options options, Style style); // use make()

private:
    Environment environment() const;
    // Lays the content out again for the window's size.
    void resized();
    void updated();
    void forget(Node& node);
    void closed();
    // What a closed window keeps no more: its picture, and its views unless it keeps them.
    void letGoOfViewsAndPicture();
    // What a window out of sight keeps no more, closed or ordered out alike, and what it drew ahead
    // hidden.
    void letGoOfPicture();
    // Whether the window is on screen with a picture drawn since it was last closed or ordered out.
    bool showsPicture() const;
    // The thread's drawing caches let go once no window shows a picture: after a window closes, is
    // ordered out or goes with its window out of sight.
    static void releaseCachesUnlessShown();
    // The views made anew from the root view, after a close let them go.
    void restoreViews();
    // Draws ahead, once quiet, from the frame it drew at `scale`.
    void drawAheadFrom(double scale);
    // What draws ahead for it, made on first use.
    DrawAhead& drawAhead();
    double titleBarHeight() const;
    // Whether a view of its tree offers the choice of the appearance (DrawAhead::OffersAppearanceChoice).
    bool showsAppearanceChoice();
    // What it draws ahead: its own views, then itself in the other scheme while the appearance may
    // change.
    std::vector<View> viewsAhead();

    std::shared_ptr<Window> window_;
    Style style_;
    struct Fit {
        std::optional<double> width;
        FixedCorner corner;
    };
    std::optional<Fit> languageFit_;
    std::optional<ColorScheme> appearance_;
    LayoutDirection direction_ = LayoutDirection::leftToRight;
    std::unique_ptr<ViewGraph> graph_;
    View root_;
    bool viewsGone_ = false; // let go by a close, not yet made anew
    std::unique_ptr<BackingStore> backing_;
    std::unique_ptr<DrawAhead> drawAhead_;
    DrawAhead::Views aheadViews_;
    bool offersAppearance_ = false; // as read when it last drew ahead
    bool heldAhead_ = false;        // drawn ahead hidden, not shown since
    double drawnScale_ = 1;         // of its last frame
    FocusChain focus_;
    PointerTracker pointer_;
    bool sizesToFit_ = false;
    std::optional<double> fitWidth_;
    bool needsDisplay_ = true;
    bool showsPicture_ = false; // drawn since it was last closed or ordered out
    std::vector<CursorRect> cursorRects_;
    DisplayLink::Token frameAnimation_ = 0;
    std::weak_ptr<int> displayLinkAlive_;
    std::weak_ptr<int> hostingAlive_;
    NotificationCenter::Token resized_;
    NotificationCenter::Token closing_;
    NotificationCenter::Token hiding_;
};

} // namespace marlet::platform::ui
