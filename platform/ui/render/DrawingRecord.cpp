/*
 * Recording appends every operation to one flat run of 64-bit values, and items, scopes and parts
 * are index ranges over that run. Outside an item, clips and groups open scopes, each chained to
 * its parent; inside one, everything stays part of the item, and nested items become parts listed
 * through `children_`. Each `beginItem`, `beginGroup` and `save` therefore needs its closing call
 * at the same nesting. Comparing two records tests hashes first and the values themselves after,
 * so a hash collision cannot make different drawings pass as equal.
 */
#include "platform/ui/render/DrawingRecord.hpp"

#include "platform/ui/render/DevicePixels.hpp"

#include <algorithm>
#include <bit>
#include <cairo.h>
#include <cstring>
#include <utility>

namespace marlet::platform::ui {

// Boxes that do not meet give crossed corners, which `isEmpty` reports: x from 0 to 10 with x from
// 20 to 30 gives x0 = 20, x1 = 10.
DeviceBox DeviceBox::intersected(const DeviceBox& other) const {
    return {std::max(x0, other.x0), std::max(y0, other.y0), std::min(x1, other.x1), std::min(y1, other.y1)};
}

// An empty box adds nothing, wherever its corners lie; without these tests a default box would
// stretch the result to the origin.
DeviceBox DeviceBox::united(const DeviceBox& other) const {
    if (isEmpty()) {
        return other;
    }
    if (other.isEmpty()) {
        return *this;
    }
    return {std::min(x0, other.x0), std::min(y0, other.y0), std::max(x1, other.x1), std::max(y1, other.y1)};
}

// Scope 0 stands for no scope and the first state for no clip, so `states_.back()` and the scope
// it names exist from the start.
DrawingRecord::DrawingRecord() : scopes_(1), states_(1) {}

DrawingRecord::~DrawingRecord() {
    for (cairo_surface_t* surface : surfaces_) {
        cairo_surface_destroy(surface);
    }
}

// The record moved from gets back its first scope and state and an item depth of 0, so it can
// record again. Its surfaces are emptied, so that each reference is dropped once.
DrawingRecord::DrawingRecord(DrawingRecord&& other) noexcept
    : values_(std::move(other.values_)), surfaces_(std::exchange(other.surfaces_, {})),
      items_(std::move(other.items_)), scopes_(std::exchange(other.scopes_, std::vector<Scope>(1))),
      states_(std::exchange(other.states_, std::vector<State>(1))), groups_(std::move(other.groups_)),
      parts_(std::move(other.parts_)), children_(std::move(other.children_)), open_(std::move(other.open_)),
      openChildren_(std::move(other.openChildren_)), itemStart_(other.itemStart_),
      itemFirstPart_(other.itemFirstPart_), itemFirstChild_(other.itemFirstChild_),
      itemDepth_(std::exchange(other.itemDepth_, 0)) {}

// The surfaces this record held pass to `other`, whose destructor drops their references.
DrawingRecord& DrawingRecord::operator=(DrawingRecord&& other) noexcept {
    std::swap(values_, other.values_);
    std::swap(surfaces_, other.surfaces_);
    std::swap(items_, other.items_);
    std::swap(scopes_, other.scopes_);
    std::swap(states_, other.states_);
    std::swap(groups_, other.groups_);
    std::swap(parts_, other.parts_);
    std::swap(children_, other.children_);
    std::swap(open_, other.open_);
    std::swap(openChildren_, other.openChildren_);
    std::swap(itemStart_, other.itemStart_);
    std::swap(itemFirstPart_, other.itemFirstPart_);
    std::swap(itemFirstChild_, other.itemFirstChild_);
    std::swap(itemDepth_, other.itemDepth_);
    return *this;
}

void DrawingRecord::add(std::uint64_t value) {
    values_.push_back(value);
}

// By its bits, so that equal records draw equal pixels (0.1 + 0.2 is not 0.3 to the rasteriser).
void DrawingRecord::add(double value) {
    // Compared as bits, 0.0 and -0.0 are different values, and a NaN equals the same NaN.
    values_.push_back(std::bit_cast<std::uint64_t>(value));
}

void DrawingRecord::addPoint(cairo_t* cr, Point point) {
    double x = point.x, y = point.y;
    cairo_user_to_device(cr, &x, &y);
    add(x);
    add(y);
}

void DrawingRecord::addPathPoint(cairo_t* cr, Point point) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    Point on = onDeviceGrid(m, point);
    add(on.x);
    add(on.y);
}

