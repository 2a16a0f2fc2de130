#pragma once

#include "platform/ui/Geometry.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace marlet::platform::ui {

// A box of device pixels, from its top-left corner to its bottom-right one (not yet whole pixels).
struct DeviceBox {
    double x0 = 0;
    double y0 = 0;
    double x1 = 0;
    double y1 = 0;

    // Larger than any surface: what an operation without bounds of its own may cover.
    static DeviceBox everywhere() { return {-1e9, -1e9, 1e9, 1e9}; }
    bool isEmpty() const { return x1 <= x0 || y1 <= y0; }
    DeviceBox intersected(const DeviceBox& other) const;
    DeviceBox united(const DeviceBox& other) const;
    DeviceBox grown(double by) const { return {x0 - by, y0 - by, x1 + by, y1 + by}; }
    // Moved by (dx, dy) device pixels.
    DeviceBox moved(double dx, double dy) const { return {x0 + dx, y0 + dy, x1 + dx, y1 + dy}; }
    bool operator==(const DeviceBox&) const = default;
};

// What a drawing puts on the screen, as plain values with points in device pixels from its own
// origin: one look drawn at two places records the same. Images are recorded by their surface, kept
// alive with the record so that no other image takes its address. Each item (an operation, or a
// shadowed or blurred group whole) holds the pixels it can touch and its scope (the clips and groups
// around it), so that two records compare item by item.
class DrawingRecord {
public:
    struct Item {
        std::size_t begin = 0;
        std::size_t end = 0;
        std::size_t scope = 0; // none: 0
        DeviceBox bounds;      // within the clips around it
        std::uint64_t hash = 0;
        // Drawn alike only when drawn whole: Cairo strokes an outline cut by a clip's edge otherwise
        // than the whole one, even along the rows it keeps.
        bool drawnWhole = false;
        // The items directly inside it (a run of the record's children), and a hash of all else it
        // holds, each of them a mark in its place.
        std::size_t firstChild = 0;
        std::size_t childCount = 0;
        std::uint64_t frame = 0;
    };

    DrawingRecord();
    ~DrawingRecord();
    DrawingRecord(DrawingRecord&& other) noexcept;
    DrawingRecord& operator=(DrawingRecord&& other) noexcept;
    DrawingRecord(const DrawingRecord&) = delete;
    DrawingRecord& operator=(const DrawingRecord&) = delete;

    void add(std::uint64_t value);
    void add(double value);
    // A point of `cr`'s user space, where it falls on the device.
    void addPoint(cairo_t* cr, Point point);
    // A point of a path, as the canvas gives it to the rasteriser (onDeviceGrid).
    void addPathPoint(cairo_t* cr, Point point);
    // How `cr` turns and stretches user space (what lengths given in it come to on the device).
    void addLinearPart(cairo_t* cr);
    void addSurface(cairo_surface_t* surface);

    // The values added between the two calls are one item that can touch `bounds`. Items inside an
    // item (the parts of a shadowed group) are part of it, and so are the scopes opened there. A
    // change inside the item moves its pixels up to `reach` device pixels from where it lies (a
    // shadow's or a blur's spread).
    void beginItem(double reach = 0);
    void endItem(const DeviceBox& bounds, bool drawnWhole = false);
    // The values added since `begin` (a position, `size()`) are a clip of what follows to `clip`,
    // until the `restore` matching the `save` before it.
    void clip(std::size_t begin, const DeviceBox& clip);
    void save();
    void restore();
    // The values added since `begin` open a group composited alone within `bounds` (at an opacity,
    // through a mask); its opening and its end are items of their own, both of its values, and the
    // group a scope of what lies between them: which group each item lies in is its own. Inside an
    // item, the group is an item inside it, from its opening to its end.
    void beginGroup(std::size_t begin, const DeviceBox& bounds);
    void endGroup();

