/*
 * Types a reply into an empty field piece by piece while it is still being generated, and checks
 * the field around each piece. The draft is a small state machine: update and finish set the
 * wanted text, step picks what to do next, and writeCycle proves the field, pastes one piece and
 * proves again. The transport does the accessibility reads on its own queue and brings the answers
 * back to the main queue. Text counts as written only after the field has been read back with it.
 * Once the target moves or a proof fails, the draft is interrupted for good and the outcome is a
 * preview instead.
 */
#include "screenreply/ScreenReplyLiveDraft.hpp"

#include "accessibility/AXText.hpp"
#include "common/Log.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/Clock.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/RunLoop.hpp"

namespace marlet {
namespace {

// A text shorter than the prefix gives a shorter slice and so compares unequal, and an empty
// prefix fits any text.
bool draftExtends(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

std::size_t draftUtf16Length(std::string_view text) {
    return platform::Text::toUtf16(text).size();
}

double draftUptime() {
    return platform::Clock::active().uptime();
}

constexpr float fieldTimeout = 0.15f;
// Seconds between the paste route's answer and the caller's next step, which reads the field back
// and needs the text to have landed by then.
constexpr double pasteAnswerDelay = 0.12;

// The one transport: accessibility reads of the target field on a serial queue of its own, pieces
// through the clipboard route, and the target current only while nothing about it moved.
class NativeScreenReplyDraftTransport final
    : public ScreenReplyDraftTransport,
      public std::enable_shared_from_this<NativeScreenReplyDraftTransport> {
public:
    // The input epoch is taken at construction, so input that changes it from then on, even before
    // the field is armed, ends the target's validity.
    NativeScreenReplyDraftTransport(int pid, ScreenReplyDraftEnvironment environment)
        : pid_(pid), environment_(std::move(environment)), epoch_(environment_.physicalInputEpoch()),
          worker_(std::make_unique<platform::DispatchQueue>("com.marlet.screen-reply-draft",
                                                            platform::QualityOfService::userInitiated)) {}

    // Asked again after each wait, because the person may have typed, switched applications or
    // focused a secure input meanwhile.
    bool isCurrent() const override {
        return valid_ && epochUnchanged() && !environment_.secureInputActive() &&
               !environment_.remoteClipboardPaste() &&
               platform::Desktop::current().workspace().frontmostPid() == pid_;
    }

    // Finds the focused field and accepts it only if it is empty. The answer is false at once when
    // the target is no longer current; otherwise it comes later on the main queue. If the
    // transport is gone by then, the completion is dropped without an answer.
    void arm(Answer completion) override {
        if (!isCurrent()) {
            return completion(false);
        }
        std::weak_ptr<NativeScreenReplyDraftTransport> weak = shared_from_this();
        worker_->async([weak, pid = pid_, completion = std::move(completion)]() mutable {
            if (weak.expired()) {
                return;
            }
            const auto element = AXText::focusedElementOfApp(pid).element;
            bool answer = false;
            if (element) {
                element->setMessagingTimeout(fieldTimeout);
                // Matching against the empty string demands no text and the caret at position 0,
                // so the draft never mixes with something the person already wrote.
                answer = AXText::pid(*element) == pid && !AXText::isSecureField(*element) &&
                         !AXText::isTerminalTextArea(*element) && AXText::isEditable(*element) &&
                         ScreenReplyDraftFieldProof::matches(*element, "");
            }
            platform::DispatchQueue::main().async(
                [weak, element, answer, completion = std::move(completion)] {
                    auto self = weak.lock();
                    if (!self) {
                        return;
                    }
                    // The read took time on the other queue, so its answer counts only if the
                    // target is still current now.
                    if (!self->isCurrent()) {
                        return completion(false);
                    }
                    if (answer) {
                        self->element_ = element;
                    }
                    Log::write(std::string("Screen reply draft: empty readable field armed=") +
                               (answer ? "true" : "false"));
                    completion(answer);
                });
        });
    }

    // Confirms that the armed field holds exactly this text and still has the focus. Success
    // stores the text as the proved value, without which paste refuses.
    void prove(const std::string& text, Answer completion) override {
        if (!isCurrent() || !element_) {
            return completion(false);
        }
        std::weak_ptr<NativeScreenReplyDraftTransport> weak = shared_from_this();
        worker_->async(
            [weak, pid = pid_, element = *element_, text, completion = std::move(completion)]() mutable {
                if (weak.expired()) {
                    return;
                }
                // The age of a proof runs from before its read, so a slow application uses up the
                // proof's own lifetime.
                const double startedAt = draftUptime();
                const bool read = ScreenReplyDraftFieldProof::accepts(
                    [&] {
                        return !AXText::isTerminalTextArea(element) && AXText::isEditable(element) &&
                               ScreenReplyDraftFieldProof::matches(element, text);
                    },
                    [&] {
                        const auto focused = AXText::focusedElementOfApp(pid).element;
                        return focused && *focused == element;
                    },
                    draftUptime, startedAt);
                platform::DispatchQueue::main().async(
                    [weak, startedAt, read, text = std::move(text), completion = std::move(completion)] {
                        auto self = weak.lock();
                        if (!self) {
                            return;
                        }
                        // The age is tested a second time here because the hop to the main queue
                        // also takes time. A read begun at 10.00 that arrives at 10.45 is past the
                        // 0.4 s limit, even if it passed on the worker.
                        self->proofAt_ = startedAt;
                        if (read && self->isCurrent() &&
                            draftUptime() - startedAt < ScreenReplyDraftFieldProof::maxAge) {
                            self->provedValue_ = text;
                            return completion(true);
                        }
                        // Forgetting the earlier value makes paste refuse until a new proof
                        // succeeds.
                        self->provedValue_.reset();
                        completion(false);
                    });
            });
    }

    // Hands one piece to the clipboard route along with the tests that guard it: whether the
    // target still holds, a fresh proof, the guarded key press and the final answer. The callbacks
    // hold the transport weakly and answer false once it is gone.
    void paste(const std::string& text, Answer completion) override {
        if (!isCurrent() || !provedValue_) {
            return completion(false);
        }
        // Command-V goes out only within 0.4 s of the latest proof; the verify step proves anew.
        auto deadline = std::make_shared<double>(proofAt_ + ScreenReplyDraftFieldProof::maxAge);
        std::weak_ptr<NativeScreenReplyDraftTransport> weak = shared_from_this();
        environment_.paste(
            text,
            [weak, deadline] {
                auto self = weak.lock();
                return self && self->isCurrent() && draftUptime() < *deadline;
            },
            [weak, deadline](std::function<void(bool)> decide) {
                auto self = weak.lock();
                if (!self || !self->provedValue_) {
                    return decide(false);
                }
                // The new proof moves the shared deadline forward, so the key press is timed
                // against this read and not the one that preceded the paste call.
                self->prove(*self->provedValue_, [weak, deadline, decide = std::move(decide)](bool proved) {
                    if (auto self = weak.lock()) {
                        *deadline = self->proofAt_ + ScreenReplyDraftFieldProof::maxAge;
                    }
                    decide(proved);
                });
            },
            [weak, deadline](ScreenReplyDraftEnvironment::Check routeTest) {
                auto self = weak.lock();
                if (!self) {
                    return false;
                }
                return self->environment_.postGuardedPaste(
                    [weak, routeTest = std::move(routeTest)] {
                        auto self = weak.lock();
                        return routeTest() && self && self->isCurrent();
                    },
                    [weak] {
                        auto self = weak.lock();
                        return self && self->valid_ && self->epochUnchanged() &&
                               !self->environment_.secureInputActive();
                    },
                    *deadline);
            },
            [completion = std::move(completion)](bool posted) {
                platform::DispatchQueue::main().asyncAfter(pasteAnswerDelay,
                                                           [completion, posted] { completion(posted); });
            });
    }

    // Nothing sets the flag back, so an invalidated transport stays unusable and a new draft needs
    // a new one.
    void invalidate() override { valid_ = false; }

private:
    // Without an epoch at construction, or without one now, input cannot be ruled out, so the
    // target counts as changed.
    bool epochUnchanged() const {
        if (!epoch_) {
            return false;
        }
        const auto now = environment_.physicalInputEpoch();
        return now && *now == *epoch_;
    }

    const int pid_;
    ScreenReplyDraftEnvironment environment_;
    const std::optional<std::int64_t> epoch_;
    std::unique_ptr<platform::DispatchQueue> worker_;
    std::optional<platform::AXElement> element_;
    bool valid_ = true;
    // When the latest finished proof began its read, not when it ended.
    double proofAt_ = 0;
    std::optional<std::string> provedValue_;
};

} // namespace

// Three readings must agree: the value, the character count and a bare caret at the very end.
// Lengths are in UTF-16 units: "Hi " plus a thumbs-up emoji is 3 + 2 = 5, so the count must be 5
// and the caret must stand at 5. A reading that is missing fails the match.
bool ScreenReplyDraftFieldProof::matches(const platform::AXElement& element, const std::string& text) {
    if (AXText::isSecureField(element)) {
        return false;
    }
    const auto value = AXText::readValue(element);
    if (!value) {
        return false;
    }
    const auto count = AXText::copyAttribute(element, "AXNumberOfCharacters");
    const std::int64_t* characters = count ? count->get<std::int64_t>() : nullptr;
    const auto length = static_cast<std::int64_t>(platform::Text::utf16Length(text));
    if (!characters || *characters != length ||
        platform::Text::toUtf16(*value) != platform::Text::toUtf16(text)) {
        return false;
    }
    // The next piece lands at the caret, so a caret elsewhere would put it inside the text, and a
    // selection would be overwritten.
    const auto range = AXText::selectedRange(element);
    return range && range->location == length && range->length == 0;
}

// The clock is read last, so the time spent on both the field and the focus check counts towards
// the age.
bool ScreenReplyDraftFieldProof::accepts(const std::function<bool()>& read,
                                         const std::function<bool()>& sameFocus,
                                         const std::function<double()>& now, double startedAt) {
    return read() && sameFocus() && now() - startedAt < maxAge;
}

std::shared_ptr<ScreenReplyLiveDraft> ScreenReplyLiveDraft::start(int pid,
                                                                  ScreenReplyDraftEnvironment environment) {
    return watched(std::make_shared<NativeScreenReplyDraftTransport>(pid, std::move(environment)));
}

// Picks the next piece to paste, or none when nothing is left, when the wanted text no longer
// begins with what was written, or when the last word may still be growing. It works on graphemes,
// so a piece never ends inside a composed character.
std::optional<std::string> ScreenReplyLiveDraft::nextChunk(std::string_view desired, std::string_view written,
                                                           bool isFinal) {
    if (!draftExtends(desired, written)) {
        return std::nullopt;
    }
    const std::string_view rest = desired.substr(written.size());
    const auto characters = platform::Text::graphemes(rest);
    if (characters.empty()) {
        return std::nullopt;
    }
    if (isFinal) {
        return std::string(rest);
    }
    const std::size_t window = std::min(characters.size(), maxPiece);
    // Cuts before the last whitespace in the window, which leaves that space to open the next
    // piece. If the window covers "Hello big wor", the piece is "Hello big" and " wor" waits.
    // Index 0 is not tried, since a cut there would give an empty piece.
    for (std::size_t i = window; i-- > 1;) {
        if (platform::Text::beginsWithWhitespace(characters[i])) {
            return platform::Text::joined(
                std::vector(characters.begin(), characters.begin() + std::ptrdiff_t(i)), "");
        }
    }
    // A run without a usable space is cut at the full length; otherwise a long word or a script
    // without spaces would hold the draft up until the reply ends.
    if (characters.size() >= maxPiece) {
        return platform::Text::joined(
            std::vector(characters.begin(), characters.begin() + std::ptrdiff_t(maxPiece)), "");
    }
    return std::nullopt;
}

ScreenReplyLiveDraft::ScreenReplyLiveDraft(std::shared_ptr<ScreenReplyDraftTransport> transport,
                                           Schedule schedule)
    : transport_(std::move(transport)), schedule_(std::move(schedule)),
      started_(platform::Clock::active().uptime()) {
    if (!schedule_) {
        schedule_ = [](std::function<void()> work) {
            platform::DispatchQueue::main().asyncAfter(scheduleDelay, std::move(work));
        };
    }
}

ScreenReplyLiveDraft::~ScreenReplyLiveDraft() {
    if (monitor_) {
        monitor_->invalidate();
    }
}

std::shared_ptr<ScreenReplyLiveDraft>
ScreenReplyLiveDraft::make(std::shared_ptr<ScreenReplyDraftTransport> transport, Schedule schedule) {
    // Arming needs a weak pointer to the draft, which exists only once a shared pointer owns it,
    // so it cannot happen in the constructor.
    auto draft = std::make_shared<ScreenReplyLiveDraft>(std::move(transport), std::move(schedule));
    draft->start();
    return draft;
}

std::shared_ptr<ScreenReplyLiveDraft>
ScreenReplyLiveDraft::watched(std::shared_ptr<ScreenReplyDraftTransport> transport, Schedule schedule) {
    auto draft = make(std::move(transport), std::move(schedule));
    // The draft owns the timer, so the timer's block holds the draft weakly; a strong pointer
    // would keep both alive.
    std::weak_ptr<ScreenReplyLiveDraft> weak = draft;
    draft->monitor_ = platform::RunLoop::main().scheduleTimer(
        monitorInterval, true,
        [weak](platform::Timer&) {
            if (auto self = weak.lock()) {
                self->tick();
            }
        },
        platform::RunLoopModes::common());
    return draft;
}

void ScreenReplyLiveDraft::start() {
    std::weak_ptr<ScreenReplyLiveDraft> weak = shared_from_this();
    transport_->arm([weak](bool answer) {
        auto self = weak.lock();
        if (!self || !self->active_) {
            return;
        }
        self->arming_ = false;
        self->available_ = answer;
        self->step();
    });
}

// The completion is moved out first because stop clears it, and it runs last, when the draft is
// already inactive.
void ScreenReplyLiveDraft::end(ScreenReplyDraftOutcome outcome) {
    auto completion = std::move(finishCompletion_);
    stop();
    if (completion) {
        completion(outcome);
    }
}

// Starts at most one action at a time. While arming or busy it returns, and the callback that ends
// the wait calls it again or ends the draft.
void ScreenReplyLiveDraft::step() {
    if (!active_ || arming_ || busy_) {
        return;
    }
    if (interrupted_ || !transport_->isCurrent()) {
        interrupted_ = true;
        // Without a final reply there is nobody to tell yet, so the interrupted draft stays active
        // and reports once finish arrives.
        if (finalReply_) {
            end(ScreenReplyDraftOutcome::preview(attempted_));
        }
        return;
    }
    // The field was never accepted and nothing was pasted, which is a different outcome from a
    // draft that broke off.
    if (!available_) {
        if (finalReply_) {
            end(ScreenReplyDraftOutcome::unavailable());
        }
        return;
    }
    auto piece = nextChunk(desired_, written_, finalReply_.has_value());
    if (piece) {
        busy_ = true;
        return writeCycle(std::move(*piece));
    }
    if (!finalReply_) {
        return;
    }
    // With no piece left, the field is read once more before the end, since it may have changed
    // after the last paste.
    busy_ = true;
    std::weak_ptr<ScreenReplyLiveDraft> weak = shared_from_this();
    transport_->prove(written_, [weak](bool proved) {
        auto self = weak.lock();
        if (!self || !self->active_) {
            return;
        }
        self->busy_ = false;
        self->end(proved && self->transport_->isCurrent()
                      ? ScreenReplyDraftOutcome::delivered()
                      : ScreenReplyDraftOutcome::preview(self->attempted_));
    });
}

void ScreenReplyLiveDraft::cycleFailed() {
    interrupted_ = true;
    // Must be cleared before step, which would otherwise return at once and leave the finish
    // completion uncalled.
    busy_ = false;
    transport_->invalidate();
    step();
}

// One cycle: prove the text so far, paste a piece, prove the longer text. Each stage gives up
// quietly if the draft was stopped meanwhile.
void ScreenReplyLiveDraft::writeCycle(std::string piece) {
    std::weak_ptr<ScreenReplyLiveDraft> weak = shared_from_this();
    transport_->prove(written_, [weak, piece = std::move(piece)](bool proved) {
        auto self = weak.lock();
        if (!self || !self->active_) {
            return;
        }
        const bool isFinal = self->finalReply_.has_value();
        // The wanted text may have changed during the proof, so the choice is made again and the
        // cycle fails if nothing fits.
        auto now = proved && !self->interrupted_ && self->transport_->isCurrent() &&
                           draftExtends(self->desired_, self->written_)
                       ? nextChunk(self->desired_, self->written_, isFinal)
                       : std::nullopt;
        if (!now) {
            return self->cycleFailed();
        }
        // A final reply that arrived during the proof goes out as its whole remainder: with
        // "Hello" chosen and "Hello big world" now final, all of it is pasted. While still
        // streaming, the earlier piece stays right, because update accepts only extensions.
        std::string toPaste = isFinal ? *now : piece;
        // Set before the paste is asked for, because from here on a failure can no longer rule out
        // text in the field.
        self->attempted_ = true;
        self->transport_->paste(toPaste, [weak, toPaste](bool posted) {
            auto self = weak.lock();
            if (!self || !self->active_) {
                return;
            }
            if (!posted) {
                return self->cycleFailed();
            }
            // A posted key press does not show that the text arrived, so the piece joins the
            // written text only after this proof.
            self->transport_->prove(self->written_ + toPaste, [weak, toPaste](bool provedAfter) {
                auto self = weak.lock();
                if (!self || !self->active_) {
                    return;
                }
                self->busy_ = false;
                if (!provedAfter) {
                    self->interrupted_ = true;
                    self->transport_->invalidate();
                    return self->step();
                }
                if (self->written_.empty()) {
                    const double elapsed = platform::Clock::active().uptime() - self->started_;
                    Log::write("Screen reply draft: first confirmed text in " +
                               std::to_string(static_cast<long long>(elapsed * 1000)) + " ms");
                }
                self->written_ += toPaste;
                Log::write("Screen reply draft: confirmed UTF16=" +
                           std::to_string(draftUtf16Length(self->written_)));
                // A final reply goes on at once; a streaming one waits for the schedule, so that
                // more text can gather.
                if (self->finalReply_) {
                    self->step();
                } else {
                    self->requestStep();
                }
            });
        });
    });
}

// Merges requests: five updates within one delay lead to a single step, which sees the newest
// text. The mark is cleared before that step so that it can queue another.
void ScreenReplyLiveDraft::requestStep() {
    if (queued_) {
        return;
    }
    queued_ = true;
    std::weak_ptr<ScreenReplyLiveDraft> weak = shared_from_this();
    schedule_([weak] {
        if (auto self = weak.lock()) {
            self->queued_ = false;
            self->step();
        }
    });
}

void ScreenReplyLiveDraft::interrupt() {
    interrupted_ = true;
    transport_->invalidate();
    // A proof or paste under way meets the invalidated transport and ends the cycle itself.
    if (!busy_) {
        step();
    }
}

// Notices a lost target between pieces, when no callback would look. Before the field is accepted
// there is nothing to watch.
void ScreenReplyLiveDraft::tick() {
    if (available_ && !transport_->isCurrent()) {
        interrupt();
    }
}

void ScreenReplyLiveDraft::update(const std::string& desired) {
    if (!active_ || interrupted_ || finalReply_) {
        return;
    }
    // Compared with the last wanted text, not the written one: going from "Hello big" to "Hello
    // small" interrupts even if just "Hello" is in the field.
    if (draftExtends(desired, desired_)) {
        desired_ = desired;
        return requestStep();
    }
    interrupt();
}

void ScreenReplyLiveDraft::finish(const std::string& finalReply, bool canComplete, Completion completion) {
    if (!active_) {
        return completion(ScreenReplyDraftOutcome::preview(attempted_));
    }
    // Stored before either path below, so that an interrupted draft also reaches end and calls the
    // completion.
    finalReply_ = finalReply;
    desired_ = finalReply;
    finishCompletion_ = std::move(completion);
    // Here only the written part must match, so a final reply may still differ from the stream in
    // what was not pasted yet.
    if (canComplete && !platform::Text::trimmed(finalReply).empty() && draftExtends(finalReply, written_)) {
        return step();
    }
    interrupt();
}

// Drops a waiting completion without calling it. Late callbacks find the draft inactive and do
// nothing, and a second call changes nothing more.
void ScreenReplyLiveDraft::stop() {
    active_ = false;
    transport_->invalidate();
    if (monitor_) {
        monitor_->invalidate();
        monitor_.reset();
    }
    finishCompletion_ = nullptr;
}

} // namespace marlet
