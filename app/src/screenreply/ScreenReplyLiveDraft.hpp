#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

namespace platform {
class Timer;
}

// How a live draft ended: the reply goes to the result window (`partial`: a piece may sit in the
// field), the field could not be written at all, or the whole reply was proved in the field.
struct ScreenReplyDraftOutcome {
    enum class Kind { preview, unavailable, delivered };
    Kind kind = Kind::unavailable;
    bool partial = false;

    static ScreenReplyDraftOutcome preview(bool partial) { return {Kind::preview, partial}; }
    static ScreenReplyDraftOutcome unavailable() { return {Kind::unavailable, false}; }
    static ScreenReplyDraftOutcome delivered() { return {Kind::delivered, false}; }
    bool operator==(const ScreenReplyDraftOutcome&) const = default;
};

// The draft's only way to the target field. Everything runs on the main thread, completions too.
class ScreenReplyDraftTransport {
public:
    using Answer = std::function<void(bool)>;
    virtual ~ScreenReplyDraftTransport() = default;
    // The target is still exactly the one the draft armed on.
    virtual bool isCurrent() const = 0;
    // Whether the target's focused field is empty, readable and editable.
    virtual void arm(Answer completion) = 0;
    // Whether the armed field holds exactly `text` with the caret at its end.
    virtual void prove(const std::string& text, Answer completion) = 0;
    // Whether Command-V went out with `text` on the pasteboard.
    virtual void paste(const std::string& text, Answer completion) = 0;
    virtual void invalidate() = 0;
};

// Writes a streaming reply into the target's field piece by piece, proving the field before and after
// every piece, and stops for good at the first sign that the field or the person moved on; the
// outcome then tells the coordinator where the reply must go. Main thread only.
class ScreenReplyLiveDraft : public std::enable_shared_from_this<ScreenReplyLiveDraft> {
public:
    using Schedule = std::function<void(std::function<void()>)>;
    using Completion = std::function<void(ScreenReplyDraftOutcome)>;

    static constexpr std::size_t maxPiece = 160;
    static constexpr double scheduleDelay = 0.35;
    static constexpr double monitorInterval = 0.1;

    // A draft on `transport`, arming at once; without a schedule, steps come 0.35 s apart on the main
    // queue.
    static std::shared_ptr<ScreenReplyLiveDraft> make(std::shared_ptr<ScreenReplyDraftTransport> transport,
                                                      Schedule schedule = {});
    // The same with the 0.1 s watch that interrupts the draft when the target stops being current.
    static std::shared_ptr<ScreenReplyLiveDraft> watched(std::shared_ptr<ScreenReplyDraftTransport> transport,
                                                         Schedule schedule = {});
    ~ScreenReplyLiveDraft();

    void update(const std::string& desired);
    void finish(const std::string& finalReply, bool canComplete, Completion completion);
    void stop();
    bool attempted() const { return attempted_; }

    // The next piece to write of `desired` past `written`: a final reply's whole rest, else at most
    // 160 characters cut before the last whitespace; none while waiting for more text.
    static std::optional<std::string> nextChunk(std::string_view desired, std::string_view written,
                                                bool isFinal);

    // Public for make_shared.
    ScreenReplyLiveDraft(std::shared_ptr<ScreenReplyDraftTransport> transport, Schedule schedule);

private:
    void start();
    void step();
    void writeCycle(std::string piece);
    void cycleFailed();
    void interrupt();
    void requestStep();
    void tick();
    void end(ScreenReplyDraftOutcome outcome);

    std::shared_ptr<ScreenReplyDraftTransport> transport_;
    Schedule schedule_;
    bool active_ = true;
    bool arming_ = true;
    bool available_ = false;
    bool interrupted_ = false;
    bool busy_ = false;
    bool queued_ = false;
    bool attempted_ = false;
    double started_ = 0;
    std::string written_;
    std::string desired_;
    std::optional<std::string> finalReply_;
    Completion finishCompletion_;
    std::shared_ptr<platform::Timer> monitor_;
};

} // namespace marlet
