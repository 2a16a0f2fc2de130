/*
 * Keeps two process-wide tables, of frames and of owners, filled by marks wrapped round parts of
 * the home page. A mark records when its geometry changes and forgets when it disappears, both
 * under one owner id, which ties a removal to the mark that made the record.
 */
#include "settings/home/V4HomeProbe.hpp"

#include "platform/foundation/Crypto.hpp"
#include "settings/V4StandOverrides.hpp"
#include "settings/home/V4HomeSizing.hpp"

namespace marlet {
namespace {

struct ProbeTables {
    V4HomeProbe::Frames frames;
    V4HomeProbe::Owners owners;
};

ProbeTables& probeTables() {
    static ProbeTables shared; // lives as long as the process, like the stand it serves
    return shared;
}

} // namespace

// Returns a copy, so later records do not show in it.
V4HomeProbe::Frames V4HomeProbe::frames() {
    return probeTables().frames;
}

void V4HomeProbe::setFrames(Frames frames) {
    probeTables().frames = std::move(frames);
}

V4HomeProbe::Owners V4HomeProbe::owners() {
    return probeTables().owners;
}

void V4HomeProbe::record(const std::string& id, const std::string& owner, const ui::Rect& frame) {
    probeTables().frames[id] = frame;
    probeTables().owners[id] = owner;
}

void V4HomeProbe::forget(const std::string& id, const std::string& owner) {
    ProbeTables& all = probeTables();
    const auto found = all.owners.find(id);
    // If a second mark records the same id before the first one disappears, the owner is already
    // the second, and the first one's late call leaves the record alone.
    if (found == all.owners.end() || found->second != owner) {
        return;
    }
    all.owners.erase(found);
    all.frames.erase(id);
}

ui::View V4HomeProbeMark::body(ui::Context& context) const {
    const std::string owner = context.state(platform::Crypto::uuidString()).get();
    const bool sizing = context.environment().value<V4HomeSizingKey>();
    return content
        .onGeometryChange("",
                          [id = id, owner, sizing](const ui::Rect& frame) {
                              // A measuring copy can hold the same ids, so its frame would replace
                              // that of the stage on show.
                              if (!sizing) {
                                  V4HomeProbe::record(id, owner, frame);
                              }
                          })
        .onDisappear([id = id, owner] { V4HomeProbe::forget(id, owner); });
}

ui::View homeProbe(ui::View view, std::string id) {
    if (!V4StandOverrides::standMic()) {
        return view;
    }
    return V4HomeProbeMark{std::move(id), std::move(view)};
}

} // namespace marlet
