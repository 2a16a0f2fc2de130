#include "layout/LayoutDeliveryAudit.hpp"

#include "accessibility/AXCallSite.hpp"
#include "accessibility/AXText.hpp"
#include "accessibility/FocusSnapshot.hpp"
#include "common/Log.hpp"
#include "keyexit/SystemLoad.hpp"
#include "layout/LayoutFieldWrites.hpp"
#include "layout/LayoutFrontmostApp.hpp"
#include "layout/LayoutGenerations.hpp"
#include "layout/LayoutText.hpp"
#include "layout/LayoutTypingState.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"

#include <algorithm>
#include <iterator>

namespace marlet {
namespace {

constexpr std::size_t auditTailMargin = 24;
constexpr std::size_t excerptLead = 12;
constexpr std::size_t excerptLength = 28;
constexpr double typedTextAuditDelay = 0.12;
constexpr float auditReadTimeout = 0.5f;
constexpr int repairReads = 3;
// The manual conversion's paste settles (0.07 s) before the field is worth reading.
constexpr double gestureAuditDelay = 0.45;

// The queue of one platform on which the typed-text audit reads the field.
struct DeliveryAuditQueue {
    platform::DispatchQueue queue{"com.marlet.layout.delivery-audit", platform::QualityOfService::utility};
};

platform::DispatchQueue& deliveryAuditQueue() {
    return platform::Platform::current().shared<DeliveryAuditQueue>().queue;
}

// The last `length` characters of the field, joined.
std::string lastCharacters(const std::vector<std::string>& characters, std::size_t length) {
    const std::size_t from = characters.size() > length ? characters.size() - length : 0;
    std::string out;
    for (std::size_t i = from; i < characters.size(); ++i) {
        out += characters[i];
    }
    return out;
}

std::string auditExcerpt(const std::vector<std::string>& characters, std::size_t mismatch) {
    const std::size_t from = mismatch > excerptLead ? mismatch - excerptLead : 0;
    std::string out;
    for (std::size_t i = from; i < characters.size() && i < from + excerptLength; ++i) {
        out += characters[i];
    }
    return Log::userText(out);
}

void note(const std::optional<TextWriteTraceToken>& trace, std::string message) {
    if (trace) {
        TextWriteTrace::observe(*trace, [message = std::move(message)] { return message; });
    }
}

} // namespace

LayoutDeliveryAudit::LayoutDeliveryAudit(const LayoutGenerations& generations, LayoutFrontmostApp& frontmost,
                                         LayoutTypingState& typing, LayoutEditAudit& editAudit)
    : generations_(generations), frontmost_(frontmost), typing_(typing), editAudit_(editAudit) {}

void LayoutDeliveryAudit::scheduleDeliveryAudit(std::string text, std::string app,
                                                std::optional<TextWriteTraceToken> trace,
                                                std::optional<DeliveryRepair::FieldSnapshot> snapshot,
                                                std::optional<platform::AXElement> element, int attempt,
                                                double delay) {
    if (text.empty()) {
        return;
    }
    DeliveryAuditRequest request{generations_.typed(), std::move(trace), std::move(element), std::move(text),
                                 std::move(app),       attempt,          std::move(snapshot)};
    std::weak_ptr<const int> alive = lifetime_;
    platform::DispatchQueue::main().asyncAfter(delay, [this, alive, request = std::move(request)] {
        if (!alive.expired()) {
            auditDelivery(request);
        }
    });
}

std::optional<std::string>
LayoutDeliveryAudit::deliveryFieldValue(const std::optional<platform::AXElement>& element) {
    if (element) {
        if (std::optional<std::string> value = AXText::readValue(*element)) {
            return value;
        }
    }
    std::optional<AXText::Element> focused = AXText::focusedElementNoTimeout(
        AXCallSite{"LayoutSwitcher+DeliveryAudit", "deliveryFieldValue(_:)", __LINE__});
    return focused ? AXText::readValue(*focused) : std::nullopt;
}

void LayoutDeliveryAudit::auditDelivery(const DeliveryAuditRequest& request) {
    const std::string load = SystemLoad::load1Suffix();
    if (generations_.typed() != request.typedGen) {
        note(request.trace, "delivery-audit=skipped-user-typed" + load);
        return;
    }
    std::optional<std::string> value = deliveryFieldValue(request.element);
    if (!value || value->empty()) {
        note(request.trace, "delivery-audit=unreadable" + load);
        return;
    }
    const std::vector<std::string> expected = platform::Text::graphemes(request.text);
    const std::vector<std::string> field = platform::Text::graphemes(*value);
    const std::string tail = lastCharacters(field, expected.size() + auditTailMargin);
    const DeliveryRepair::Presence found = DeliveryRepair::presence(request.text, tail);
    const std::string count = std::to_string(expected.size());
    if (!found.missing) {
        const std::string off = found.distance > 0 ? " off=" + std::to_string(found.distance) : "";
        note(request.trace, "delivery-audit=confirmed" + off + load);
        if (found.distance > 0) {
            Log::write("paste/audit: text is in the field, off by " + std::to_string(found.distance) +
                       " chars of " + count + " — the app's own edit, not a loss (" + request.app + ")");
        }
        return;
    }
    const std::vector<std::string> actual = platform::Text::graphemes(lastCharacters(field, expected.size()));
    const auto differs = std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end());
    const auto first = static_cast<std::size_t>(std::distance(expected.begin(), differs.first));
    note(request.trace, "delivery-audit=mismatch first=" + std::to_string(first) + " expected=" + count +
                            " actual=" + std::to_string(actual.size()) + load);
    Log::write("⚠ paste/audit: the field got NOT what was typed (" + request.app + ", expected " + count +
               " chars, tail " + std::to_string(actual.size()) + ") — first mismatch at char " +
               std::to_string(first) + ": expected " + auditExcerpt(expected, first) + " got " +
               auditExcerpt(actual, first) + load);
    scheduleRepairRead(request, *value, 0, std::nullopt);
}