// The matrix's translation is left out, since lengths do not depend on it.
void DrawingRecord::addLinearPart(cairo_t* cr) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    add(m.xx);
    add(m.yx);
    add(m.xy);
    add(m.yy);
}

void DrawingRecord::addSurface(cairo_surface_t* surface) {
    surfaces_.push_back(cairo_surface_reference(surface));
    add(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(surface)));
}

void DrawingRecord::beginItem(double reach) {
    // Only the outermost item notes where the values, parts and children stood, so that `endItem`
    // can roll the last two back.
    if (itemDepth_++ == 0) {
        itemStart_ = values_.size();
        itemFirstPart_ = parts_.size();
        itemFirstChild_ = children_.size();
        open_.clear();
        openChildren_.clear();
    }
    // Reaches add up going inwards: an item of reach 3 inside one of reach 8 holds 11, as a change
    // in it passes through both spreads.
    open_.push_back({values_.size(), (open_.empty() ? 0 : open_.back().reach) + reach, openChildren_.size(),
                     std::nullopt});
}

// An item the clips leave nothing of draws nothing: it is not kept. An item inside another is a part.
void DrawingRecord::endItem(const DeviceBox& bounds, bool drawnWhole) {
    const OpenItem item = open_.back();
    open_.pop_back();
    // The items directly inside are the tail of `openChildren_`, as those deeper were taken off
    // when their own parents ended. Copied over in one go, they form an unbroken run of
    // `children_`.
    const std::size_t firstChild = children_.size();
    const std::size_t childCount = openChildren_.size() - item.firstOpenChild;
    children_.insert(children_.end(),
                     openChildren_.begin() + static_cast<std::ptrdiff_t>(item.firstOpenChild),
                     openChildren_.end());
    openChildren_.resize(item.firstOpenChild);
    if (--itemDepth_ == 0) {
        // For an item not kept, the parts and children go but its values stay, so they still count
        // in `hash()` and `==`.
        if (!addItem(itemStart_, values_.size(), bounds, drawnWhole, itemFirstPart_, firstChild,
                     childCount)) {
            parts_.resize(itemFirstPart_);
            children_.resize(itemFirstChild_);
        }
        return;
    }
    // Only a part that holds parts is compared by its frame.
    parts_.push_back({item.begin, values_.size(), bounds.grown(open_.back().reach), firstChild, childCount,
                      childCount > 0 ? frameHash(item.begin, values_.size(), firstChild, childCount, 0) : 0});
    openChildren_.push_back(parts_.size() - 1);
}

bool DrawingRecord::addItem(std::size_t begin, std::size_t end, const DeviceBox& bounds, bool drawnWhole,
                            std::size_t firstPart, std::size_t firstChild, std::size_t childCount) {
    const State& state = states_.back();
    DeviceBox shown = bounds.intersected(state.clip);
    if (shown.isEmpty()) {
        return false;
    }
    // The parts were given their bounds without regard to the clips, so they are cut here to what
    // shows of the whole item.
    for (std::size_t k = firstPart; k < parts_.size(); ++k) {
        parts_[k].bounds = parts_[k].bounds.intersected(shown);
    }
    // Seeding with the scope's hash tells apart equal values drawn under different clips.
    const std::uint64_t seed = scopes_[state.scope].hash;
    items_.push_back({begin, end, state.scope, shown, hashOf(begin, end, seed), drawnWhole, firstChild,
                      childCount, childCount > 0 ? frameHash(begin, end, firstChild, childCount, seed) : 0});
    return true;
}

// The new scope's hash starts from its parent's, so it covers the whole chain. Scopes stay in
// `scopes_` after a restore, since items refer to them by index.
void DrawingRecord::openScope(std::size_t begin, const DeviceBox& clip) {
    State& state = states_.back();
    scopes_.push_back(
        {state.scope, begin, values_.size(), hashOf(begin, values_.size(), scopes_[state.scope].hash)});
    state.scope = scopes_.size() - 1;
    state.clip = state.clip.intersected(clip);
}

void DrawingRecord::clip(std::size_t begin, const DeviceBox& clip) {
    // Inside an item the clip's values are already the item's own, so no scope is needed.
    if (itemDepth_ == 0) {
        openScope(begin, clip);
    }
}

void DrawingRecord::save() {
    if (itemDepth_ == 0) {
        states_.push_back(states_.back());
    }
}

