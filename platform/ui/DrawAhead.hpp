#pragma once

#include "platform/ui/Environment.hpp"
#include "platform/ui/Geometry.hpp"
#include "platform/ui/View.hpp"
#include "platform/ui/ViewGraph.hpp"

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace marlet::platform {
class Timer;
}

namespace marlet::platform::ui {

// What a window may show next (another page, another tab), drawn ahead at idle while it shows its
// picture: each view in a tree of its own whose handlers do not run, laid out and drawn as the window
// would draw it, onto a target that keeps no pixels, so that what its views keep (their layers, the
// pictures kept at size, the shaded glows) waits in the thread's drawing caches, within their budgets,
// for the view that shows it. Idle is a spell of `quiet` seconds after the window's last frame; then a
// view at a time is built, laid out and drawn, each step a block of the main loop; its layout and its
// drawing stop as soon as other work waits there, before the next view they come to, inside a layer
// too (which then keeps nothing of it), to go on after that work, what was measured and drawn whole
// before found kept. It stops when the window stops
// showing its picture, and draws nothing before a frame.
class DrawAhead {
public:
    // Handed up by a view that offers the choice of the application's appearance: while a window shows
    // it, every window draws itself ahead in the other colour scheme too (HostingWindow), so that the
    // change finds their layers drawn.
    struct OffersAppearanceChoice {
        using Value = bool;
        static bool defaultValue() { return false; }
        static void reduce(bool& all, bool next) { all = all || next; }
    };

    using Views = std::function<std::vector<View>()>;
    static constexpr double quiet = 0.25;

    explicit DrawAhead(Views views);
    ~DrawAhead();
    DrawAhead(const DrawAhead&) = delete;
    DrawAhead& operator=(const DrawAhead&) = delete;

    // The window drew a frame of `size` points at `scale`, its views at `origin` in the environment
    // given: once it is quiet, the views it may show next (asked then) are drawn as that frame's are.
    void drew(const Environment& environment, Size size, double scale, Point origin);
    // The window, hidden, has its own tree `graph`, laid out for `size`, drawn ahead as its first frame
    // at `scale` would draw it, its views at `origin`: once quiet, a step at a time as the views it may
    // show next are, so that its views hold their layers for that frame; then the drawing memory is
    // faulted in as after a frame. The graph is the window's, alive until the next frame or `stop`.
    void drawHidden(ViewGraph& graph, const Environment& environment, Size size, double scale, Point origin);
    // Nothing more is drawn ahead until the next frame.
    void stop();
    // How many views were drawn ahead whole since it was made.
    std::size_t drawn() const { return drawn_; }

private:
    struct Frame {
        Environment environment;
        Size size;
        double scale = 1;
        Point origin;
    };

    // The view under way: its tree, and whether it is laid out whole.
    struct Next {
        Next(const View& view, const Environment& environment)
            : graph(view, environment, ViewGraph::Use::drawnAhead) {}
        ViewGraph graph;
        bool laidOut = false;
    };

    void schedule(double delay);
    // Takes the next view a step on: its tree built, laid out or drawn; on with the next step as another
    // block, or later when it stopped.
    void step();

    Views views_;
    Frame frame_;
    ViewGraph* hidden_ = nullptr; // a hidden window's own tree, to be drawn ahead
    std::vector<View> pending_;
    std::unique_ptr<Next> next_;
    bool asked_ = false;
    std::shared_ptr<Timer> timer_;
    std::size_t drawn_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

} // namespace marlet::platform::ui