void LayoutDeliveryAudit::scheduleRepairRead(const DeliveryAuditRequest& request,
                                             const std::string& auditValue, int index,
                                             std::optional<DeliveryRepair::FieldSnapshot> previous) {
    const double delay = DeliveryRepair::retryDelays[std::min(index, repairReads - 1)];
    std::weak_ptr<const int> alive = lifetime_;
    platform::DispatchQueue::main().asyncAfter(
        delay, [this, alive, request, auditValue, index, previous = std::move(previous)] {
            if (!alive.expired()) {
                runRepairRead(request, auditValue, index, previous);
            }
        });
}

void LayoutDeliveryAudit::runRepairRead(const DeliveryAuditRequest& request, const std::string& auditValue,
                                        int index,
                                        const std::optional<DeliveryRepair::FieldSnapshot>& previous) {
    std::optional<DeliveryRepair::FieldSnapshot> current =
        request.element ? DeliveryRepair::FieldSnapshot::read(*request.element) : std::nullopt;
    if (!current) {
        current = DeliveryRepair::snapshotFocusedField();
    }
    const DeliveryRepair::Step step = DeliveryRepair::step(
        request.text, auditValue, request.snapshot,
        previous ? std::optional<std::string>(previous->value) : std::nullopt, current,
        generations_.typed() != request.typedGen, request.attempt > 0, repairReads - index - 1);
    if (const auto* wait = std::get_if<DeliveryRepair::Step::Wait>(&step.outcome)) {
        note(request.trace,
             "delivery-repair=waiting reason=" + wait->reason + " read=" + std::to_string(index + 1));
        scheduleRepairRead(request, auditValue, index + 1, current);
        return;
    }
    repairInsert(std::get<DeliveryRepair::Action>(step.outcome), request.app, request.trace, request.element,
                 index + 1);
}

