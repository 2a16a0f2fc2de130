/*
 * Keeps an in-memory set of audio devices and answers property reads, writes and listener
 * registrations on them by object number and address. One mutex guards the devices, defaults,
 * scripts, listeners and write log. The private helpers that look up or alter this state expect
 * the caller to hold it, except setDefault and notify, which lock it themselves. A mutating call
 * collects what changed in a Changes list while locked, releases the mutex, and then passes the
 * list to notify, which posts listener calls to their queues. Scripts are consulted only on the
 * application's reads and writes, after the plain checks on object and property have passed.
 */
#include "platform/audio/AudioObjects.hpp"

#include "platform/runtime/Clock.hpp"
#include "platform/runtime/DispatchQueue.hpp"

#include <algorithm>

namespace marlet::platform {
namespace {

// The system object's properties exist only at global scope on the main element, so the selector
// alone determines the address.
constexpr AudioPropertyAddress systemAddress(std::uint32_t selector) {
    return {selector, AudioScope::global, mainElement};
}

// Narrows a read to one alternative of the value variant. An error passes through unchanged, and a
// value holding another type becomes badPropertySize; nothing is converted.
template <class T> std::expected<T, AudioStatus> typed(std::expected<AudioPropertyValue, AudioStatus> value) {
    if (!value) {
        return std::unexpected(value.error());
    }
    if (auto* typedValue = std::get_if<T>(&*value)) {
        return std::move(*typedValue);
    }
    return std::unexpected(AudioStatus::badPropertySize);
}

// Takes the answer for one call from the script queue of this UID and address, or nothing when no
// script waits. With times = 2, the first call leaves 1, the second leaves 0 and pops the script,
// and the third gets the next one. A script marked always stays at the front, so those queued
// behind it are not reached until the scripts are cleared.
template <class Script>
std::optional<Script>
take(std::map<std::pair<std::string, AudioPropertyAddress>, std::deque<Script>>& scripts,
     const std::string& uid, const AudioPropertyAddress& address) {
    auto it = scripts.find({uid, address});
    // Popping the last script leaves an empty deque in the map, so a key that is found may still
    // have nothing to give.
    if (it == scripts.end() || it->second.empty()) {
        return std::nullopt;
    }
    // Copied before the count goes down, because pop_front destroys the original.
    Script script = it->second.front();
    auto& front = it->second.front();
    if (front.times != Script::always && --front.times <= 0) {
        it->second.pop_front();
    }
    return script;
}

} // namespace

AudioObjects::AudioObjects(DispatchQueue& queue) : queue_(queue) {}

// The pointer refers into the devices_ vector, so it is good only while mutex_ is held and no
// device is added or erased. AudioObject::unknown and AudioObject::system match no device, since
// device numbers start at 40 and count up.
const AudioDevice* AudioObjects::find(AudioObjectID object) const {
    auto it = std::find_if(devices_.begin(), devices_.end(), [&](const auto& d) { return d.id() == object; });
    return it == devices_.end() ? nullptr : &*it;
}

AudioDevice* AudioObjects::find(AudioObjectID object) {
    // Casting const away is sound here because this overload runs on a non-const object, whose
    // devices are not const either.
    return const_cast<AudioDevice*>(std::as_const(*this).find(object));
}

const AudioDevice* AudioObjects::find(std::string_view uid) const {
    auto it = std::find_if(devices_.begin(), devices_.end(),
                           [&](const auto& d) { return d.description().uid == uid; });
    return it == devices_.end() ? nullptr : &*it;
}

AudioDevice* AudioObjects::find(std::string_view uid) {
    return const_cast<AudioDevice*>(std::as_const(*this).find(uid));
}

// Returns nothing for a property the system object lacks, which callers turn into unknownProperty.
// A default that is unset still counts as a value: it reads as AudioObject::unknown.
std::optional<AudioPropertyValue> AudioObjects::systemValue(const AudioPropertyAddress& address) const {
    if (address.scope != AudioScope::global || address.element != mainElement) {
        return std::nullopt;
    }
    switch (address.selector) {
    case AudioSelector::devices: {
        std::vector<AudioObjectID> ids;
        for (const auto& device : devices_) {
            ids.push_back(device.id());
        }
        return ids;
    }
    case AudioSelector::defaultInputDevice:
        return defaultInput_;
    case AudioSelector::defaultOutputDevice:
        return defaultOutput_;
    default:
        return std::nullopt;
    }
}

// Leaves scripts untouched, so asking whether a property exists does not use up a scripted read.
// An object number that matches no device answers false.
bool AudioObjects::hasProperty(AudioObjectID object, const AudioPropertyAddress& address) const {
    std::lock_guard lock(mutex_);
    if (object == AudioObject::system) {
        return systemValue(address).has_value();
    }
    const auto* device = find(object);
    return device && device->has(address);
}

std::expected<bool, AudioStatus> AudioObjects::isPropertySettable(AudioObjectID object,
                                                                  const AudioPropertyAddress& address) const {
    std::lock_guard lock(mutex_);
    if (object == AudioObject::system) {
        // Each property the system object has is read-only through this interface; defaults change
        // through setDefault or when a device is unplugged.
        return systemValue(address) ? std::expected<bool, AudioStatus>(false)
                                    : std::unexpected(AudioStatus::unknownProperty);
    }
    const auto* device = find(object);
    if (!device) {
        return std::unexpected(AudioStatus::badObject);
    }
    if (!device->has(address)) {
        return std::unexpected(AudioStatus::unknownProperty);
    }
    return device->isSettable(address);
}

// Measures the value currently held, without consulting or consuming a read script.
std::expected<std::uint32_t, AudioStatus>
AudioObjects::propertyDataSize(AudioObjectID object, const AudioPropertyAddress& address) const {
    std::lock_guard lock(mutex_);
    std::optional<AudioPropertyValue> value;
    if (object == AudioObject::system) {
        value = systemValue(address);
    } else if (const auto* device = find(object)) {
        value = device->value(address);
    } else {
        return std::unexpected(AudioStatus::badObject);
    }
    if (!value) {
        return std::unexpected(AudioStatus::unknownProperty);
    }
    return dataSize(*value);
}

std::optional<AudioReadScript> AudioObjects::takeRead(const std::string& uid,
                                                      const AudioPropertyAddress& address) {
    return take(readScripts_, uid, address);
}

std::optional<AudioWriteScript> AudioObjects::takeWrite(const std::string& uid,
                                                        const AudioPropertyAddress& address) {
    return take(writeScripts_, uid, address);
}

// The plain value is looked up first, so a missing object or property is reported without spending
// a script. A script then either fails the read, replaces the value, or lets the real one through.
std::expected<AudioPropertyValue, AudioStatus>
AudioObjects::propertyData(AudioObjectID object, const AudioPropertyAddress& address) {
    std::lock_guard lock(mutex_);
    if (object == AudioObject::system) {
        auto value = systemValue(address);
        return value ? std::expected<AudioPropertyValue, AudioStatus>(std::move(*value))
                     : std::unexpected(AudioStatus::unknownProperty);
    }
    const auto* device = find(object);
    if (!device) {
        return std::unexpected(AudioStatus::badObject);
    }
    auto value = device->value(address);
    if (!value) {
        return std::unexpected(AudioStatus::unknownProperty);
    }
    if (auto script = takeRead(device->description().uid, address)) {
        if (script->failure) {
            return std::unexpected(*script->failure);
        }
        // A scripted value stands in only for a float property. For any other type the script has
        // still been used up, but the real value is returned.
        if (script->value && std::holds_alternative<float>(*value)) {
            return *script->value;
        }
    }
    return std::move(*value);
}

// Also fits properties that hold a single object number, such as the default devices, because
// AudioObjectID is the same type as std::uint32_t.
std::expected<std::uint32_t, AudioStatus> AudioObjects::uint32Property(AudioObjectID object,
                                                                       const AudioPropertyAddress& address) {
    return typed<std::uint32_t>(propertyData(object, address));
}

std::expected<float, AudioStatus> AudioObjects::float32Property(AudioObjectID object,
                                                                const AudioPropertyAddress& address) {
    return typed<float>(propertyData(object, address));
}

std::expected<std::string, AudioStatus> AudioObjects::stringProperty(AudioObjectID object,
                                                                     const AudioPropertyAddress& address) {
    return typed<std::string>(propertyData(object, address));
}

std::expected<std::vector<AudioObjectID>, AudioStatus>
AudioObjects::objectListProperty(AudioObjectID object, const AudioPropertyAddress& address) {
    return typed<std::vector<AudioObjectID>>(propertyData(object, address));
}

// Stores a value and records a change only if the property reads differently afterwards. Storing
// 0.5 over 0.5 therefore succeeds without notifying anyone.
void AudioObjects::land(AudioDevice& device, const AudioPropertyAddress& address,
                        const AudioPropertyValue& value, Changes& changes) {
    const auto before = device.value(address);
    if (device.store(address, value) && device.value(address) != before) {
        changes.emplace_back(device.id(), address);
    }
}

// Runs with mutex_ held and only appends to changes; the caller notifies after unlocking. The
// checks for existence, type and settability come before takeWrite, so a write refused by them
// leaves the script queue as it was.
AudioStatus AudioObjects::write(AudioDevice& device, const AudioPropertyAddress& address,
                                const AudioPropertyValue& value, Changes& changes) {
    const auto current = device.value(address);
    if (!current) {
        return AudioStatus::unknownProperty;
    }
    // Compares which alternative each variant holds, not the values. An integer 1 written to a
    // float property is refused rather than converted to 1.0.
    if (current->index() != value.index()) {
        return AudioStatus::badPropertySize;
    }
    if (!device.isSettable(address)) {
        return AudioStatus::illegalOperation;
    }
    // Without a script, a default-constructed one supplies the plain behaviour, so one path below
    // serves both cases.
    const auto script = takeWrite(device.description().uid, address).value_or(AudioWriteScript{});
    if (script.refusal) {
        return *script.refusal;
    }
    // The value that ends up in the device may differ from the one requested. For example, a write
    // of 0.5 with landsAt 0.4 stores 0.4, while the write log keeps 0.5.
    AudioPropertyValue landing = value;
    if (script.landsAt && std::holds_alternative<float>(value)) {
        landing = *script.landsAt;
    }
    if (script.landing == AudioWriteScript::Landing::atOnce) {
        land(device, address, landing, changes);
    } else if (script.landing == AudioWriteScript::Landing::late) {
        // The device is captured by number, not by pointer, because devices_ may have changed by
        // the time this runs. If the device was unplugged meanwhile, find returns null and the
        // landing is dropped; a replug has the same effect, since the device then carries a new
        // number. The block fills its own change list because the caller's is gone by then.
        queue_.asyncAfter(script.delay, [this, object = device.id(), address, landing] {
            Changes late;
            {
                std::lock_guard lock(mutex_);
                if (auto* target = find(object)) {
                    land(*target, address, landing, late);
                }
            }
            // Called after the inner scope has released mutex_, which notify locks again.
            notify(late);
        });
    }
    // Also the answer for a landing that is neither atOnce nor late, where nothing is stored, and
    // for a late one that has yet to happen.
    return AudioStatus::noError;
}

// Records every attempt, refused ones included, with the value as requested and the status
// returned. The entry is added under the same lock as the write, so the log order matches the
// order in which writes took effect or were refused.
AudioStatus AudioObjects::setPropertyData(AudioObjectID object, const AudioPropertyAddress& address,
                                          const AudioPropertyValue& value) {
    Changes changes;
    // The UID stays empty when the target is the system object or a number that matches no device.
    AudioPropertyWrite record{Clock::active().uptime(), object, "", address, value, AudioStatus::noError};
    {
        std::lock_guard lock(mutex_);
        auto* device = find(object);
        if (object == AudioObject::system) {
            record.status =
                systemValue(address) ? AudioStatus::illegalOperation : AudioStatus::unknownProperty;
        } else if (!device) {
            record.status = AudioStatus::badObject;
        } else {
            record.uid = device->description().uid;
            record.status = write(*device, address, value, changes);
        }
        writes_.push_back(record);
    }
    notify(changes);
    return record.status;
}

// A refusal set for the address wins over the check of the object, so it applies to every object,
// even one that does not exist. The queue is kept as a plain pointer and must outlive the
// registration and any notification under way.
std::expected<AudioObjects::ListenerID, AudioStatus>
AudioObjects::addPropertyListener(AudioObjectID object, const AudioPropertyAddress& address,
                                  DispatchQueue& queue, Listener listener) {
    std::lock_guard lock(mutex_);
    if (auto refused = refusedListeners_.find(address); refused != refusedListeners_.end()) {
        return std::unexpected(refused->second);
    }
    if (object != AudioObject::system && !find(object)) {
        return std::unexpected(AudioStatus::badObject);
    }
    const ListenerID id = nextListener_++;
    // The listener is held by shared pointer so that calls already queued share it and keep it
    // alive after the registration is removed.
    listeners_[id] = {object, address, &queue, std::make_shared<const Listener>(std::move(listener))};
    return id;
}

// An unknown or already removed ID answers illegalOperation. Removal stops later notifications
// from finding the listener, but a call already placed on its queue still runs.
AudioStatus AudioObjects::removePropertyListener(ListenerID id) {
    std::lock_guard lock(mutex_);
    return listeners_.erase(id) ? AudioStatus::noError : AudioStatus::illegalOperation;
}

// Must be called with mutex_ released, since the mutex is not recursive and is locked here.
// Matching registrations are copied under the lock and posted after it is released, so handing
// work to a queue does not hold up other callers. Each match becomes its own call with a
// one-element address list: two changes heard by one listener give two calls.
void AudioObjects::notify(const Changes& changes) {
    std::vector<std::pair<Registration, std::pair<AudioObjectID, AudioPropertyAddress>>> due;
    {
        std::lock_guard lock(mutex_);
        for (const auto& change : changes) {
            for (const auto& [id, registration] : listeners_) {
                if (registration.object == change.first && registration.address == change.second) {
                    due.emplace_back(registration, change);
                }
            }
        }
    }
    for (auto& [registration, change] : due) {
        registration.queue->async(
            [listener = registration.listener, change] { (*listener)(change.first, {change.second}); });
    }
}

// Plugging a device in leaves the defaults alone, so even the first device does not become a
// default until one is set.
AudioObjectID AudioObjects::addDevice(AudioDeviceDescription description) {
    Changes changes{{AudioObject::system, systemAddress(AudioSelector::devices)}};
    AudioObjectID id;
    {
        std::lock_guard lock(mutex_);
        id = nextID_++;
        devices_.emplace_back(id, std::move(description));
    }
    notify(changes);
    return id;
}

// Removes the device and repairs the defaults, with mutex_ held. The iterator is invalid after the
// erase, which is why the number is copied first.
void AudioObjects::unplug(std::vector<AudioDevice>::iterator device, Changes& changes) {
    const AudioObjectID id = device->id();
    removedAt_[id] = Clock::active().uptime();
    devices_.erase(device);
    changes.emplace_back(AudioObject::system, systemAddress(AudioSelector::devices));
    // Acts only if the slot pointed at the departed device. The search runs after the erase, so
    // that device cannot be chosen again. With 40, 41 and 42 listed, 40 the default input and only
    // 42 of the others having input, the slot moves to 42.
    auto replace = [&](AudioObjectID& slot, std::uint32_t selector, bool AudioDeviceDescription::*direction) {
        if (slot != id) {
            return;
        }
        auto next = std::find_if(devices_.begin(), devices_.end(),
                                 [&](const auto& d) { return d.description().*direction; });
        slot = next == devices_.end() ? AudioObject::unknown : next->id();
        changes.emplace_back(AudioObject::system, systemAddress(selector));
    };
    replace(defaultInput_, AudioSelector::defaultInputDevice, &AudioDeviceDescription::hasInput);
    replace(defaultOutput_, AudioSelector::defaultOutputDevice, &AudioDeviceDescription::hasOutput);
}

bool AudioObjects::removeDevice(std::string_view uid) {
    Changes changes;
    {
        std::lock_guard lock(mutex_);
        auto it = std::find_if(devices_.begin(), devices_.end(),
                               [&](const auto& d) { return d.description().uid == uid; });
        if (it == devices_.end()) {
            return false;
        }
        unplug(it, changes);
    }
    notify(changes);
    return true;
}

// The whole exchange happens under one lock, so no caller sees the device missing. Replugging 40
// from a list of 40 and 41 gives it number 42 if that is next, and the list becomes 41, 42.
std::optional<AudioObjectID> AudioObjects::replug(std::string_view uid) {
    Changes changes;
    AudioObjectID id;
    {
        std::lock_guard lock(mutex_);
        auto it = std::find_if(devices_.begin(), devices_.end(),
                               [&](const auto& d) { return d.description().uid == uid; });
        if (it == devices_.end()) {
            return std::nullopt;
        }
        const AudioObjectID old = it->id();
        // Noted before unplug, which hands the device's defaults to another device or to none.
        const bool wasInput = defaultInput_ == old;
        const bool wasOutput = defaultOutput_ == old;
        // Copied out because unplug erases the device that holds it.
        AudioDeviceDescription description = it->description();
        unplug(it, changes);
        id = nextID_++;
        devices_.emplace_back(id, std::move(description));
        // Overrides the replacement unplug chose. The changes it recorded name only the
        // properties, so a listener that reads them afterwards gets the new number, and no further
        // entries are needed.
        defaultInput_ = wasInput ? id : defaultInput_;
        defaultOutput_ = wasOutput ? id : defaultOutput_;
    }
    notify(changes);
    return id;
}

std::optional<AudioObjectID> AudioObjects::deviceID(std::string_view uid) const {
    std::lock_guard lock(mutex_);
    const auto* device = find(uid);
    return device ? std::optional(device->id()) : std::nullopt;
}

// Returns a copy, which does not follow later changes to the device.
std::optional<AudioDeviceDescription> AudioObjects::device(std::string_view uid) const {
    std::lock_guard lock(mutex_);
    const auto* device = find(uid);
    return device ? std::optional(device->description()) : std::nullopt;
}

std::vector<AudioDeviceDescription> AudioObjects::devices() const {
    std::lock_guard lock(mutex_);
    std::vector<AudioDeviceDescription> descriptions;
    for (const auto& device : devices_) {
        descriptions.push_back(device.description());
    }
    return descriptions;
}

// Points a default at the device with this UID, or at none when uid is empty. An unknown UID
// returns false and leaves the slot alone; choosing the current default again returns true without
// a notification. The slot comes in by reference, so it is read only once the lock is held.
bool AudioObjects::setDefault(AudioObjectID& slot, std::uint32_t selector,
                              std::optional<std::string_view> uid) {
    Changes changes;
    {
        std::lock_guard lock(mutex_);
        const auto* device = uid ? find(*uid) : nullptr;
        if (uid && !device) {
            return false;
        }
        const AudioObjectID id = device ? device->id() : AudioObject::unknown;
        if (slot != id) {
            slot = id;
            changes.emplace_back(AudioObject::system, systemAddress(selector));
        }
    }
    notify(changes);
    return true;
}

bool AudioObjects::setDefaultInput(std::optional<std::string_view> uid) {
    return setDefault(defaultInput_, AudioSelector::defaultInputDevice, uid);
}

bool AudioObjects::setDefaultOutput(std::optional<std::string_view> uid) {
    return setDefault(defaultOutput_, AudioSelector::defaultOutputDevice, uid);
}

// A default of AudioObject::unknown matches no device, so an unset default comes back as nullopt.
std::optional<std::string> AudioObjects::defaultInputUID() const {
    std::lock_guard lock(mutex_);
    const auto* device = find(defaultInput_);
    return device ? std::optional(device->description().uid) : std::nullopt;
}

std::optional<std::string> AudioObjects::defaultOutputUID() const {
    std::lock_guard lock(mutex_);
    const auto* device = find(defaultOutput_);
    return device ? std::optional(device->description().uid) : std::nullopt;
}

// Goes straight to the device's store, bypassing the settability check, the scripts and the write
// log. The result tells whether the value was stored, not whether it differed: storing an equal
// value returns true and notifies no one.
bool AudioObjects::change(std::string_view uid, const AudioPropertyAddress& address,
                          const AudioPropertyValue& value) {
    Changes changes;
    bool stored;
    {
        std::lock_guard lock(mutex_);
        auto* device = find(uid);
        const auto before = device ? device->value(address) : std::nullopt;
        stored = device && device->store(address, value);
        if (stored && device->value(address) != before) {
            changes.emplace_back(device->id(), address);
        }
    }
    notify(changes);
    return stored;
}

// Keyed by UID rather than object number, which is why scripts survive a replug. The UID need not
// belong to a device yet.
void AudioObjects::scriptReads(std::string_view uid, const AudioPropertyAddress& address,
                               AudioReadScript script) {
    std::lock_guard lock(mutex_);
    readScripts_[{std::string(uid), address}].push_back(script);
}

void AudioObjects::scriptWrites(std::string_view uid, const AudioPropertyAddress& address,
                                AudioWriteScript script) {
    std::lock_guard lock(mutex_);
    writeScripts_[{std::string(uid), address}].push_back(script);
}

// Drops the read and write scripts of every address for this UID, including partly used ones. Late
// landings already queued are unaffected.
void AudioObjects::clearScripts(std::string_view uid) {
    std::lock_guard lock(mutex_);
    std::erase_if(readScripts_, [&](const auto& entry) { return entry.first.first == uid; });
    std::erase_if(writeScripts_, [&](const auto& entry) { return entry.first.first == uid; });
}

// A second call for the same address replaces the status. Listeners registered earlier stay and
// keep being notified.
void AudioObjects::refuseListeners(const AudioPropertyAddress& address, AudioStatus status) {
    std::lock_guard lock(mutex_);
    refusedListeners_[address] = status;
}

std::vector<AudioPropertyWrite> AudioObjects::writes() const {
    std::lock_guard lock(mutex_);
    return writes_;
}

// Object numbers are not reused, so an entry keeps describing the same unplugging. A replug also
// leaves one, under the old number.
std::optional<double> AudioObjects::removedAt(AudioObjectID object) const {
    std::lock_guard lock(mutex_);
    auto it = removedAt_.find(object);
    return it == removedAt_.end() ? std::nullopt : std::optional(it->second);
}

} // namespace marlet::platform
