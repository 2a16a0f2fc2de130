#include "platform/ui/DrawAhead.hpp"

#include "platform/runtime/RunLoop.hpp"
#include "platform/ui/TreeDrawing.hpp"
#include "platform/ui/render/Canvas.hpp"
#include "platform/ui/render/DrawingMemory.hpp"

#include <cairo.h>
#include <cmath>
#include <utility>

namespace marlet::platform::ui {
namespace {

// Work waits on the main loop: an input event, a frame, another tree's update.
bool otherWorkWaits() {
    return RunLoop::main().hasReadyBlocks(RunLoopMode::defaultMode);
}

// Draws the tree laid out as a frame of `size` points at `scale` draws it, its views at `origin`, onto
// a target that records what it is given and keeps no pixels; whether all of it was drawn before other
// work came.
bool drawnAhead(ViewGraph& graph, Size size, double scale, Point origin) {
    const cairo_rectangle_t extents{0, 0, std::ceil((size.width + origin.x) * scale),
                                    std::ceil((size.height + origin.y) * scale)};
    cairo_surface_t* target = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
    cairo_t* cr = cairo_create(target);
    cairo_scale(cr, scale, scale);
    cairo_translate(cr, origin.x, origin.y);
    Canvas canvas(cr, scale);
    const bool whole = drawTreeUnlessStopped(*graph.root(), canvas, otherWorkWaits);
    cairo_destroy(cr);
    cairo_surface_destroy(target);
    return whole;
}

} // namespace

DrawAhead::DrawAhead(Views views) : views_(std::move(views)) {}

DrawAhead::~DrawAhead() {
    stop();
}

void DrawAhead::drew(const Environment& environment, Size size, double scale, Point origin) {
    frame_ = {environment, size, scale, origin};
    pending_.clear();
    next_.reset();
    hidden_ = nullptr;
    asked_ = false;
    schedule(quiet);
}

void DrawAhead::drawHidden(ViewGraph& graph, const Environment& environment, Size size, double scale,
                           Point origin) {
    frame_ = {environment, size, scale, origin};
    pending_.clear();
    next_.reset();
    hidden_ = &graph;
    asked_ = true; // what it may show next waits for its first frame
    schedule(quiet);
}

void DrawAhead::stop() {
    if (timer_) {
        timer_->invalidate();
        timer_.reset();
    }
    pending_.clear();
    next_.reset();
    hidden_ = nullptr;
    asked_ = true; // nothing to ask for until the next frame
}

void DrawAhead::schedule(double delay) {
    if (timer_) {
        timer_->invalidate();
    }
    timer_ = RunLoop::main().scheduleTimer(delay, false, [this, alive = std::weak_ptr<int>(alive_)](Timer&) {
        if (alive.lock()) {
            step();
        }
    });
}

// A view stopped part of the way keeps its tree, laid out or measured as far as it went, and is drawn
// again from the start, what it drew before found kept; a frame at 60 Hz later, once the work that
// stopped it has run. Each of its steps (the tree built, laid out, drawn) is a block of its own.
void DrawAhead::step() {
    timer_.reset();
    if (!asked_) {
        pending_ = views_();
        asked_ = true;
    }
    if (otherWorkWaits()) {
        schedule(1.0 / 60);
        return;
    }
    if (hidden_) {
        if (!drawnAhead(*hidden_, frame_.size, frame_.scale, frame_.origin)) {
            schedule(1.0 / 60);
            return;
        }
        hidden_ = nullptr;
        ++drawn_;
        // Its first frame's images, and those of the frames after it, are to take pages faulted in.
        DrawingMemory::keep();
        schedule(0);
        return;
    }
    if (pending_.empty()) {
        // Then the memory the next frame's images will take is faulted in.
        if (DrawingMemory::warmStep()) {
            schedule(0);
        }
        return;
    }
    if (!next_) {
        next_ = std::make_unique<Next>(pending_.front(), frame_.environment);
        schedule(0);
        return;
    }
    if (!next_->laidOut) {
        next_->laidOut = next_->graph.layoutUnlessStopped(ProposedSize::of(frame_.size), otherWorkWaits);
        schedule(next_->laidOut ? 0 : 1.0 / 60);
        return;
    }
    if (!drawnAhead(next_->graph, frame_.size, frame_.scale, frame_.origin)) {
        schedule(1.0 / 60);
        return;
    }
    next_.reset();
    pending_.erase(pending_.begin());
    ++drawn_;
    schedule(0);
}

} // namespace marlet::platform::ui