void DrawingRecord::restore() {
    // The first state is never popped, so a restore without a save changes nothing.
    if (itemDepth_ == 0 && states_.size() > 1) {
        states_.pop_back();
    }
}

void DrawingRecord::beginGroup(std::size_t begin, const DeviceBox& bounds) {
    // The group's opening values are already recorded, so its item starts at `begin` and not at
    // the current end, as `beginItem` would have it. It adds no reach to that of the items around
    // it.
    if (itemDepth_ > 0) {
        ++itemDepth_;
        open_.push_back({begin, open_.back().reach, openChildren_.size(), bounds});
        return;
    }
    (void)addItem(begin, values_.size(), bounds, false, parts_.size(), children_.size(), 0);
    groups_.push_back({begin, values_.size(), bounds});
    // The opening item is added before the scope opens, so it lies outside the group. The saved
    // state is what `endGroup` restores.
    save();
    openScope(begin, bounds);
}

void DrawingRecord::endGroup() {
    if (itemDepth_ > 0) {
        // Only an innermost open item that is a group is ended; a plain one is left to its own
        // `endItem`.
        if (open_.back().group) {
            endItem(*open_.back().group);
        }
        return;
    }
    if (groups_.empty()) {
        return;
    }
    // Restoring first puts the closing item in the scope around the group, as the opening one is.
    restore();
    const OpenGroup group = groups_.back();
    groups_.pop_back();
    (void)addItem(group.begin, group.end, group.bounds, false, parts_.size(), children_.size(), 0);
}

// FNV-1a over the values' bytes, from the scope's hash.
std::uint64_t DrawingRecord::hashOf(std::size_t begin, std::size_t end, std::uint64_t seed) const {
    std::uint64_t hash = seed ^ 0xcbf29ce484222325ull;
    for (std::size_t i = begin; i < end; ++i) {
        hash = (hash ^ values_[i]) * 0x100000001b3ull;
        // A multiplication carries differences only towards higher bits; the shift brings them
        // back down.
        hash ^= hash >> 29;
    }
    return hash;
}

// For values 0 to 9 with one part at 3 to 5, it mixes values 0 to 2, the mark, then 6 to 9, so a
// change within the part leaves the hash as it is. The children must be in recording order and not
// overlap, which the order items end in gives.
std::uint64_t DrawingRecord::frameHash(std::size_t begin, std::size_t end, std::size_t firstChild,
                                       std::size_t count, std::uint64_t seed) const {
    constexpr std::uint64_t partMark = 0x9E3779B97F4A7C15ull;
    std::uint64_t hash = seed ^ 0xcbf29ce484222325ull;
    auto mix = [&hash](std::uint64_t value) {
        hash = (hash ^ value) * 0x100000001b3ull;
        hash ^= hash >> 29;
    };
    std::size_t at = begin;
    for (std::size_t k = firstChild; k < firstChild + count; ++k) {
        const Part& part = parts_[children_[k]];
        for (; at < part.begin; ++at) {
            mix(values_[at]);
        }
        mix(partMark);
        at = part.end;
    }
    for (; at < end; ++at) {
        mix(values_[at]);
    }
    return hash;
}

bool DrawingRecord::sameValues(std::size_t begin, std::size_t end, const DrawingRecord& other,
                               std::size_t otherBegin, std::size_t otherEnd) const {
    // The lengths are compared first, since `memcmp` reads the same number of bytes from both.
    return end - begin == otherEnd - otherBegin &&
           std::memcmp(values_.data() + begin, other.values_.data() + otherBegin,
                       (end - begin) * sizeof(std::uint64_t)) == 0;
}

// A `count` past the end of either record answers false.
bool DrawingRecord::sameStart(const DrawingRecord& other, std::size_t count) const {
    return count <= values_.size() && count <= other.values_.size() && sameValues(0, count, other, 0, count);
}

