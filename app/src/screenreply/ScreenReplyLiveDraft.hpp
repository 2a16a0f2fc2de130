#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace marlet {

namespace platform {
class AXElement;
class Timer;
} // namespace platform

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

// What the field transport needs of the input and delivery layers; the shell wires the live ones.
struct ScreenReplyDraftEnvironment {
    using Check = std::function<bool()>;
    // The person's real key presses and clicks so far; none while the taps cannot see them.
    std::function<std::optional<std::int64_t>()> physicalInputEpoch;
    std::function<bool()> secureInputActive;
    // Whether the front application is a remote desktop the clipboard route pastes into.
    std::function<bool()> remoteClipboardPaste;
    // The clipboard route of one piece: `proceed` asked before Command-V, `verify` after the text is
    // on the pasteboard, `keystroke` posting Command-V under the route's own test; `completion` gets
    // whether it went out.
    std::function<void(const std::string& text, Check proceed,
                       std::function<void(std::function<void(bool)>)> verify,
                       std::function<bool(Check routeTest)> keystroke, std::function<void(bool)> completion)>
        paste;
    // Command-V when `first` holds before `deadline` (uptime) and `second` right before V.
    std::function<bool(Check first, Check second, double deadline)> postGuardedPaste;

    static ScreenReplyDraftEnvironment live();
};

// The proof that a field holds exactly the draft's text with the caret at its end.
namespace ScreenReplyDraftFieldProof {
inline constexpr double maxAge = 0.4;
bool matches(const platform::AXElement& element, const std::string& text);
// read() and sameFocus() and a proof younger than 0.4 s, asked in that order.
bool accepts(const std::function<bool()>& read, const std::function<bool()>& sameFocus,
             const std::function<double()>& now, double startedAt);
} // namespace ScreenReplyDraftFieldProof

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

    // A watched draft into the focused field of the application `pid`, through the clipboard route.
    static std::shared_ptr<ScreenReplyLiveDraft>
    start(int pid, ScreenReplyDraftEnvironment environment = ScreenReplyDraftEnvironment::live());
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
