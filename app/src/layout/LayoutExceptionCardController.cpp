#include "layout/LayoutExceptionCardController.hpp"

#include "common/AppIdentity.hpp"
#include "common/Localization.hpp"
#include "common/Log.hpp"
#include "design/CornerCard.hpp"
#include "layout/LayoutExceptionCardBody.hpp"
#include "platform/foundation/Defaults.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/ui/HostingWindow.hpp"

#include <utility>

namespace marlet {

LayoutExceptionCardController& LayoutExceptionCardController::shared() {
    return platform::Platform::current().shared<LayoutExceptionCardController>();
}

LayoutExceptionCardController::~LayoutExceptionCardController() {
    if (hideWork_) {
        hideWork_->cancel();
    }
}

bool LayoutExceptionCardController::isEnabled() {
    std::optional<std::string> identifier = AppIdentity::mainBundleIdentifier();
    if (!identifier || *identifier != AppIdentity::appBundleIdentifier) {
        return false;
    }
    return platform::Defaults::standard().boolValue(settingKey).value_or(true);
}

InterfaceText LayoutExceptionCardController::message(std::string_view word, Change change) {
    if (change == Change::added) {
        return InterfaceText(TableText{"layout.exception.added", "«%1$@» — в исключениях"},
                             {std::string(word)});
    }
    return InterfaceText(TableText{"layout.exception.removed", "«%1$@» — убрано из исключений"},
                         {std::string(word)});
}

void LayoutExceptionCardController::confirm(std::string word, Change change) {
    if (!isEnabled()) {
        return;
    }
    platform::DispatchQueue::main().async([this, word = std::move(word), change] { show(word, change); });
}

void LayoutExceptionCardController::show(std::string_view word, Change change) {
    hide();
    panel_ = showCornerCard(platform::ui::View(LayoutExceptionCardBody{message(word, change)}),
                            LayoutExceptionCardBody::cornerRadius, margin);
    hideWork_ = platform::WorkItem::make([this] { hide(); });
    platform::DispatchQueue::main().asyncAfter(lifetime, hideWork_);
    Log::write("layout/exception-card: " + std::string(change == Change::added ? "added" : "removed") + " " +
               Log::userText(word));
}

void LayoutExceptionCardController::hide() {
    if (hideWork_) {
        std::exchange(hideWork_, nullptr)->cancel();
    }
    if (panel_) {
        std::exchange(panel_, nullptr)->window().orderOut();
    }
}

} // namespace marlet
