/*
 * Listens on the system audio object for device changes and folds a burst of them into one call of
 * the handler. Each notification goes through scheduleSettle, which replaces the pending work
 * item, and settle runs when the delay passes undisturbed. The installed flag and the pending item
 * live in one RouteWatch shared through the platform, and the listeners and the delayed work both
 * use the main queue.
 */
#include "audio/AudioRoute.hpp"

#include "audio/DictationAudioDevices.hpp"
#include "audio/DictationMicrophones.hpp"
#include "common/Log.hpp"
#include "platform/audio/Audio.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/Platform.hpp"

#include <memory>

namespace marlet {
namespace {

namespace Selector = platform::AudioSelector;

struct RouteWatch {
    bool installed = false;
    std::shared_ptr<platform::WorkItem> pendingSettle;
};

RouteWatch& routeWatch() {
    return platform::Platform::current().shared<RouteWatch>();
}

void settle(const std::function<void()>& handler) {
    // The microphone list is told first, so the handler runs after it has heard of the change.
    DictationMicrophones::shared().devicesChanged();
    Log::write("audio: settled device change; invalidating idle dictation capture");
    handler();
}

void scheduleSettle(const std::function<void()>& handler) {
    auto& watch = routeWatch();
    // Each change restarts the wait: changes at 0 and 0.3 seconds give one settle at about 0.8.
    if (watch.pendingSettle) {
        watch.pendingSettle->cancel();
    }
    watch.pendingSettle = platform::WorkItem::make([handler] {
        // Cleared before the handler runs, since clearing it afterwards would drop a settle
        // scheduled meanwhile.
        routeWatch().pendingSettle.reset();
        settle(handler);
    });
    platform::DispatchQueue::main().asyncAfter(AudioRoute::settleDelay, watch.pendingSettle);
}

} // namespace

void AudioRoute::install(std::function<void()> changeHandler) {
    auto& watch = routeWatch();
    if (watch.installed) {
        return;
    }
    watch.installed = true;
    auto& objects = platform::Audio::current().objects();
    for (std::uint32_t selector :
         {Selector::defaultInputDevice, Selector::defaultOutputDevice, Selector::devices}) {
        auto added = objects.addPropertyListener(
            platform::AudioObject::system,
            platform::AudioPropertyAddress{selector, DictationAudioDevices::globalScope},
            platform::DispatchQueue::main(),
            [changeHandler](platform::AudioObjectID, const auto&) { scheduleSettle(changeHandler); });
        // A failed listener is logged and the remaining selectors are still tried.
        if (!added) {
            Log::write("audio: route listener failed: " + std::to_string(platform::code(added.error())));
        }
    }
}

std::string AudioRoute::defaultInputName() {
    auto device = DictationAudioDevices::uint32Property(
        platform::AudioObject::system, Selector::defaultInputDevice, DictationAudioDevices::globalScope);
    if (!device || *device == platform::AudioObject::unknown) {
        return "no device";
    }
    return DictationAudioDevices::stringProperty(*device, Selector::name)
        .value_or("device " + std::to_string(*device));
}

} // namespace marlet
