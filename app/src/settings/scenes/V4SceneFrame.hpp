#pragma once

#include <initializer_list>

namespace marlet {

// How long one step of a demo scene is on show.
inline constexpr double sceneStepSeconds = 1.5;

// One moment of a demo scene: the step on show and how far into it the animation is. Scenes are drawn
// as pure functions of it.
struct V4SceneFrame {
    int count = 1;    // the scene's steps, at least one
    int step = 0;     // 0 ... count - 1
    double local = 0; // seconds since the step began

    // The moment a clock `clock` steps into a scene shows: while the clock runs from k to k + 1 step k
    // plays, and a clock resting on k + 1 shows step k settled. Past the last step the step stays
    // there and the local time runs on.
    static V4SceneFrame of(int count, double clock);

    // Seconds since the scene began.
    double elapsed() const;
    // Seconds since step `k` began; -1 while it has not.
    double since(int k) const;
    // How visible a piece on show during `steps` is, fading in over `fade` seconds at the start of a
    // run of its steps and out over as long after the run.
    double shown(std::initializer_list<int> steps, double fade) const;
    // How far a key tapped at the start of each of `steps` is down: down by 0.1925 s, up by 0.55 s.
    double tap(std::initializer_list<int> steps) const;

    bool operator==(const V4SceneFrame&) const = default;
};

} // namespace marlet
