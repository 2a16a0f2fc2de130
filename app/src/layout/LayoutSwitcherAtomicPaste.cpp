#include "accessibility/AXCallSite.hpp"
#include "accessibility/AXText.hpp"
#include "accessibility/ComposeStage.hpp"
#include "common/Log.hpp"
#include "layout/LayoutClock.hpp"
#include "layout/LayoutSwitcher.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/desktop/Workspace.hpp"

#include <memory>

namespace marlet {
namespace {

// What the field looked like when the paste was asked for, and why its gate refused, if it did.
struct AtomicPasteSnapshot {
    std::int64_t typedGen = 0;
    std::uint64_t cursor = 0;
    std::optional<std::int32_t> pid;
    std::optional<platform::AXElement> element;
    std::optional<DeliveryRepair::FieldSnapshot> field;
    std::optional<std::string> refusal;
};

std::optional<std::int32_t> frontmostProcess() {
    return platform::Desktop::current().workspace().frontmostPid();
}

} // namespace

void LayoutSwitcher::pasteAtomically(std::string text, std::int64_t erasing, TextWriteOrigin origin,
                                     std::function<bool()> shouldCommit,
                                     std::function<void(bool)> completion) {
    auto snapshot = std::make_shared<AtomicPasteSnapshot>();
    snapshot->typedGen = generations_.typed();
    snapshot->cursor = generations_.cursor();
    if (!ComposeStage::isActive()) {
        snapshot->pid = frontmostProcess();
        snapshot->element = AXText::focusedElement(AXCallSite{
            "LayoutSwitcher+IO", "pasteAtomically(_:erasing:origin:shouldCommit:completion:)", __LINE__});
        if (snapshot->element) {
            snapshot->field = DeliveryRepair::FieldSnapshot::read(*snapshot->element);
        }
    }
    std::weak_ptr<const int> alive = lifetime();
    // Asked once, at the moment of writing; the first failing check names the refusal.
    auto gate = [this, alive, snapshot, shouldCommit = std::move(shouldCommit)]() -> bool {
        auto refuse = [&snapshot](std::string reason) {
            snapshot->refusal = std::move(reason);
            return false;
        };
        if (alive.expired()) {
            return false;
        }
        if (generations_.typed() != snapshot->typedGen) {
            return refuse("typed");
        }
        if (generations_.cursor() != snapshot->cursor) {
            return refuse("caret-moved");
        }
        if (shouldCommit && !shouldCommit()) {
            return refuse("caller");
        }
        if (ComposeStage::isActive()) {
            return true;
        }
        const std::optional<std::int32_t> pid = frontmostProcess();
        if (!snapshot->pid || !pid || *pid != *snapshot->pid) {
            return refuse("app-changed");
        }
        if (!snapshot->element) {
            return true;
        }
        if (!layoutSelectionIsSameField(*snapshot->element)) {
            return refuse("field-changed");
        }
        if (!snapshot->field) {
            return true;
        }
        std::optional<DeliveryRepair::FieldSnapshot> now =
            DeliveryRepair::FieldSnapshot::read(*snapshot->element);
        return now && *now == *snapshot->field ? true : refuse("field-reads-different");
    };
    auto erase = [this, alive, erasing, origin] {
        if (!alive.expired()) {
            screenTruthLastWriteAt = LayoutClock::now();
            eraseRun(erasing, origin);
        }
    };
    auto finish = [this, alive, snapshot, erasing, origin,
                   completion = std::move(completion)](bool delivered) {
        if (!delivered && !alive.expired() && !ComposeStage::isActive()) {
            Log::write("layout/paste: refused before erasing, text left as it was (gate=" +
                       snapshot->refusal.value_or("clipboard") +
                       ", origin=" + std::string(origin.rawValue()) + ", erase=" + std::to_string(erasing) +
                       ", app=" + frontmost_.frontmostAppName() + ")");
        }
        if (completion) {
            completion(delivered);
        }
    };
    if (ComposeStage::isActive()) {
        std::shared_ptr<ComposeStage> stage = ComposeStage::current();
        if (!stage || !gate()) {
            finish(false);
            return;
        }
        screenTruthLastWriteAt = LayoutClock::now();
        if (erasing > 0) {
            stage->erase(erasing, origin.rawValue());
        }
        stage->insertText(text, origin.rawValue());
        finish(true);
        return;
    }
    if (text.empty()) {
        if (!gate()) {
            finish(false);
            return;
        }
        erase();
        finish(true);
        return;
    }
    if (!clipboardPaste) {
        finish(false);
        return;
    }
    clipboardPaste(std::move(text), origin,
                   ClipboardPasteSteps{std::move(gate), std::move(erase), std::move(finish)});
}

} // namespace marlet