    // The images it recorded, which it keeps alive.
    const std::vector<cairo_surface_t*>& surfaces() const { return surfaces_; }
    std::size_t size() const { return values_.size(); }
    bool empty() const { return values_.empty(); }
    const std::vector<Item>& items() const { return items_; }
    // Whether item `i` of this record draws what item `j` of `other` draws.
    bool sameItem(std::size_t i, const DrawingRecord& other, std::size_t j) const;
    // When items `i` of this record and `j` of `other` differ only in the items inside them (the rest
    // alike, in the same scope), gives `changed` the bounds of each inside item that differs, in both
    // records, looking into those that differ alike only inside in turn, and answers true: only
    // there can their pixels differ. Answers false, giving nothing, otherwise.
    bool differsInside(std::size_t i, const DrawingRecord& other, std::size_t j,
                       const std::function<void(const DeviceBox&)>& changed) const;
    bool operator==(const DrawingRecord& other) const { return values_ == other.values_; }
    // Of all the values: equal records hash alike.
    std::uint64_t hash() const { return hashOf(0, values_.size(), 0); }
    // Whether the first `count` values are the same in both.
    bool sameStart(const DrawingRecord& other, std::size_t count) const;
    // A copy whose first `count` values, which no item or clip holds, are `start` instead: the same
    // drawing told apart by what stands before it (the rows of a tile of it).
    DrawingRecord withStart(std::span<const std::uint64_t> start, std::size_t count) const;

private:
    struct Scope {
        std::size_t parent = 0;
        std::size_t begin = 0;
        std::size_t end = 0;
        std::uint64_t hash = 0;
    };
    struct State {
        std::size_t scope = 0;
        DeviceBox clip = DeviceBox::everywhere();
    };
    struct OpenGroup {
        std::size_t begin = 0;
        std::size_t end = 0;
        DeviceBox bounds;
    };

    // An item inside an item (a shadowed group's operations, a group inside it), with the device
    // pixels it can touch: its own, grown by how far the shadows and blurs around it reach; and, as
    // an item's, the items directly inside it and the hash of all else it holds.
    struct Part {
        std::size_t begin = 0;
        std::size_t end = 0;
        DeviceBox bounds;
        std::size_t firstChild = 0;
        std::size_t childCount = 0;
        std::uint64_t frame = 0;
    };
    // An item being recorded: where its values begin, how far the items around it and it reach, and
    // where the items inside it so far begin among the open items' children (`openChildren_`).
    struct OpenItem {
        std::size_t begin = 0;
        double reach = 0;
        std::size_t firstOpenChild = 0;
        std::optional<DeviceBox> group; // a group composited alone inside an item, and its bounds
    };

    // The item from `begin` to `end`, unless the clips leave nothing of it; the items inside it are the
    // parts from `firstPart` on, of which `childCount` from `firstChild` (in `children_`) lie directly
    // inside it. Answers whether it is kept.
    bool addItem(std::size_t begin, std::size_t end, const DeviceBox& bounds, bool drawnWhole,
                 std::size_t firstPart, std::size_t firstChild, std::size_t childCount);
    // As hashOf, over the values from `begin` to `end` outside the `count` parts from `firstChild`
    // on, each part counted as one mark.
    std::uint64_t frameHash(std::size_t begin, std::size_t end, std::size_t firstChild, std::size_t count,
                            std::uint64_t seed) const;
    // Whether the values from `begin` to `end` outside the `count` parts from `firstChild` on are
    // those of `other` outside its parts from `otherFirstChild` on, part for part in place.
    bool sameFrame(std::size_t begin, std::size_t end, std::size_t firstChild, std::size_t count,
                   const DrawingRecord& other, std::size_t otherBegin, std::size_t otherEnd,
                   std::size_t otherFirstChild) const;
    void differentParts(std::size_t p, const DrawingRecord& other, std::size_t q,
                        const std::function<void(const DeviceBox&)>& changed) const;
    void openScope(std::size_t begin, const DeviceBox& clip);
    std::uint64_t hashOf(std::size_t begin, std::size_t end, std::uint64_t seed) const;
    bool sameValues(std::size_t begin, std::size_t end, const DrawingRecord& other, std::size_t otherBegin,
                    std::size_t otherEnd) const;
    bool sameScope(std::size_t scope, const DrawingRecord& other, std::size_t otherScope) const;

    std::vector<std::uint64_t> values_;
    std::vector<cairo_surface_t*> surfaces_;
    std::vector<Item> items_;
    std::vector<Scope> scopes_; // the first stands for none
    std::vector<State> states_;
    std::vector<OpenGroup> groups_;
    std::vector<Part> parts_;
    std::vector<std::size_t> children_; // the parts inside each item or part, as runs
    std::vector<OpenItem> open_;
    std::vector<std::size_t> openChildren_; // the parts inside the open items, the innermost's last
    std::size_t itemStart_ = 0;
    std::size_t itemFirstPart_ = 0;
    std::size_t itemFirstChild_ = 0;
    int itemDepth_ = 0;
};

} // namespace marlet::platform::ui
