#pragma once

#include "platform/ui/render/DrawingRecord.hpp"

#include <cstddef>
#include <deque>
#include <memory>
#include <optional>

namespace marlet::platform::ui {

struct KeptPixels;

// What a view's kept layer holds of its drawing from one frame to the next, the drawing whole or one
// tile of it: the pixels drawn last, and the layers it gave way from that went to the cache then
// (LayerCache), the latest last. What it holds goes to the cache with it.
class KeptPart {
public:
    KeptPart() = default;
    ~KeptPart();
    KeptPart(const KeptPart&) = delete;
    KeptPart& operator=(const KeptPart&) = delete;

    // A layer to draw into in part, and the record of what it holds.
    struct RedrawFrom {
        std::shared_ptr<KeptPixels> layer;
        const DrawingRecord* drawn;
    };
    enum class Held { kept, found, no };

    const std::shared_ptr<KeptPixels>& pixels() const { return kept_; }
    // Whether it now holds the pixels `record` draws: its own (kept), or the cache's (found). When not,
    // a layer it gave way from earlier that leaves the cache now, which no one else holds, is put in
    // `leaving`.
    Held holds(const DrawingRecord& record, std::shared_ptr<KeptPixels>& leaving);
    // Of `leaving` and the kept layer, one drawn with the same effect and boxes as `now` that
    // `usable` allows to be drawn into in part: `leaving` itself, taken from it, or else a layer of the
    // kept one's pixels (another view may hold it), each of which a drawing into it copies first. None
    // when neither will do.
    std::optional<RedrawFrom> toRedraw(const DrawingRecord& now, std::size_t contentBegin,
                                       std::shared_ptr<KeptPixels>& leaving,
                                       bool (*usable)(const KeptPixels&)) const;
    // Takes the pixels to hold from now on; `holds` gave the cache those held before.
    void keep(std::shared_ptr<KeptPixels> layer);
    // Gives what it holds to the cache, and holds nothing.
    void giveUp();

private:
    std::shared_ptr<KeptPixels> kept_;
    std::deque<std::weak_ptr<KeptPixels>> givenWay_;
    static constexpr std::size_t mostGivenWay = 2;
};

} // namespace marlet::platform::ui
