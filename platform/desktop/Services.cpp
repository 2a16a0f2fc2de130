/*
 * Holds one registered provider and hands it named calls, each with a fresh pasteboard, turning
 * the error text it sets into the result.
 */
#include "platform/desktop/Services.hpp"

#include "platform/runtime/Platform.hpp"

namespace marlet::platform {

Services& Services::current() {
    return Platform::current().shared<Services>();
}

void Services::setProvider(std::shared_ptr<ServicesProvider> provider) {
    std::lock_guard lock(mutex_);
    provider_ = std::move(provider);
}

std::shared_ptr<ServicesProvider> Services::provider() const {
    std::lock_guard lock(mutex_);
    return provider_;
}

void Services::updateDynamicServices() {
    std::lock_guard lock(mutex_);
    ++updates_;
}

int Services::updates() const {
    std::lock_guard lock(mutex_);
    return updates_;
}

Services::Call Services::call(std::string_view message, const std::optional<std::string>& text) {
    // provider() releases the lock before the provider's code runs, and this shared pointer keeps
    // it alive if setProvider replaces it meanwhile.
    auto handler = provider();
    if (!handler || !handler->handles(message)) {
        return {};
    }
    Pasteboard pasteboard;
    // An empty string is still written as text; only a missing one leaves the pasteboard as
    // constructed.
    if (text) {
        pasteboard.clearContents();
        pasteboard.setString(*text);
    }
    std::string error;
    handler->perform(message, pasteboard, "", error);
    return {true, error.empty() ? std::nullopt : std::optional(error)};
}

} // namespace marlet::platform