void LayoutDeliveryAudit::repairInsert(const DeliveryRepair::Action& action, const std::string& app,
                                       const std::optional<TextWriteTraceToken>& trace,
                                       const std::optional<platform::AXElement>& element, int reads) {
    using Kind = DeliveryRepair::Action::Kind;
    const std::string load = SystemLoad::load1Suffix();
    const std::string after = " after " + std::to_string(reads) + " reads";
    switch (action.kind) {
    case Kind::notNeeded:
        note(trace,
             "delivery-repair=not-needed reason=" + action.text + " reads=" + std::to_string(reads) + load);
        Log::write("insert-repair: not needed — " + action.text + after + " (" + app + ")");
        return;
    case Kind::refuse:
        note(trace,
             "delivery-repair=refused reason=" + action.text + " reads=" + std::to_string(reads) + load);
        if (action.text == "field-holds-other-text") {
            Log::write("insert-repair: refused — field-holds-other-text" + after +
                       "; not repaired, no card, the dictation is in history (" + app + ")");
        } else {
            Log::write("insert-repair: " + action.text + after +
                       " — not proven that the text was lost; no card, the dictation is in history (" + app +
                       ")");
        }
        return;
    case Kind::reinsert:
    case Kind::appendTail:
        break;
    }
    if (element && AXText::pid(*element) != FocusSnapshot::shared().frontmostPID()) {
        note(trace, "delivery-repair=skipped reason=focus-moved-on" + load);
        Log::write("insert-repair: loss proven, but the focus moved on — not pasting; the dictation is in "
                   "history (" +
                   app + ")");
        return;
    }
    const bool whole = action.kind == Kind::reinsert;
    const std::string chars = std::to_string(platform::Text::graphemeCount(action.text));
    note(trace, std::string("delivery-repair=suppressed verdict=") + (whole ? "reinsert" : "append-tail") +
                    " chars=" + chars + " reads=" + std::to_string(reads) + load);
    Log::write(std::string("insert-repair: ") + (whole ? "full loss" : "truncated delivery") +
               " suspected (" + chars + " chars) — automatic paste is off, the dictation is in history (" +
               app + ")" + load);
}

void LayoutDeliveryAudit::scheduleTypedTextAudit(std::string typed, std::string erased, std::string app) {
    if (typed.empty()) {
        return;
    }
    std::optional<std::string> bundle = frontmost_.frontmostApp().bundle;
    std::weak_ptr<const int> alive = lifetime_;
    auto work = [this, alive, typed = std::move(typed), erased = std::move(erased), app = std::move(app),
                 bundle = std::move(bundle)] {
        CorrectionAuditField field = readCorrectionAuditField();
        platform::DispatchQueue::main().async(
            [this, alive, field = std::move(field), typed, erased, app, bundle] {
                if (!alive.expired()) {
                    auditTypedText(field, app, typed, erased, bundle);
                }
            });
    };
    platform::DispatchQueue::main().asyncAfter(
        typedTextAuditDelay, [work = std::move(work)] { deliveryAuditQueue().async(work); });
}

LayoutDeliveryAudit::CorrectionAuditField LayoutDeliveryAudit::readCorrectionAuditField() {
    CorrectionAuditField field;
    field.element = AXText::systemWideFocusedElement(
        AXCallSite{"LayoutSwitcher+DeliveryAudit", "readCorrectionAuditField()", __LINE__});
    if (!field.element) {
        return field;
    }
    field.element->setMessagingTimeout(auditReadTimeout);
    // On the compose stage the value is the stage's virtual field, not the element's own.
    field.value = AXText::readValue(*field.element);
    field.acceptsWrite = field.value && !field.value->empty() && AXText::canWriteText(*field.element);
    return field;
}

