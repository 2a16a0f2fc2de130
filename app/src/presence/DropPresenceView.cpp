/*
 * Turns the dictation state and microphone level into animated values and draws them with the
 * shared GPU pipelines. State setters record targets and timestamps, then restart the display
 * link, whose ticks call advance. That steps the springs and envelopes, renders either a drop or a
 * solar frame, and stops the link once everything has settled and the last frame went out. From
 * then on a slow timer shows the kept frame again, and a second timer drops the GPU objects. Link,
 * timer and notification callbacks hold the view weakly, so it must be owned by a shared pointer
 * for them to reach it.
 */
#include "presence/DropPresenceView.hpp"

#include "audio/Recorder.hpp"
#include "common/Log.hpp"
#include "diagnostics/MainStallWatch.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/Windows.hpp"
#include "platform/foundation/Environment.hpp"
#include "platform/gpu/CommandBuffer.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "presence/DropPresencePipelines.hpp"
#include "presence/DropReach.hpp"
#include "presence/SolarPresenceMotion.hpp"

#include <algorithm>
#include <cmath>

namespace marlet {
namespace {

double presenceMediaTime() {
    return platform::Clock::active().uptime();
}

// Moves a fixed share of the remaining gap per unit of time, so the curve doesn't depend on the
// frame rate. With rate 16 and dt 1/60 the share is 1 - exp(-0.267), about 0.23, so a value of 0
// heading for 1 becomes 0.23.
float envelopeStep(float value, float target, float rate, float dt) {
    return value + (target - value) * (1 - std::exp(-rate * dt));
}

} // namespace

std::shared_ptr<DropPresenceView> DropPresenceView::make(platform::Size size) {
    return std::make_shared<DropPresenceView>(size);
}

DropPresenceView::DropPresenceView(platform::Size size)
    : bounds_(size), solarCalibration_(platform::Environment::current().is("MARLET_SOLAR_CALIBRATION", "1")),
      t0_(presenceMediaTime()) {
    // The format must equal that of the drop and solar composite pipelines, which draw straight
    // into this layer. It is not opaque because frames are cleared to zero alpha and whatever lies
    // behind should show through.
    metal_->pixelFormat = platform::gpu::PixelFormat::bgra8Unorm;
    metal_->opaque = false;
    metal_->framebufferOnly = true;
    layout();
}

DropPresenceView::~DropPresenceView() {
    invalidateIdleBeat();
    pauseLink();
    if (gpuRelease_) {
        gpuRelease_->invalidate();
    }
}

void DropPresenceView::setWindow(std::shared_ptr<platform::Window> window) {
    window_ = window;
    bounds_ = window->frame().size;
    layout();
}

// Picks the screen under the window's centre, so a window straddling two screens takes the scale
// of the one holding its middle.
double DropPresenceView::backingScale() const {
    const auto window = window_.lock();
    if (!window) {
        return 2;
    }
    const auto frame = window->frame();
    const auto screen = platform::Desktop::current().screens().screenContaining(
        {frame.minX() + frame.size.width / 2, frame.minY() + frame.size.height / 2});
    return screen ? screen->backingScaleFactor : 2;
}

// Sizes the drawable in whole pixels: 560 points at scale 2 give 1120. The solar textures follow
// on the next frame, when makeSolarTextures sees the new size.
void DropPresenceView::layout() {
    const double scale = backingScale();
    metal_->contentsScale = scale;
    metal_->drawableWidth = static_cast<int>(std::lround(bounds_.width * scale));
    metal_->drawableHeight = static_cast<int>(std::lround(bounds_.height * scale));
}

void DropPresenceView::setState(DropState state, bool particleOnly, bool cloud) {
    const bool flagsSame = particleOnly == solarParticleOnly_ && cloud == cloudMode_;
    if (flagsSame && state == state_) {
        return;
    }
    solarParticleOnly_ = particleOnly;
    cloudMode_ = cloud;
    // Only a flag changed, so the view redraws while the timestamps and levels of the running
    // state stay as they are.
    if (state == state_) {
        start();
        return;
    }
    const double now = presenceMediaTime();
    switch (state) {
    // Coming from idle, the meters start at zero; coming straight from another state, they carry
    // on so the shape doesn't jump. This reads the previous state, which is why state_ is assigned
    // after the switch.
    case DropState::recording:
        solarReturnLatched_ = 0;
        if (state_ == DropState::idle) {
            level_ = 0;
            levelFast_ = 0;
        }
        break;
    case DropState::succeeded:
        successStart_ = now;
        break;
    // Freezes the reveal and voice level at the moment recognition begins, before later ticks
    // change them. The return latch stays at 1 through success and idle until the next recording
    // clears it.
    case DropState::recognizing:
        solarReturnLatched_ = 1;
        recogStart_ = now;
        recogReveal_ = E_;
        recogVoice_ = levelFast_;
        break;
    case DropState::idle:
        break;
    }
    state_ = state;
    // The conditional covers the whole or-chain: recording, recognizing or an active welcome opens
    // the shape, while succeeded and idle alone let it close.
    targetE_ = state == DropState::recording || state == DropState::recognizing || welcomeActive_ ? 1 : 0;
    start();
}

void DropPresenceView::setWelcomeActive(bool active) {
    if (active == welcomeActive_) {
        return;
    }
    welcomeActive_ = active;
    if (active) {
        targetE_ = 1;
        if (state_ == DropState::idle) {
            level_ = 0;
            levelFast_ = 0;
        }
    } else {
        targetE_ = state_ == DropState::recording || state_ == DropState::recognizing ? 1 : 0;
    }
    start();
}

void DropPresenceView::configureCornerMotion(double backingScale) {
    cornerMotion_ = true;
    cornerBackingScaleFactor_ = backingScale;
}

void DropPresenceView::configureSolarTop() {
    solarMode_ = true;
    solarEdgeSide_ = 0;
}

// Any placement other than bottomLeft gets side -1; the top layout uses 0.
void DropPresenceView::configureSolarCorner(DropPlacement placement) {
    solarMode_ = true;
    solarEdgeSide_ = placement == DropPlacement::bottomLeft ? 1 : -1;
}

// Clearing lastTick_ before advance makes the first step a nominal 1/60 s instead of the time
// spent at rest. The direct advance draws at once rather than waiting for the next link tick.
void DropPresenceView::start() {
    invalidateIdleBeat();
    pauseLink();
    startLink();
    lastTick_ = 0;
    observeOcclusion();
    advance();
}

// Leaves the animation values alone, so a later start resumes from the current shape.
void DropPresenceView::pause() {
    invalidateIdleBeat();
    pauseLink();
    releaseGpuAfterLinger();
}

void DropPresenceView::stop() {
    invalidateIdleBeat();
    pauseLink();
    releaseGpuAfterLinger();
}

// Asks again on each frame while nothing is held. The layer's device is set together with the
// pipelines, because makeSolarTextures allocates from it.
bool DropPresenceView::holdGpu() {
    if (!shared_) {
        shared_ = DropPresencePipelines::shared();
        metal_->device = shared_ ? shared_->device : nullptr;
    }
    return shared_ != nullptr;
}

// Each call replaces the pending timer, so the linger counts from the latest rest.
void DropPresenceView::releaseGpuAfterLinger() {
    if (gpuRelease_) {
        gpuRelease_->invalidate();
    }
    gpuRelease_ = platform::RunLoop::main().scheduleTimer(
        gpuLinger, false,
        [weak = weak_from_this()](platform::Timer&) {
            auto view = weak.lock();
            // A view that moves again lets go at its next rest.
            if (!view || view->link_) {
                return;
            }
            view->releaseGpu();
        },
        platform::RunLoopModes::common());
}

// The textures go as well, since they would otherwise keep GPU memory in use through the rest; the
// next solar frame makes them again.
void DropPresenceView::releaseGpu() {
    shared_.reset();
    metal_->releaseDevice();
    solarSceneTexture_.reset();
    solarBloomATexture_.reset();
    solarBloomBTexture_.reset();
}

// Does nothing while a link is running, so the view can't be ticked twice per frame. The lifetime
// is kept beside the token so that pauseLink can tell whether the display link still exists.
void DropPresenceView::startLink() {
    if (link_) {
        return;
    }
    auto& displayLink = platform::ui::DisplayLink::current();
    linkLifetime_ = displayLink.lifetime();
    link_ = displayLink.add([weak = weak_from_this()](double) {
        if (auto view = weak.lock()) {
            view->advance();
        }
    });
}

void DropPresenceView::pauseLink() {
    if (link_) {
        // The display link may have gone first, as the platform ends.
        if (!linkLifetime_.expired()) {
            platform::ui::DisplayLink::current().remove(*link_);
        }
        link_.reset();
    }
}

void DropPresenceView::invalidateIdleBeat() {
    if (idleBeat_) {
        idleBeat_->invalidate();
        idleBeat_.reset();
    }
}

// Subscribes once, and only when a window is set, so a start without a window leaves it to a later
// one. The visibility read here is the baseline that lets the handler ignore notifications without
// a real change.
void DropPresenceView::observeOcclusion() {
    const auto window = window_.lock();
    if (!window || observingOcclusion_) {
        return;
    }
    observingOcclusion_ = true;
    wasVisible_ = window->isOcclusionVisible();
    obsOcclusion_ = platform::NotificationCenter::defaultCenter().observe(
        std::string(platform::Windows::didChangeOcclusionState),
        [weak = weak_from_this()](const platform::Notification&) {
            auto view = weak.lock();
            auto window = view ? view->window_.lock() : nullptr;
            if (!window) {
                return;
            }
            const bool visible = window->isOcclusionVisible();
            if (visible == view->wasVisible_) {
                return;
            }
            view->wasVisible_ = visible;
            // A resting view also gets its link back here; its next still frame that is submitted
            // puts it to rest again.
            if (visible) {
                view->lastTick_ = 0;
                view->startLink();
            } else {
                view->pauseLink();
            }
        },
        window.get(), &platform::DispatchQueue::main());
}

// Exactly two seconds still skips: with two frames in flight, 1.9 s gives skip and 2.1 s gives
// drawAfterReset.
DropPresenceView::Gate DropPresenceView::frameGate(int inFlight, double sinceLastSubmit) {
    if (inFlight < maxFramesInFlight) {
        return Gate::draw;
    }
    return sinceLastSubmit > compositorSilence ? Gate::drawAfterReset : Gate::skip;
}

void DropPresenceView::advance() {
    const double now = presenceMediaTime();
    // The cap keeps the springs stable after a stall: a gap of 0.3 s is stepped as 0.05 s, so the
    // animation slows down instead of leaping.
    const float dt = lastTick_ == 0 ? 1.0f / 60 : static_cast<float>(std::min(now - lastTick_, 0.05));
    lastTick_ = now;
    const auto clockTime = static_cast<float>(now - t0_);

    float target = 0;
    // The welcome has no microphone input, so a slow wave between 0.185 and 0.235 stands in for
    // the level.
    if (solarMode_ && welcomeActive_ && state_ == DropState::idle) {
        target = 0.21f + 0.025f * std::sin(1.15f * clockTime);
    }
    if (state_ == DropState::recording) {
        target = solarMode_ && solarCalibration_ ? 0.24f : Recorder::shared().inputLevel();
    }
    // Closes 28% of the gap per 1/60 s at any frame rate: two steps at 120 Hz leave 0.72 of it,
    // just as one step at 60 Hz does.
    level_ += (target - level_) * (1 - std::pow(0.72f, 60 * dt));
    // A slow breath between 0 and 0.1 that keeps the drop moving in silence. It goes only into
    // frameLevel; the solar uniforms use level_ without it.
    const float floor = (0.5f + 0.5f * std::sin(1.15f * clockTime)) * 0.1f;
    const float frameLevel = std::max(level_, floor);
    // Peaks are taken at once and then fade: without new input, 1.0 falls to about 0.86 after 1/60
    // s.
    const float released = levelFast_ * std::exp(-9 * dt);
    levelFast_ = target > released ? target : released;

    if (solarMode_) {
        SolarPresenceMotion::step(E_, EV_, targetE_, dt, reduceMotion());
        str_ = 0;
        strv_ = 0;
    } else if (cornerMotion_) {
        // A critically damped spring, since 73.96 is 8.6 squared and 17.2 is twice 8.6, so it
        // arrives without bouncing. Velocity is updated before position here and in the branch
        // below; swapping the two makes the integration less stable.
        EV_ += ((targetE_ - E_) * 73.96f - 17.2f * EV_) * dt;
        E_ = std::clamp(E_ + EV_ * dt, 0.0f, 1.0f);
        const float x = E_;
        // The stretch follows from the position alone. The fractions scale each hump to a peak of
        // 1, so the first term reaches 0.18 at E_ = 0.25 and the second takes away 0.15 at 0.8;
        // both vanish at 0 and 1.
        str_ = 0.18f * (256.0f / 27) * x * std::pow(1 - x, 3.0f) -
               0.15f * (3125.0f / 256) * std::pow(x, 4.0f) * (1 - x);
        strv_ = 0;
    } else {
        // These values serve closing and the settled shape. While opening, voice stiffens the
        // spring: silence gives k = 64 and c = 16, which is critical damping, and a levelFast_ of
        // about 0.45 or more gives k = 1120 and c of about 50, three quarters of critical, so a
        // loud start opens fast and overshoots.
        float k = 28;
        float c = 10.5f;
        if (targetE_ > E_ + 0.001f) {
            const float v = std::min(2.2f * levelFast_, 1.0f);
            k = 64 + 1056 * v;
            c = 2 * std::sqrt(k) * (1 - 0.25f * v);
        }
        EV_ += ((targetE_ - E_) * k - c * EV_) * dt;
        E_ = std::clamp(E_ + EV_ * dt, -0.02f, 1.18f);
        // Pulls the stretch towards 1 until the shape is 86% open, then lets it go. Damping of 8
        // is far below the critical 25 or so for stiffness 160, so it wobbles on release.
        const float goal = E_ < 0.86f && targetE_ > 0.5f ? 1 : 0;
        strv_ += ((goal - str_) * 160 - 8 * strv_) * dt;
        str_ = std::clamp(str_ + strv_ * dt, -0.45f, 1.15f);
    }
    const bool recognizing = state_ == DropState::recognizing;
    // Both envelopes rise faster than they fall, so a new state shows promptly and the old one
    // fades out softly.
    recogA_ = envelopeStep(recogA_, recognizing ? 1 : 0, recognizing ? 16 : 6, dt);
    const bool succeeded = state_ == DropState::succeeded;
    successA_ = envelopeStep(successA_, succeeded ? 1 : 0, succeeded ? 18 : 10, dt);

    const bool submitted = renderFrame(now, frameLevel);
    // The velocity test matters because E_ can pass through or be clamped near zero while the
    // spring is still moving.
    const bool still = successA_ < 0.005f && recogA_ < 0.005f && state_ == DropState::idle &&
                       std::abs(EV_) < 0.001f && E_ < 0.005f;
    // A view without the shared GPU objects never submits, and rests all the same, or its link
    // would tick for the life of the process.
    if (still && (submitted || !shared_)) {
        pauseLink();
        idleAt_ = now;
        idleLv_ = frameLevel;
        releaseGpuAfterLinger();
        if (!idleBeat_) {
            idleBeat_ = platform::RunLoop::main().scheduleTimer(
                1, true,
                [weak = weak_from_this()](platform::Timer&) {
                    if (auto view = weak.lock()) {
                        view->beat();
                    }
                },
                platform::RunLoopModes::common());
            idleBeat_->setTolerance(0.5);
        }
    }
}

// The still frame is the one kept: shown again, it needs no GPU.
void DropPresenceView::beat() {
    // A view without a window still presents; only a window known to be hidden skips the beat.
    const auto window = window_.lock();
    if (window && !window->isVisible()) {
        return;
    }
    metal_->presentAgain();
}

bool DropPresenceView::renderFrame(double now, float frameLevel) {
    if (!holdGpu()) {
        return false;
    }
    return solarMode_ ? renderSolarFrame(now) : renderDropFrame(now, dropUniforms(now, frameLevel));
}

bool DropPresenceView::reduceMotion() const {
    return platform::Desktop::current().workspace().accessibilityDisplayShouldReduceMotion();
}

DropUniforms DropPresenceView::dropUniforms(double now, float frameLevel) const {
    DropUniforms u;
    u.resW = static_cast<float>(metal_->drawableWidth);
    u.resH = static_cast<float>(metal_->drawableHeight);
    u.scale = static_cast<float>(backingScale());
    u.time = static_cast<float>(now - t0_);
    // Recognition mutes the voice: at full strength 40% of the level and 20% of the fast level
    // remain.
    u.lv = frameLevel * (1 - 0.6f * recogA_);
    u.lvF = levelFast_ * (1 - 0.8f * recogA_);
    // In the corner the opening is expressed by the content scale and anchor below, so the shader
    // gets a fully emerged shape.
    u.emerge = cornerMotion_ ? 1 : E_;
    u.str = str_;
    u.recog = recogA_;
    u.recT = static_cast<float>(now - recogStart_);
    u.cloud = cloudMode_ && !welcomeActive_ ? 1 : 0;
    u.yTop = static_cast<float>(renderTransform.sourceAnchor.y);
    u.sourceAnchorX = static_cast<float>(renderTransform.sourceAnchor.x);
    u.outputAnchorX = static_cast<float>(renderTransform.outputAnchor.x);
    u.outputAnchorY = static_cast<float>(renderTransform.outputAnchor.y);
    u.rotationCos = static_cast<float>(std::cos(renderTransform.rotation));
    u.rotationSin = static_cast<float>(std::sin(renderTransform.rotation));
    u.mirrorX = static_cast<float>(renderTransform.mirrorX);
    if (cornerMotion_) {
        // Smoothstep over E_ from 0.05 to 0.92; halfway, at 0.485, s is 0.5.
        const float x = std::clamp((std::min(E_, 1.0f) - 0.05f) / 0.87f, 0.0f, 1.0f);
        const float s = x * x * (3 - 2 * x);
        u.contentScaleX = 1 + 0.1f * s;
        // Fully open at a backing scale of 2, the width grows to 1.1 and the height to 1 + 6/44 +
        // 0.1, about 1.24. The floor of 1 on the backing scale prevents a division by zero. The
        // anchor starts 14 lower in value and reaches its set place as s reaches 1.
        u.contentScaleY =
            1 + s * ((12 / static_cast<float>(std::max(cornerBackingScaleFactor_, 1.0))) / 44 + 0.1f);
        u.outputAnchorY -= (1 - s) * (44 - 30);
    } else {
        // Clamped so that the spring's overshoot past 1 doesn't enlarge the scale too: with
        // topVisualScale 1.5 and E_ 0.5 the factor is 1.25, and at 1.18 it stays 1.5.
        const float grown = 1 + std::clamp(E_, 0.0f, 1.0f) * static_cast<float>(topVisualScale - 1);
        u.contentScaleX = grown;
        u.contentScaleY = grown;
    }
    return u;
}

SolarUniforms DropPresenceView::solarUniforms(double now) const {
    SolarUniforms u;
    u.resW = static_cast<float>(metal_->drawableWidth);
    u.resH = static_cast<float>(metal_->drawableHeight);
    u.scale = static_cast<float>(backingScale());
    u.time = static_cast<float>(now - t0_);
    u.level = level_;
    u.levelFast = levelFast_;
    u.reveal = E_;
    u.recognizing = recogA_;
    u.returning = solarReturnLatched_;
    u.particleOnly = solarParticleOnly_ ? 1 : 0;
    u.recognitionTime = static_cast<float>(std::max(now - recogStart_, 0.0));
    u.recognitionReveal = recogReveal_;
    u.recognitionVoice = recogVoice_;
    u.success = successA_;
    u.successTime = static_cast<float>(std::max(now - successStart_, 0.0));
    u.motion = reduceMotion() ? 0 : 1;
    u.variant = 0;
    u.cloud = cloudMode_ && !welcomeActive_ ? 1 : 0;
    u.edgeSide = solarEdgeSide_;
    u.visualScale = static_cast<float>(topVisualScale);
    u.welcome = welcomeActive_ && state_ == DropState::idle ? 1 : 0;
    return u;
}

std::shared_ptr<platform::gpu::Drawable> DropPresenceView::openFrame(double now,
                                                                     const std::string& resetLine) {
    switch (frameGate(inFlight_, now - lastSubmitAt_)) {
    case Gate::skip:
        return nullptr;
    // Presented callbacks that don't come would otherwise block drawing for good, so the count
    // starts over.
    case Gate::drawAfterReset:
        inFlight_ = 0;
        Log::write(resetLine);
        break;
    case Gate::draw:
        break;
    }
    return metal_->drawableWidth > 0 ? metal_->nextDrawable() : nullptr;
}

void DropPresenceView::submitFrame(platform::gpu::CommandBuffer& commands,
                                   const std::shared_ptr<platform::gpu::Drawable>& drawable, double now) {
    drawable->addPresentedHandler([weak = weak_from_this()] {
        if (auto view = weak.lock()) {
            // A late callback for a frame from before a counter reset would push the count below
            // zero; the floor stops that.
            view->inFlight_ = std::max(view->inFlight_ - 1, 0);
        }
    });
    commands.present(drawable);
    commands.commit();
    ++inFlight_;
    lastSubmitAt_ = now;
}

bool DropPresenceView::renderDropFrame(double now, const DropUniforms& uniforms) {
    // Getting a drawable can block the main thread, so the stall watch is told what is being
    // waited for. Every way out must clear the note again.
    MainStallWatch::noteMainThreadActivity("drop: waiting for a frame from the compositor");
    const auto drawable =
        openFrame(now, "drop: compositor silent for " + std::to_string(static_cast<int>(compositorSilence)) +
                           " s - frame counter reset");
    if (!drawable) {
        MainStallWatch::clearMainThreadActivity();
        return false;
    }
    auto commands = shared_->queue->makeCommandBuffer();
    auto& pass = commands->renderPass(drawable->texture(), {0, 0, 0, 0});
    pass.setPipeline(shared_->drop);
    // Limits shading to the area the drop can touch with these uniforms, so dropReach has to keep
    // up with any change to how the uniforms move or scale the shape.
    pass.setScissorRect(dropReach(uniforms, metal_->drawableWidth, metal_->drawableHeight));
    pass.setFragmentBytes(&uniforms, sizeof uniforms, 0);
    pass.drawTriangles(3);
    submitFrame(*commands, drawable, now);
    lastSubmitted_ = uniforms;
    MainStallWatch::clearMainThreadActivity();
    return true;
}

// Keeps the textures while the drawable size holds. Checking the scene's size is enough, as both
// bloom textures derive from it: 1120 by 680 gives 560 by 340. The floors of 1 avoid zero-sized
// textures.
bool DropPresenceView::makeSolarTextures() {
    const int width = std::max(metal_->drawableWidth, 1);
    const int height = std::max(metal_->drawableHeight, 1);
    if (solarSceneTexture_ && solarBloomATexture_ && solarBloomBTexture_ &&
        solarSceneTexture_->width() == width && solarSceneTexture_->height() == height) {
        return true;
    }
    const auto& device = metal_->device;
    const auto format = platform::gpu::PixelFormat::rgba16Float;
    solarSceneTexture_ = device->makeTexture(width, height, format);
    solarBloomATexture_ = device->makeTexture(std::max(width / 2, 1), std::max(height / 2, 1), format);
    solarBloomBTexture_ = device->makeTexture(std::max(width / 2, 1), std::max(height / 2, 1), format);
    return solarSceneTexture_ && solarBloomATexture_ && solarBloomBTexture_;
}

bool DropPresenceView::renderSolarFrame(double now) {
    MainStallWatch::noteMainThreadActivity("solar presence: waiting for compositor frame");
    const auto drawable = openFrame(now, "solar presence: compositor stalled, resetting the frame counter");
    // Textures are only made once a drawable is in hand. Giving up here leaves the in-flight count
    // alone, as nothing was submitted.
    if (!drawable || !makeSolarTextures()) {
        MainStallWatch::clearMainThreadActivity();
        return false;
    }
    using platform::gpu::AddressMode;
    const SolarUniforms uniforms = solarUniforms(now);
    auto commands = shared_->queue->makeCommandBuffer();

    // Encoded ahead of the scene pass, which reads the same mote buffer.
    auto& particles = commands->computePass();
    particles.setPipeline(shared_->solarParticles);
    particles.setBuffer(shared_->solarMotes, 0);
    particles.setBytes(&uniforms, sizeof uniforms, 1);
    particles.dispatch(
        SolarPresenceMotion::moteCount,
        std::min(SolarPresenceMotion::moteCount, shared_->solarParticles->maxTotalThreadsPerThreadgroup()));

    auto& scene = commands->renderPass(solarSceneTexture_, {0, 0, 0, 0});
    scene.setPipeline(shared_->solar);
    scene.setFragmentBytes(&uniforms, sizeof uniforms, 0);
    scene.setFragmentBuffer(shared_->solarMotes, 1);
    scene.drawTriangles(3);

    // Order matters: the first pass shrinks the scene to half size and applies the threshold, and
    // the second reads that result with a wider radius and no threshold. The rows refer to the
    // member textures, so these must exist before the table is built.
    const struct {
        const std::shared_ptr<platform::gpu::Texture>& source;
        const std::shared_ptr<platform::gpu::Texture>& target;
        float radius;
        float threshold;
    } blurs[] = {{solarSceneTexture_, solarBloomATexture_, 2.8f, 0.08f},
                 {solarBloomATexture_, solarBloomBTexture_, 5.2f, 0}};
    for (const auto& blur : blurs) {
        // The first two numbers are the size of one source texel, so the radius can be applied in
        // texels whatever the texture size.
        const float numbers[4] = {1.0f / static_cast<float>(blur.source->width()),
                                  1.0f / static_cast<float>(blur.source->height()), blur.radius,
                                  blur.threshold};
        auto& pass = commands->renderPass(blur.target, {0, 0, 0, 0});
        pass.setPipeline(shared_->solarBlur);
        pass.setFragmentBytes(numbers, sizeof numbers, 0);
        pass.setFragmentTexture(blur.source, 0, AddressMode::clampToZero);
        pass.drawTriangles(3);
    }

    const float composite[4] = {0.96f, 1.08f, cloudMode_ ? 1.0f : 0.0f, 0};
    // Only this pass touches the drawable. It joins the sharp scene with the second bloom texture;
    // the first is just a step on the way.
    auto& out = commands->renderPass(drawable->texture(), {0, 0, 0, 0});
    out.setPipeline(shared_->solarComposite);
    out.setFragmentBytes(composite, sizeof composite, 0);
    out.setFragmentTexture(solarSceneTexture_, 0, AddressMode::clampToZero);
    out.setFragmentTexture(solarBloomBTexture_, 1, AddressMode::clampToZero);
    out.drawTriangles(3);

    submitFrame(*commands, drawable, now);
    MainStallWatch::clearMainThreadActivity();
    return true;
}

} // namespace marlet
