#pragma once

#include "platform/audio/AudioError.hpp"
#include "platform/audio/CaptureDevice.hpp"
#include "platform/ui/Published.hpp"

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace marlet {

namespace platform {
class Timer;
}

namespace ui = platform::ui;

// The live level meter of the settings' Dictation page: it decides again and again whether the meter
// may run (rows on screen, settings window really showing the page, no recording of the app, access
// granted), holds a private capture of the dictation microphone while it may, and notices a capture
// that stops delivering. Recordings always win: they make it let go of the microphone at once, and
// it opens it again by itself afterwards. Main thread.
class V4MicTest : public std::enable_shared_from_this<V4MicTest> {
public:
    enum class Phase { idle, listening, busy, denied, failed };
    using AuthorizationStatus = platform::CaptureDevice::AuthorizationStatus;
    using Close = std::function<void()>;
    using OpenInput = std::function<std::expected<Close, platform::AudioError>(std::function<void(float)>)>;

    // What the test asks of the app and the system; the rows use the live ones.
    struct Probes {
        std::function<AuthorizationStatus()> authorization;
        std::function<void(std::function<void(bool)>)> requestAccess;
        std::function<bool()> busy;          // a recording of the app runs
        std::function<bool()> windowVisible; // the settings window really shows the Dictation page
        std::function<bool()> settingsShown; // the settings window exists and is visible
        std::function<double()> now;         // uptime seconds
        OpenInput openInput;

        // Reaches the recorders above the settings, so it is wired where the app is put together.
        static Probes live();
    };

    static constexpr double pollInterval = 0.25;
    static constexpr double levelHold = 0.6;
    static constexpr double silenceLimit = 3.0;

    static std::shared_ptr<V4MicTest> make(Probes probes = Probes::live());
    ~V4MicTest();

    ui::Published<Phase> phase{Phase::idle};
    ui::Published<float> level{0};

    // The rows appeared, or a window became key while the settings window is visible.
    void start(bool polling);
    // The rows disappeared.
    void stop();
    // One decision step.
    void refresh();
    // Closes the capture if one is open and zeroes the level.
    void closeMeter();
    // The access button: asks the system while undetermined, otherwise tries again.
    void checkAccess();
    // The microphone choice changed.
    void restart();

    bool isStand() const { return stand_; }
    bool isVisible() const { return visible_; }
    bool hasOpenInput() const { return static_cast<bool>(closeInput_); }

    // On the test started last, if it still exists. A dictation or meeting recording is about to
    // open the microphone.
    static void yieldToCapture();
    static void stopCurrent();
    static void refreshCurrent();
    static std::shared_ptr<V4MicTest> current();

    explicit V4MicTest(Probes probes); // use make()

private:
    void open();
    void accept(std::int64_t generation, float value);
    void setPhase(Phase next);
    void setLevel(float next);
    void settleStandMode();

    Probes probes_;
    Close closeInput_;
    std::shared_ptr<platform::Timer> timer_;
    bool visible_ = false;
    std::int64_t generation_ = 0;
    double lastSample_ = 0;
    std::optional<std::string> requestID_;
    bool stand_ = false;
};

} // namespace marlet
