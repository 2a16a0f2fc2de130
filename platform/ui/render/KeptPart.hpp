#pragma once

#include "platform/ui/render/Damage.hpp"
#include "platform/ui/render/DrawingRecord.hpp"
#include "platform/ui/render/DrawnOver.hpp"

#include <cstddef>
#include <deque>
#include <memory>
#include <optional>

typedef struct _cairo_surface cairo_surface_t;

namespace marlet::platform::ui {

struct KeptPixels;

// What a view's kept layer holds of its drawing from one frame to the next, the drawing whole or one
// tile of it: the pixels drawn last, and the layers it gave way from that went to the cache then
// (LayerCache), the latest last. What it holds goes to the cache with it. A layer it alone holds it draws
// into in part in its own images, keeping what the drawing wrote over (DrawnOver): the drawing before
// comes back from there, as a toggle goes back, without a copy of the layer made at each change.
class KeptPart {
public:
    KeptPart() = default;
    ~KeptPart();
    KeptPart(const KeptPart&) = delete;
    KeptPart& operator=(const KeptPart&) = delete;

    // A layer to draw into in part, and the record of what it holds.
    class RedrawFrom {
    public:
        std::shared_ptr<KeptPixels> layer;
        const DrawingRecord* drawn;

        // The layer holds what `now` records from here on.
        void draws(DrawingRecord now);
        // Readies `image`, one of the layer's, for `rows` of it to be written over: a copy no one else
        // holds, or, drawn into in place, itself with the rows kept as they were.
        void writes(cairo_surface_t*& image, const Damage& rows) const;

    private:
        friend class KeptPart;
        RedrawFrom(std::shared_ptr<KeptPixels> layer, const DrawingRecord* drawn, KeptPart* owner,
                   KeptPart* inPlace, KeptPart* givenWayFrom = nullptr)
            : layer(std::move(layer)), drawn(drawn), owner_(owner), inPlace_(inPlace),
              givenWayFrom_(givenWayFrom) {}
        KeptPart* owner_; // the part the drawing is for
        KeptPart* inPlace_;
        // Drawn into a copy of the kept layer, which the part then holds as the drawing before.
        KeptPart* givenWayFrom_;

    public:
        // The layer that left the cache (`leaving`), taken from here; none when it is the kept one or a
        // copy of it.
        std::shared_ptr<KeptPixels> takeLeaving();
    };
    enum class Held { kept, found, no };

    const std::shared_ptr<KeptPixels>& pixels() const { return kept_; }
    // Whether it now holds the pixels `record` draws: its own (kept), or the cache's or those it drew
    // over (found). When not, a layer it gave way from earlier that leaves the cache now, which no one
    // else holds, is put in `leaving`.
    Held holds(const DrawingRecord& record, std::shared_ptr<KeptPixels>& leaving);
    // Of `leaving` and the kept layer, one drawn with the same effect and boxes as `now` that
    // `usable` allows to be drawn into in part, the one `now` changes fewer rows of: `leaving` itself,
    // taken from it, or else the kept one, drawn into in place when it alone holds it and `now` changes
    // at most half its rows, or else one of the layers it gave way from or holds as the drawing before
    // that no view holds (a scene going round its steps), taken from the cache, the kept one becoming
    // the drawing before, or else a layer of the kept one's pixels (another view may hold it, or the
    // cache keep it for a view going round a few drawings), each of which a drawing into it copies
    // first. None when none will do.
    std::optional<RedrawFrom> toRedraw(const DrawingRecord& now, std::size_t contentBegin,
                                       std::shared_ptr<KeptPixels>& leaving,
                                       bool (*usable)(const KeptPixels&));
    // An image of `width` by `height` in `format`, clear, for a drawing anew of the layer to be made in:
    // the image of `leaving`, or of the kept layer where the part alone holds it, which then goes to
    // neither the cache nor the layers given way from, so a drawing that changes step after step in the
    // same sizes draws into the image of the step before; else one the cache gives (LayerCache::image).
    cairo_surface_t* imageToDrawAnew(std::shared_ptr<KeptPixels>& leaving, int format, int width, int height);
    // How many images it made anew, for a drawing anew or a copy to draw into, none of them spare
    // (LayerCache::image, LayerCache::copyOf).
    int imagesMade() const { return imagesMade_; }
    // Takes the pixels to hold from now on; `holds` gave the cache those held before.
    void keep(std::shared_ptr<KeptPixels> layer);
    // Gives what it holds to the cache, and holds nothing.
    void giveUp();
    // Holds nothing, giving the cache none of what was drawn since it last held a layer whole: a
    // drawing cut short leaves pixels that are not what their record draws. A layer the cache keeps
    // (found there, never drawn into) is let go to it as at giveUp.
    void discard();

private:
    // Whether the kept layer and its images are this part's alone (the cache may list it).
    bool holdsAlone() const;
    // A copy of `image` to draw into (LayerCache::copyOf), counted when made anew.
    cairo_surface_t* copyToDrawInto(cairo_surface_t* image);
    // Lets go of what the drawing before held, its whole images to the cache's spares.
    void forgetBefore();

    std::shared_ptr<KeptPixels> kept_;
    std::deque<std::weak_ptr<KeptPixels>> givenWay_;
    // The drawing before, drawn over in place, or given way from by a drawing in part into a copy of it.
    std::optional<DrawnOver> before_;
    std::shared_ptr<KeptPixels> previous_;
    bool keepsPrevious_ = false; // the layer given way from next is held as `previous_`
    int imagesMade_ = 0;
    static constexpr std::size_t mostGivenWay = 2;
};

} // namespace marlet::platform::ui