void LayoutDeliveryAudit::auditTypedText(const CorrectionAuditField& field, const std::string& app,
                                         const std::string& typed, const std::string& erased,
                                         const std::optional<std::string>& bundle) {
    if (!field.element || !field.value || field.value->empty()) {
        return;
    }
    const std::vector<std::string> characters = platform::Text::graphemes(*field.value);
    const std::string tail =
        lastCharacters(characters, platform::Text::graphemeCount(typed) + auditTailMargin);
    const std::size_t at = tail.rfind(typed);
    if (at == std::string::npos) {
        Log::write("⚠ layout/audit: typed text not found in the field tail (expected " +
                   std::to_string(platform::Text::graphemeCount(typed)) + " chars, tail " +
                   std::to_string(platform::Text::graphemeCount(tail)) + " chars, " + app +
                   ") — correction did not land or was erased right away");
        if (typing_.lastConversionForVeto() && typing_.lastConversionForVeto()->shown == typed) {
            typing_.setLastConversionForVeto(std::nullopt);
        }
        return;
    }
    // The letters flush left of the match are a leftover only when they begin the erased word: the
    // person's own letters before a word begun by a click are not.
    const std::vector<std::string> before = platform::Text::graphemes(std::string_view(tail).substr(0, at));
    std::size_t letters = 0;
    while (letters < before.size() && LayoutText::isLetter(before[before.size() - 1 - letters])) {
        ++letters;
    }
    const std::string run = lastCharacters(before, letters);
    if (letters > 0 && erased.starts_with(run)) {
        Log::write(
            "⚠ layout/audit: a letter is left before the typed text — unerased leftover (class: unerased "
            "leftover, " +
            app + "): " + Log::userText(tail.substr(at - before.back().size())));
        if (bundle && field.acceptsWrite) {
            std::optional<int> pid = AXText::pid(*field.element);
            frontmost_.noteDeliveryMiss(*bundle, app, pid && AXText::isAXWriteRefused(*pid));
        }
        return;
    }
    if (bundle) {
        frontmost_.resetDeliveryMisses(*bundle);
    }
}

std::optional<LayoutDeliveryAudit::FieldBeforeWrite> LayoutDeliveryAudit::undoFieldBeforeWrite() {
    std::optional<AXText::Element> element = AXText::focusedElement(
        AXCallSite{"LayoutSwitcher+DeliveryAudit", "undoFieldBeforeWrite()", __LINE__});
    if (!element) {
        return std::nullopt;
    }
    std::optional<DeliveryRepair::FieldSnapshot> snapshot = DeliveryRepair::FieldSnapshot::read(*element);
    if (!snapshot) {
        return std::nullopt;
    }
    return FieldBeforeWrite{*element, std::move(*snapshot)};
}

void LayoutDeliveryAudit::auditUndoDelivery(const std::optional<FieldBeforeWrite>& before,
                                            std::int64_t erased, const std::string& inserted,
                                            std::int64_t typedAt) {
    auditEditDelivery(LayoutEditAudit::EditAuditOwner::undo, before, erased, inserted, typedAt);
}

void LayoutDeliveryAudit::auditGestureDelivery(const std::optional<FieldBeforeWrite>& before,
                                               std::int64_t erased, const std::string& inserted,
                                               std::int64_t typedAt) {
    auditEditDelivery(LayoutEditAudit::EditAuditOwner::manual, before, erased, inserted, typedAt);
}

void LayoutDeliveryAudit::auditEditDelivery(LayoutEditAudit::EditAuditOwner owner,
                                            const std::optional<FieldBeforeWrite>& before,
                                            std::int64_t erased, const std::string& inserted,
                                            std::int64_t typedAt) {
    const bool undo = owner == LayoutEditAudit::EditAuditOwner::undo;
    const std::string tag = undo ? "layout/undo" : "layout/gesture";
    if (!before) {
        Log::write(tag + ": field before " + (undo ? "undo" : "gesture") +
                   " was not readable via AX — no delivery self-check (" + frontmost_.frontmostAppName() +
                   ")");
        return;
    }
    std::optional<DeliveryRepair::EditPacket> packet =
        DeliveryRepair::EditPacket::make(before->snapshot, erased, inserted);
    if (!packet) {
        Log::write(tag + ": AX caret is not where we erase — no delivery self-check (" +
                   frontmost_.frontmostAppName() + ")");
        return;
    }
    editAudit_.scheduleEditAudit(LayoutEditAudit::EditAuditJob{.element = before->element,
                                                               .pid = AXText::pid(before->element),
                                                               .packet = std::move(*packet),
                                                               .prefix = tag,
                                                               .typedGen = typedAt,
                                                               .owner = owner},
                                 gestureAuditDelay, undo);
}

} // namespace marlet
