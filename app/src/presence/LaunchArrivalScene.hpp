#pragma once

#include "presence/LaunchArrivalFlight.hpp"
#include "presence/MagicMeshBuilder.hpp"
#include "presence/MagicScene.hpp"
#include "settings/OrbStyle.hpp"

#include <optional>
#include <string_view>
#include <vector>

namespace marlet {

// How the launch arrival opens before the mote takes off.
enum class LaunchArrivalOpening { galaxy, glory, gate, supernova };

// The colours of the launch arrival, straight RGBA; the two differ only in the bloom.
struct LaunchArrivalPalette {
    using Colour = std::array<float, 4>;
    Colour halo{};
    Colour core{};
    Colour warmMote{};
    Colour coolMote{};
    float coolShare = 0; // the share of particles in the cool colour
    Colour plumeSheath{};
    Colour plumeBody{};
    Colour plumeThread{};
    Colour plumeStrand{};
    Colour bloomHalo{};
    Colour bloomCore{};
    Colour dust{};

    static const LaunchArrivalPalette light;
    static const LaunchArrivalPalette water;
    static const LaunchArrivalPalette& forOrbStyle(AppOrbStyle style);
    bool operator==(const LaunchArrivalPalette&) const = default;
};

namespace LaunchArrivalGalaxy {
struct Kepler {
    float eccentricAnomaly = 0;
    float denominator = 0;
};
// The eccentric anomaly of mean anomaly `m` on an orbit of eccentricity `e`, by four Newton steps.
Kepler solveKepler(float m, float e);
} // namespace LaunchArrivalGalaxy

// The launch arrival's simulation: the opening plays with the mote waiting at the middle of the
// screen, the mote flies to the anchor, and the arrival finishes a moment after it lands. Scene units
// are 900 to the screen's height. Main thread.
class LaunchArrivalScene {
public:
    static constexpr std::string_view openingVariable = "MARLET_LAUNCH_ARRIVAL_OPENING";
    static constexpr float height = 900;
    static constexpr float longestStep = 1.0f / 15;
    static constexpr float advanceStep = 1.0f / 60;
    static constexpr int mostAdvanceSteps = 1200;
    static constexpr float finishAfterArrival = 0.42f;
    static constexpr std::uint64_t seed = 5171;
    static constexpr int grainCount = 220;
    static constexpr int fragmentCount = 190;
    static constexpr std::size_t mostTraceEntries = 80;
    static constexpr float traceSpan = 0.34f;
    static constexpr std::size_t mostSparks = 420;

    // A particle of the galaxy.
    struct Grain {
        float eccentricity = 0;
        float periapsis = 0; // radians
        float radius = 0;    // points
        bool cool = false;
        float phase = 0; // radians
        float periodScale = 0;
        bool operator==(const Grain&) const = default;
    };
    // A particle of the supernova's shell.
    struct Fragment {
        float eccentricity = 0;
        float periapsis = 0;
        float reach = 0;
        float radius = 0;
        bool cool = false;
        float phase = 0;
        float periodScale = 0;
        bool operator==(const Fragment&) const = default;
    };
    struct TraceEntry {
        MagicFloat3 position{};
        float time = 0;
        bool operator==(const TraceEntry&) const = default;
    };

    // The opening MARLET_LAUNCH_ARRIVAL_OPENING names exactly; supernova otherwise.
    static LaunchArrivalOpening openingFromEnvironment();

    // `anchor` is relative to the screen's lower-left corner, in points; `scale` is the presence's
    // visual scale. With reduced motion the scene has no grains and no fragments.
    LaunchArrivalScene(bool reducedMotion, const LaunchArrivalPalette& palette, LaunchArrivalOpening opening,
                       const LaunchArrivalFlight::Tuning& tuning, float screenWidth, float screenHeight,
                       LaunchArrivalFlight::Vector anchor, float scale);

    void step(float dt);
    // Steps of at most 1/60 s up to the scene time `target`.
    void advance(float target);

    float time() const { return time_; }
    float openingDuration() const;
    // The opening and the longest flight.
    float forcedArrival() const { return openingDuration() + 2.2f; }
    float expectedDuration() const { return openingDuration() + 2.6533335f; }
    // How long the controller lets the arrival show at most.
    float ceiling() const { return expectedDuration() + 0.6f; }
    bool isFlying() const { return time_ > openingDuration() && !arrivedAt_; }
    bool hasArrived() const { return arrivedAt_.has_value(); }
    bool isFinished() const { return arrivedAt_ && time_ >= *arrivedAt_ + finishAfterArrival; }
    // The mote relative to the screen's lower-left corner, in points.
    LaunchArrivalFlight::Vector motePoint() const;
    const LaunchArrivalFlight& flight() const { return flight_; }
    LaunchArrivalFlight::Vector size() const { return size_; }
    const LaunchArrivalPalette& palette() const { return palette_; }
    LaunchArrivalOpening opening() const { return opening_; }
    bool reducedMotion() const { return reducedMotion_; }
    float unitsPerPoint() const { return unitsPerPoint_; }
    std::optional<float> arrivedAt() const { return arrivedAt_; }
    const std::vector<TraceEntry>& trace() const { return trace_; }
    const std::vector<MagicSpark>& sparks() const { return sparks_; }
    const std::vector<Grain>& grains() const { return grains_; }
    const std::vector<Fragment>& shell() const { return shell_; }
    const MagicSeededRandom& random() const { return random_; }

    // The frame's triangles: the opening (fading over the 0.2 s after it), then the waiting, flying
    // or arrived mote, turned toward the eye above the scene's middle.
    std::vector<MagicVertex> buildMesh() const;
    // 1 until the opening's end, then falling to 0 over 0.2 s; held from the arrival on.
    float openingFade() const;
    // The 15 points of one of the gate's arcs, `side` -1 or +1, half height `halfHeight`, bulge `bulge`.
    std::vector<MagicFloat3> gateArc(float side, float halfHeight, float bulge) const;

private:
    void drawOpening(MagicMeshBuilder& mesh, float fade) const;
    void drawGalaxy(MagicMeshBuilder& mesh, float fade) const;
    void drawGlory(MagicMeshBuilder& mesh, float fade) const;
    void drawGate(MagicMeshBuilder& mesh, float fade) const;
    void drawSupernova(MagicMeshBuilder& mesh, float fade) const;
    void drawMote(MagicMeshBuilder& mesh) const;
    void drawCore(MagicMeshBuilder& mesh, const MagicFloat3& at, float s, float c) const;
    void drawSparks(MagicMeshBuilder& mesh, float level) const;
    // A soft disc and a twinkling mote over it, the disc 3.4 times the mote's radius.
    void drawMoteGlow(MagicMeshBuilder& mesh, bool cool, const MagicFloat3& at, float radius, float level,
                      float phase) const;

    void fillParticles();
    void shed(float dt, const MagicFloat3& at);
    void dropSpentSparks();

    LaunchArrivalFlight::Vector size_;
    LaunchArrivalFlight::Vector screen_;
    LaunchArrivalPalette palette_;
    LaunchArrivalOpening opening_;
    float unitsPerPoint_;
    float time_ = 0;
    LaunchArrivalFlight flight_;
    std::optional<float> arrivedAt_;
    std::vector<TraceEntry> trace_;
    std::vector<MagicSpark> sparks_;
    std::vector<Grain> grains_;
    std::vector<Fragment> shell_;
    MagicSeededRandom random_{seed};
    float shedding_ = 0;
    bool reducedMotion_;
};

} // namespace marlet
