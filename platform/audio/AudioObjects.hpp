#pragma once

#include "platform/audio/AudioDevice.hpp"
#include "platform/audio/AudioPropertyScript.hpp"
#include "platform/audio/AudioPropertyWrite.hpp"
#include "platform/audio/AudioStatus.hpp"

#include <cstdint>
#include <deque>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet::platform {

class DispatchQueue;

// The audio system's objects: the system object (the device list and the default input and output)
// and the devices with their properties. The application reads and writes properties by object and
// address, each call answering a status, and listens for changes on a queue of its choice. Tests
// plug devices in and out, change properties as the person would, script how reads and writes are
// answered, and read back every write the application made.
class AudioObjects {
public:
    using Listener =
        std::function<void(AudioObjectID object, const std::vector<AudioPropertyAddress>& changed)>;
    using ListenerID = std::uint64_t;

    // `queue` runs the landing of writes scripted to land late.
    explicit AudioObjects(DispatchQueue& queue);
    AudioObjects(const AudioObjects&) = delete;
    AudioObjects& operator=(const AudioObjects&) = delete;

    // The application's side.
    bool hasProperty(AudioObjectID object, const AudioPropertyAddress& address) const;
    std::expected<bool, AudioStatus> isPropertySettable(AudioObjectID object,
                                                        const AudioPropertyAddress& address) const;
    std::expected<std::uint32_t, AudioStatus> propertyDataSize(AudioObjectID object,
                                                               const AudioPropertyAddress& address) const;
    std::expected<AudioPropertyValue, AudioStatus> propertyData(AudioObjectID object,
                                                                const AudioPropertyAddress& address);
    // The same read for a value of a known type; a value of another type is `badPropertySize`.
    std::expected<std::uint32_t, AudioStatus> uint32Property(AudioObjectID object,
                                                             const AudioPropertyAddress& address);
    std::expected<float, AudioStatus> float32Property(AudioObjectID object,
                                                      const AudioPropertyAddress& address);
    std::expected<std::string, AudioStatus> stringProperty(AudioObjectID object,
                                                           const AudioPropertyAddress& address);
    std::expected<std::vector<AudioObjectID>, AudioStatus>
    objectListProperty(AudioObjectID object, const AudioPropertyAddress& address);
    AudioStatus setPropertyData(AudioObjectID object, const AudioPropertyAddress& address,
                                const AudioPropertyValue& value);
    // Calls `listener` on `queue` after each change of the property.
    std::expected<ListenerID, AudioStatus> addPropertyListener(AudioObjectID object,
                                                               const AudioPropertyAddress& address,
                                                               DispatchQueue& queue, Listener listener);
    AudioStatus removePropertyListener(ListenerID id);

    // The test's side. Devices are listed in the order they were plugged in.
    AudioObjectID addDevice(AudioDeviceDescription description);
    // Unplugs the device; a default device that goes is replaced by the first remaining device of its
    // direction, or none.
    bool removeDevice(std::string_view uid);
    // Unplugs the device and plugs it in again: same UID and state, a new object number, the defaults
    // it held kept.
    std::optional<AudioObjectID> replug(std::string_view uid);
    std::optional<AudioObjectID> deviceID(std::string_view uid) const;
    std::optional<AudioDeviceDescription> device(std::string_view uid) const;
    std::vector<AudioDeviceDescription> devices() const;
    bool setDefaultInput(std::optional<std::string_view> uid);
    bool setDefaultOutput(std::optional<std::string_view> uid);
    std::optional<std::string> defaultInputUID() const;
    std::optional<std::string> defaultOutputUID() const;
    // A change made by the person or the system, not by the application: not scripted, not recorded.
    bool change(std::string_view uid, const AudioPropertyAddress& address, const AudioPropertyValue& value);
    // Scripts queue up per device UID and address; each answers its `times` calls, then the next one
    // (or the plain behaviour) takes over. They stay with the UID across a replug.
    void scriptReads(std::string_view uid, const AudioPropertyAddress& address, AudioReadScript script);
    void scriptWrites(std::string_view uid, const AudioPropertyAddress& address, AudioWriteScript script);
    void clearScripts(std::string_view uid);
    // Listener registrations for `address` fail with `status` from now on.
    void refuseListeners(const AudioPropertyAddress& address, AudioStatus status);
    std::vector<AudioPropertyWrite> writes() const;

    // When the device of that number was unplugged, if it was.
    std::optional<double> removedAt(AudioObjectID object) const;

private:
    struct Registration {
        AudioObjectID object;
        AudioPropertyAddress address;
        DispatchQueue* queue;
        std::shared_ptr<const Listener> listener;
    };
    using ScriptKey = std::pair<std::string, AudioPropertyAddress>;
    template <class Script> using Scripts = std::map<ScriptKey, std::deque<Script>>;
    using Changes = std::vector<std::pair<AudioObjectID, AudioPropertyAddress>>;

    const AudioDevice* find(AudioObjectID object) const;
    AudioDevice* find(AudioObjectID object);
    const AudioDevice* find(std::string_view uid) const;
    AudioDevice* find(std::string_view uid);
    std::optional<AudioPropertyValue> systemValue(const AudioPropertyAddress& address) const;
    std::optional<AudioReadScript> takeRead(const std::string& uid, const AudioPropertyAddress& address);
    std::optional<AudioWriteScript> takeWrite(const std::string& uid, const AudioPropertyAddress& address);
    AudioStatus write(AudioDevice& device, const AudioPropertyAddress& address,
                      const AudioPropertyValue& value, Changes& changes);
    void land(AudioDevice& device, const AudioPropertyAddress& address, const AudioPropertyValue& value,
              Changes& changes);
    bool setDefault(AudioObjectID& slot, std::uint32_t selector, std::optional<std::string_view> uid);
    void unplug(std::vector<AudioDevice>::iterator device, Changes& changes);
    void notify(const Changes& changes);

    DispatchQueue& queue_;
    mutable std::mutex mutex_;
    std::vector<AudioDevice> devices_;
    AudioObjectID nextID_ = 40;
    AudioObjectID defaultInput_ = AudioObject::unknown;
    AudioObjectID defaultOutput_ = AudioObject::unknown;
    std::map<AudioObjectID, double> removedAt_;
    Scripts<AudioReadScript> readScripts_;
    Scripts<AudioWriteScript> writeScripts_;
    std::map<AudioPropertyAddress, AudioStatus> refusedListeners_;
    std::map<ListenerID, Registration> listeners_;
    ListenerID nextListener_ = 1;
    std::vector<AudioPropertyWrite> writes_;
};

} // namespace marlet::platform
