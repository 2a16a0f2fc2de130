#include "layout/LayoutFieldProbes.hpp"

#include "accessibility/ComposeStage.hpp"
#include "common/Log.hpp"
#include "layout/AXProbeReader.hpp"
#include "layout/EditRights.hpp"
#include "layout/LayoutClock.hpp"
#include "layout/LayoutFrontmostApp.hpp"
#include "layout/LayoutGenerations.hpp"
#include "layout/LayoutMaps.hpp"
#include "layout/LayoutRules.hpp"
#include "layout/LayoutScreenTruth.hpp"
#include "layout/LayoutTypingState.hpp"
#include "layout/LayoutWordData.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"

namespace marlet {
namespace {

using platform::Text;

constexpr double editStartDelay = 0.06;
constexpr double mismatchDelay = 0.06;
constexpr double afterScreenCorrectionDelay = 0.25;
constexpr double secondTryDelay = 0.2;
constexpr std::uint64_t busyLogEvery = 50;

using LayoutClock::now;

std::string leftClass(std::u16string_view text, std::size_t start) {
    if (start == 0) {
        return "field-start";
    }
    char16_t unit = text[start - 1];
    if (unit >= 0xD800 && unit <= 0xDFFF) {
        return "sign";
    }
    if (unit == u' ' || unit == u'\t') {
        return "space";
    }
    if (unit == u'\n' || unit == u'\v' || unit == u'\f' || unit == u'\r' || unit == 0x85 || unit == 0x2028 ||
        unit == 0x2029) {
        return "newline";
    }
    if (Text::isDecimalDigit(unit)) {
        return "digit";
    }
    if ((unit >= 0x0410 && unit <= 0x044F) || unit == 0x0401 || unit == 0x0451) {
        return "letter-ru";
    }
    if ((unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z')) {
        return "letter-en";
    }
    return Text::isLetter(unit) ? "letter-other" : "sign";
}

} // namespace

LayoutFieldProbes::LayoutFieldProbes(const LayoutGenerations& generations,
                                     const LayoutFrontmostApp& frontmost, const LayoutTypingState& typing,
                                     const LayoutWordData& words,
                                     const std::function<void(std::int32_t pid)>& accessibilityWarmup,
                                     Services services)
    : generations_(generations), frontmost_(frontmost), typing_(typing), words_(words),
      accessibilityWarmup_(accessibilityWarmup), services_(std::move(services)) {}

std::string LayoutFieldProbes::probeLine(const FieldProbeRequest& request, std::string_view detail) {
    return "layout/ax-probe: " + request.app + " ax=" + std::string(detail) + " (" + request.reason + ")";
}

std::optional<LayoutFieldProbes::ScreenTruthVerdict> LayoutFieldProbes::currentScreenTruth() {
    if (!LayoutRules::screenTruth() || !screenTruth_) {
        return std::nullopt;
    }
    // An application the cache no longer knows leaves the verdict standing; one it knows must be
    // the verdict's own.
    const std::optional<std::string> front = frontmost_.cachedFrontmostAppName();
    if (now() - screenTruthAt_ < LayoutRules::screenTruthMaxAge &&
        (!screenTruthApp_ || !front || *front == *screenTruthApp_)) {
        return screenTruth_;
    }
    screenTruth_.reset();
    return std::nullopt;
}

std::string LayoutFieldProbes::applyScreenTruth(std::string_view buffered) {
    std::optional<ScreenTruthVerdict> verdict = currentScreenTruth();
    if (!verdict || LayoutScreenTruth::script(buffered) != verdict->stream) {
        return std::string(buffered);
    }
    std::string shown =
        words_.readingOf(buffered, verdict->stream, verdict->screen).value_or(std::string(buffered));
    if (shown == buffered) {
        return shown;
    }
    screenTruth_.reset();
    ++screenTruthUsed_;
    Log::write("layout/screen: " + Log::userText(buffered) + " in the buffer, " + Log::userText(shown) +
               " on screen - deciding by the screen (this session " + std::to_string(screenTruthUsed_) + ")");
    scheduleFieldProbe("after screen correction", false, afterScreenCorrectionDelay);
    return shown;
}

void LayoutFieldProbes::scheduleFieldProbe(std::string reason, bool onlyWhileEditing, double delay) {
    if (services_.harnessAttached() || ComposeStage::isActive()) {
        return;
    }
    platform::DispatchQueue::main().asyncAfter(delay, [this, alive = std::weak_ptr<const int>(lifetime_),
                                                       reason = std::move(reason), onlyWhileEditing] {
        if (!alive.expired()) {
            fieldProbeAttempt(reason, onlyWhileEditing, 1);
        }
    });
}

void LayoutFieldProbes::probeFieldAfterEditStart() {
    const EditRights rights{typing_.bufStart()};
    if (!rights.isEditStart()) {
        return;
    }
    scheduleFieldProbe(rights.allowsLiveFlip() ? "click/hotkey" : "backspace/arrows", true, editStartDelay);
}

void LayoutFieldProbes::probeFieldOnMismatch() {
    if (!LayoutRules::screenTruth() || typing_.buf().empty() || currentScreenTruth() ||
        now() - lastScreenProbeAt_ <= LayoutRules::screenProbeInterval) {
        return;
    }
    lastScreenProbeAt_ = now();
    scheduleFieldProbe("mismatch", false, mismatchDelay);
}

void LayoutFieldProbes::fieldProbeAttempt(const std::string& reason, bool onlyWhileEditing, int attempt) {
    if (typing_.buf().empty() ||
        (onlyWhileEditing && typing_.bufStart() == LayoutSwitcherRecords::BufStart::clean)) {
        return;
    }
    FieldProbeRequest request{frontmost_.frontmostAppName(), reason,       onlyWhileEditing, attempt,
                              generations_.typed(),          typing_.buf()};
    if (axProbeInFlight_) {
        ++axProbeDropped_;
        if (axProbeDropped_ == 1 || axProbeDropped_ % busyLogEvery == 0) {
            Log::write("layout/ax-probe: " + request.app +
                       " ax=busy - another probe still in flight, dropped " +
                       std::to_string(axProbeDropped_) + " (" + reason + ")");
        }
        return;
    }
    std::optional<int> pid = frontmost_.frontmostPID();
    if (!pid) {
        Log::write(probeLine(request, "no-pid try=" + std::to_string(attempt)));
        return;
    }
    axProbeInFlight_ = true;
    AXProbeReader::queue().async(
        [this, alive = std::weak_ptr<const int>(lifetime_), request = std::move(request), pid = *pid] {
            platform::Clock& clock = platform::Platform::current().clock();
            const double start = clock.uptime();
            AXProbeReading reading = AXProbeReader::reader()(pid, AXProbeReader::timeout);
            auto ms = static_cast<std::int64_t>((clock.uptime() - start) * 1000);
            platform::DispatchQueue::main().async([this, alive, request, reading = std::move(reading), ms] {
                if (alive.expired()) {
                    return;
                }
                axProbeInFlight_ = false;
                handleFieldProbeReading(reading, request, ms);
            });
        });
}

void LayoutFieldProbes::handleFieldProbeReading(const AXProbeReading& reading,
                                                const FieldProbeRequest& request, std::int64_t ms) {
    const std::string attempt = " try=" + std::to_string(request.attempt);
    const std::string took = " " + std::to_string(ms) + "ms";
    switch (reading.kind) {
    case AXProbeReading::Kind::noFocus:
        if (request.attempt == 1) {
            platform::DispatchQueue::main().asyncAfter(
                secondTryDelay, [this, alive = std::weak_ptr<const int>(lifetime_), request] {
                    if (!alive.expired()) {
                        fieldProbeAttempt(request.reason, request.onlyWhileEditing, 2);
                    }
                });
            return;
        }
        Log::write(probeLine(request, "no-focus ×2 err=" + std::to_string(reading.error)));
        if (std::optional<int> pid = frontmost_.frontmostPID(); pid && accessibilityWarmup_) {
            accessibilityWarmup_(*pid);
        }
        return;
    case AXProbeReading::Kind::noValue:
        Log::write(probeLine(
            request,
            "no-value caret=" + (reading.caret < 0 ? std::string("none") : std::to_string(reading.caret)) +
                took + attempt));
        fieldGuard_.markProbedWithoutValue(request.buffer, typing_.wordsTyped());
        return;
    case AXProbeReading::Kind::noCaret:
        Log::write(probeLine(request, "no-caret len=" + std::to_string(reading.length) + took + attempt));
        return;
    case AXProbeReading::Kind::timeout:
        ++axProbeTimeouts_;
        Log::write(probeLine(request, "timeout stage=" + reading.stage + took + attempt) +
                   " - unknown, this session " + std::to_string(axProbeTimeouts_));
        return;
    case AXProbeReading::Kind::ok:
        break;
    }
    if (generations_.typed() != request.typedGen || typing_.buf() != request.buffer) {
        ++axProbeStale_;
        Log::write("layout/ax-probe: " + request.app + " ax=stale - buffer changed during the " +
                   std::to_string(ms) + "ms read (" + request.reason + "), this session " +
                   std::to_string(axProbeStale_));
        return;
    }
    std::u16string text = Text::toUtf16(reading.text);
    std::u16string buffer = Text::toUtf16(request.buffer);
    const std::size_t length = text.size();
    const std::int64_t caret = reading.caret;
    const std::string word = std::to_string(LayoutText::characterCount(request.buffer));
    if (caret > static_cast<std::int64_t>(length) || caret < static_cast<std::int64_t>(buffer.size())) {
        Log::write("layout/ax-probe: " + request.app + " ax=ok len=" + std::to_string(length) + " caret=" +
                   std::to_string(caret) + " word=" + word + " → oob" + took + " (" + request.reason + ")");
        return;
    }
    const std::size_t start = static_cast<std::size_t>(caret) - buffer.size();
    std::u16string shown = text.substr(start, buffer.size());
    const bool match = shown == buffer;
    Log::write("layout/ax-probe: " + request.app + " ax=ok left=" + leftClass(text, start) + " match=" +
               (match ? "yes" : "no") + " len=" + std::to_string(length) + " caret=" + std::to_string(caret) +
               " word=" + word + took + attempt + " (" + request.reason + ")");
    adoptScreenTruth(match, Text::toUtf8(shown), request.buffer, request.app);
}

void LayoutFieldProbes::adoptScreenTruth(bool match, std::string_view screenWord, std::string_view buffered,
                                         const std::string& app) {
    if (!LayoutRules::screenTruth()) {
        return;
    }
    if (match) {
        screenTruth_.reset();
        return;
    }
    if (services_.liveFlipActive() || services_.graceActive() ||
        now() - generations_.lastWriteAt() <= LayoutRules::screenProbeWriteQuiet) {
        return;
    }
    std::optional<ScreenTruthVerdict> verdict = LayoutScreenTruth::verdict(buffered, screenWord, true);
    if (!verdict) {
        return;
    }
    std::optional<ScreenTruthVerdict> before = std::exchange(screenTruth_, verdict);
    screenTruthAt_ = now();
    screenTruthApp_ = app;
    if (before != verdict) {
        Log::write("layout/screen: field in " + verdict->screen + ", buffer in " + verdict->stream +
                   " - taking the truth from the screen [" + app + "] (" +
                   std::to_string(LayoutText::characterCount(buffered)) + " chars)");
    }
}

void LayoutFieldProbes::shadowFieldGuard(std::string_view tag, const std::string& from,
                                         const std::string& to) const {
    if (ComposeStage::isActive()) {
        return;
    }
    auto& workspace = platform::Desktop::current().workspace();
    const std::optional<std::int32_t> cachedPID = frontmost_.frontmostPID();
    const std::optional<platform::RunningApplication> front = workspace.frontmostApplication();
    const std::optional<std::int32_t> frontPID = front ? std::optional(front->pid) : std::nullopt;
    const std::vector<LayoutFieldGuard::Refusal> refusals =
        LayoutFieldGuard::refusals(fieldGuard_.probeHit(from, typing_.wordsTyped()), cachedPID, frontPID,
                                   frontmost_.isFrontmostDeliveryUnreliable());
    if (refusals.empty()) {
        return;
    }
    std::string reasons;
    for (LayoutFieldGuard::Refusal refusal : refusals) {
        if (!reasons.empty()) {
            reasons += "; ";
        }
        if (refusal == LayoutFieldGuard::Refusal::noValue) {
            reasons += "field without a value (probe of this word)";
            continue;
        }
        std::optional<platform::RunningApplication> cached = workspace.runningApplication(*cachedPID);
        std::string cachedName =
            cached ? cached->localizedName.value_or(cached->bundleIdentifier.value_or("?")) : "?";
        reasons += "focus in «" + cachedName + "», frontmost «" + front->localizedName.value_or("?") + "»";
    }
    Log::write("layout/field-shield (shadow): " + std::string(tag) + " " + Log::userText(from) + " -> " +
               Log::userText(to) + " would have been stopped: " + reasons + " - correction made as before");
}

} // namespace marlet