// Needs `count` to be at most `size()`. The stored hashes are copied as they are, because they
// cover values and not positions. Open states, groups and items are not carried over.
DrawingRecord DrawingRecord::withStart(std::span<const std::uint64_t> start, std::size_t count) const {
    DrawingRecord copy;
    copy.values_.reserve(start.size() + values_.size() - count);
    copy.values_.assign(start.begin(), start.end());
    copy.values_.insert(copy.values_.end(), values_.begin() + static_cast<std::ptrdiff_t>(count),
                        values_.end());
    for (cairo_surface_t* surface : surfaces_) {
        copy.surfaces_.push_back(cairo_surface_reference(surface));
    }
    // Every position past the start moves with the values.
    const auto moved = [&](std::size_t at) { return at - count + start.size(); };
    copy.items_ = items_;
    for (Item& item : copy.items_) {
        item.begin = moved(item.begin);
        item.end = moved(item.end);
    }
    copy.scopes_ = scopes_;
    // Starts at 1: scope 0 holds no values, and its position 0 must not be moved.
    for (std::size_t i = 1; i < copy.scopes_.size(); ++i) {
        copy.scopes_[i].begin = moved(copy.scopes_[i].begin);
        copy.scopes_[i].end = moved(copy.scopes_[i].end);
    }
    copy.parts_ = parts_;
    for (Part& part : copy.parts_) {
        part.begin = moved(part.begin);
        part.end = moved(part.end);
    }
    copy.children_ = children_;
    return copy;
}

bool DrawingRecord::sameScope(std::size_t scope, const DrawingRecord& other, std::size_t otherScope) const {
    while (scope != 0 && otherScope != 0) {
        const Scope& a = scopes_[scope];
        const Scope& b = other.scopes_[otherScope];
        if (a.hash != b.hash || !sameValues(a.begin, a.end, other, b.begin, b.end)) {
            return false;
        }
        scope = a.parent;
        otherScope = b.parent;
    }
    // Equal only when both chains reached scope 0 together; a chain with a clip more stops at
    // another index.
    return scope == otherScope;
}

// Compares the gaps between the parts, whose own lengths may differ. Both sides must have `count`
// children, which the callers check before calling.
bool DrawingRecord::sameFrame(std::size_t begin, std::size_t end, std::size_t firstChild, std::size_t count,
                              const DrawingRecord& other, std::size_t otherBegin, std::size_t otherEnd,
                              std::size_t otherFirstChild) const {
    std::size_t at = begin, otherAt = otherBegin;
    for (std::size_t k = 0; k < count; ++k) {
        const Part& p = parts_[children_[firstChild + k]];
        const Part& q = other.parts_[other.children_[otherFirstChild + k]];
        if (!sameValues(at, p.begin, other, otherAt, q.begin)) {
            return false;
        }
        at = p.end;
        otherAt = q.end;
    }
    return sameValues(at, end, other, otherAt, otherEnd);
}

void DrawingRecord::differentParts(std::size_t p, const DrawingRecord& other, std::size_t q,
                                   const std::function<void(const DeviceBox&)>& changed) const {
    const Part& a = parts_[p];
    const Part& b = other.parts_[q];
    if (sameValues(a.begin, a.end, other, b.begin, b.end)) {
        return;
    }
    // With the same frame, the difference lies in the parts inside, so each pair is searched in
    // turn and this part's whole bounds are not given.
    if (a.childCount > 0 && a.childCount == b.childCount && a.frame == b.frame &&
        sameFrame(a.begin, a.end, a.firstChild, a.childCount, other, b.begin, b.end, b.firstChild)) {
        for (std::size_t k = 0; k < a.childCount; ++k) {
            differentParts(children_[a.firstChild + k], other, other.children_[b.firstChild + k], changed);
        }
        return;
    }
    // Both bounds are given: where the old part was drawn and where the new one is.
    changed(a.bounds);
    changed(b.bounds);
}

bool DrawingRecord::differsInside(std::size_t i, const DrawingRecord& other, std::size_t j,
                                  const std::function<void(const DeviceBox&)>& changed) const {
    const Item& a = items_[i];
    const Item& b = other.items_[j];
    // All is checked before the first call to `changed`, so a false answer has given nothing. An
    // item without parts has nothing to narrow the change to.
    if (a.childCount == 0 || a.childCount != b.childCount || a.frame != b.frame ||
        !sameScope(a.scope, other, b.scope) ||
        !sameFrame(a.begin, a.end, a.firstChild, a.childCount, other, b.begin, b.end, b.firstChild)) {
        return false;
    }
    for (std::size_t k = 0; k < a.childCount; ++k) {
        differentParts(children_[a.firstChild + k], other, other.children_[b.firstChild + k], changed);
    }
    return true;
}

bool DrawingRecord::sameItem(std::size_t i, const DrawingRecord& other, std::size_t j) const {
    const Item& a = items_[i];
    const Item& b = other.items_[j];
    // The hash rules out most differing items before the values and the chain of scopes are
    // walked.
    return a.hash == b.hash && sameValues(a.begin, a.end, other, b.begin, b.end) &&
           sameScope(a.scope, other, b.scope);
}

} // namespace marlet::platform::ui
