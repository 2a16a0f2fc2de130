/*
 * Connects the system's Services menu to the quick actions. The provider finds an entry by its
 * message and calls handle(), which reads the pasteboard, builds a selection from it and the
 * frontmost application, and then starts the action or opens the bar on the main queue. Refusals
 * come back through the error string, while failures of the action itself appear later in the bar.
 * registerServices() has to run before the system can reach any of this.
 */
#include "quick/QuickActionsServices.hpp"

#include "common/Localization.hpp"
#include "common/Log.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"
#include "quick/QuickActionPanelController.hpp"
#include "quick/QuickActionSelectionReader.hpp"
#include "quick/QuickActions.hpp"
#include "quick/QuickActionsController.hpp"

#include <algorithm>

namespace marlet {
namespace {

class QuickActionsServiceProvider final : public platform::ServicesProvider {
public:
    bool handles(std::string_view message) const override { return entryOf(message) != nullptr; }
    void perform(std::string_view message, platform::Pasteboard& pasteboard, const std::string&,
                 std::string& error) override {
        if (const auto* entry = entryOf(message)) {
            QuickActionsServices::handle(entry->action, pasteboard, error);
        }
    }

private:
    // The pointer refers into the constant entry table, so it stays valid for the life of the
    // program; an unknown message gives null, which perform() ignores without setting an error.
    static const QuickActionsServices::Entry* entryOf(std::string_view message) {
        const auto& all = QuickActionsServices::entries;
        auto it = std::ranges::find(all, message, &QuickActionsServices::Entry::message);
        return it == all.end() ? nullptr : &*it;
    }
};

struct QuickActionsServicesProviderHolder {
    std::shared_ptr<platform::ServicesProvider> provider = std::make_shared<QuickActionsServiceProvider>();
};

std::string serviceLogName(std::optional<QuickActionID> action) {
    return action ? std::string(rawValue(*action)) : "more";
}

// Every cloud action in declaration order: the bar itself adds copy in front and more behind.
std::vector<QuickActionID> furtherActions() {
    std::vector<QuickActionID> list;
    std::ranges::copy_if(allQuickActionIDs(), std::back_inserter(list), [](QuickActionID a) {
        return a != QuickActionID::copy && a != QuickActionID::more && a != QuickActionID::addToDictionary;
    });
    return list;
}

} // namespace

std::shared_ptr<platform::ServicesProvider> QuickActionsServices::provider() {
    return platform::Platform::current().shared<QuickActionsServicesProviderHolder>().provider;
}

void QuickActionsServices::registerServices() {
    auto& services = platform::Services::current();
    // The provider is set first, so that it is in place when the dynamic services are refreshed.
    services.setProvider(provider());
    services.updateDynamicServices();
}

std::optional<QuickActionSelection>
QuickActionsServices::selection(const std::optional<std::string>& text,
                                const std::optional<platform::RunningApplication>& target,
                                platform::Point pointer) {
    // Trimming serves just to detect blank text; the selection keeps its original spaces. The
    // length limit is inclusive: 250000 graphemes pass, 250001 are refused, and so is any text
    // without a target application.
    if (!text || platform::Text::trimmed(*text).empty() ||
        platform::Text::graphemeCount(*text) > maxTextLength || !target) {
        return std::nullopt;
    }
    QuickActionSelection selection;
    selection.text = *text;
    selection.targetPID = target->pid;
    // An application without a bundle identifier still needs a key: process 812 becomes "pid.812",
    // and the category below is looked up from that same string.
    selection.bundleID = target->bundleIdentifier.value_or("pid." + std::to_string(target->pid));
    selection.appName = target->localizedName ? *target->localizedName
                                              : Localization::string("reply.app.unknown", "Приложение");
    selection.category = categoryForBundleID(selection.bundleID);
    // This makes applyResult() copy the result instead of activating the application and pasting
    // over its selection.
    selection.isEditable = false;
    selection.anchor = pointer;
    selection.detectionPath = "service";
    return selection;
}

void QuickActionsServices::handle(std::optional<QuickActionID> action, platform::Pasteboard& pasteboard,
                                  std::string& error) {
    const std::string name = "«" + serviceLogName(action) + "»";
    if (!QuickActions::isEnabled()) {
        Log::write("Quick Actions service: " + name + " - Quick Actions are off");
        error =
            Localization::string("quickActions.service.off", "Quick Actions выключены в настройках Marlet.");
        return;
    }
    auto& desktop = platform::Desktop::current();
    const auto front = desktop.workspace().frontmostApplication();
    const auto text = pasteboard.string();
    std::optional<platform::RunningApplication> target = front;
    // With this application itself in front there is no outside source, so the target is dropped
    // and selection() refuses. The front value is kept apart because the refusal log still names
    // it.
    if (front && front->pid == desktop.workspace().currentApplication().pid) {
        target.reset();
    }
    // The event system reports the pointer from the top left, whereas the anchor is expected in
    // bottom-left coordinates.
    const platform::Point pointer = QuickActionSelectionReader::cocoaPoint(
        desktop.inputEvents().mouseLocation(), QuickActionSelectionReader::screenMaxY());
    auto built = selection(text, target, pointer);
    if (!built) {
        const std::string from = front ? front->bundleIdentifier.value_or("?") : "?";
        Log::write("Quick Actions service: " + name + " - no text from " + from);
        error = Localization::string("quickActions.service.empty", "Выделите текст и повторите.");
        return;
    }
    Log::write("Quick Actions service: " + name + " " +
               std::to_string(platform::Text::graphemeCount(built->text)) + " chars, " + built->bundleID);
    // Queued so the service call returns to the system before any panel or request starts. The
    // selection is moved into the closure, so the log line above has to read it first.
    platform::DispatchQueue::main().async([action, selection = std::move(*built)] {
        if (action) {
            QuickActionsController::shared().run(*action, selection);
        } else {
            QuickActionPanelController::shared().show(selection, furtherActions());
        }
    });
}

} // namespace marlet
