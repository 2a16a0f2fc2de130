#include "layout/AXProbeReader.hpp"

#include "platform/desktop/Accessibility.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/Platform.hpp"

#include <mutex>

namespace marlet::AXProbeReader {
namespace {

using platform::AXError;

struct Probe {
    platform::DispatchQueue queue{std::string(queueLabel), platform::QualityOfService::userInitiated};
    std::mutex mutex;
    Reader reader;
};

Probe& probe() {
    return platform::Platform::current().shared<Probe>();
}

} // namespace

platform::DispatchQueue& queue() {
    return probe().queue;
}

Reader reader() {
    Probe& shared = probe();
    std::lock_guard lock(shared.mutex);
    return shared.reader ? shared.reader : Reader(read);
}

void setReader(Reader replacement) {
    Probe& shared = probe();
    std::lock_guard lock(shared.mutex);
    shared.reader = std::move(replacement);
}

AXProbeReading read(int pid, float seconds) {
    platform::Accessibility& ax = platform::Desktop::current().accessibility();
    platform::AXElement app = ax.applicationElement(pid);
    ax.setMessagingTimeout(app, seconds);
    auto focused = ax.copyAttributeValue(app, "AXFocusedUIElement");
    if (!focused) {
        return focused.error() == AXError::cannotComplete
                   ? AXProbeReading::timeout("focus")
                   : AXProbeReading::noFocus(platform::code(focused.error()));
    }
    const platform::AXElement* element = focused->get<platform::AXElement>();
    if (element == nullptr || element->isNull()) {
        return AXProbeReading::noFocus(0);
    }
    ax.setMessagingTimeout(*element, seconds);
    auto value = ax.copyAttributeValue(*element, "AXValue");
    if (!value && value.error() == AXError::cannotComplete) {
        return AXProbeReading::timeout("value");
    }
    auto range = ax.copyAttributeValue(*element, "AXSelectedTextRange");
    if (!range && range.error() == AXError::cannotComplete) {
        return AXProbeReading::timeout("caret");
    }
    const platform::AXRange* selected = range ? range->get<platform::AXRange>() : nullptr;
    std::int64_t caret = selected != nullptr ? selected->location : -1;
    const std::string* text = value ? value->get<std::string>() : nullptr;
    if (text == nullptr) {
        return AXProbeReading::noValue(caret);
    }
    if (caret < 0) {
        return AXProbeReading::noCaret(static_cast<std::int64_t>(platform::Text::utf16Length(*text)));
    }
    return AXProbeReading::ok(*text, caret);
}

} // namespace marlet::AXProbeReader
