#pragma once

#include "platform/foundation/Files.hpp"
#include "platform/foundation/Json.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/runtime/Date.hpp"

#include <concepts>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace marlet::platform {

class DefaultsStore;
struct DefaultsDomain;

struct DefaultsError {
    enum class Kind {
        invalidDomain, // a domain name that cannot name a file
        readOnly,      // a write through another application's domain
        invalidValue,  // a number that is not finite, text that is not UTF-8, or nesting too deep
        unreadable,    // the domain's file exists but cannot be read; nothing is written over it
        corrupt,       // the file was not a defaults domain; it was renamed to `setAside`
        writeFailed,   // the value holds in this process but could not be saved; it is tried again at the
                       // next write
        damagedKeys,   // `keys` did not read (the others did); the file was copied to `setAside`
        settling,      // another program is writing the file and nothing of it is known yet; the
                       // changes made meanwhile are written once it settles
        held,          // the change holds, and is kept beside the file another program is writing
                       // (by the writer, for a change made on the main thread); it is saved once that
                       // file settles, not yet
    };

    Kind kind;
    std::string domain;
    std::optional<FileError> file;
    std::optional<JsonError> json;
    std::filesystem::path setAside;
    std::vector<std::string> keys{}; // damagedKeys: the keys, and `detail` what was wrong with them
    std::string detail{};

    std::string message() const;
};

// The user defaults: typed settings in named domains, one JSON file per domain under
// "~/Library/Preferences", replaced atomically on every change. A key whose stored value does not
// read is absent and spoils no other: it stays in the file as it was until it is set or removed,
// and a copy of the file is kept once beside it. A read of a writable domain that finds nothing falls
// back to the global domain, which is the system's: read as another application's domain, once and
// again after this process saved it. Each file is read and written through its SettledRead: a change
// made while another program writes the file is held beside it, and `set` says so (`held`); news of
// another program's change comes on the main thread.
// What a change is told: a change (`set`, `remove`, `setPersistentDomain`) holds in this process once
// the call returns, for every read and observer. Made on the main thread, it is written off it, by the
// platform's writer, where changes that wait together are written once; the call reads, writes and
// flushes no file of a domain it has read, and returns what is known then: nothing when the change is
// being saved, `held` when it is kept beside a file another program is writing, or the error of the
// last write of the domain, which failed and is tried again with this change (that error is told on
// the main thread too, as `notSavedNotification`, once for as long as it fails so). `flush` waits for
// the writer and says whether every change is in the file. Made on another thread, the change is
// written before the call returns, and the call says how that went. The app's quit and the platform's
// end wait for the writer, so no change made before them is lost. Reading a value as another type gives
// nothing, except that integers and doubles read as each other when the value is exact. An integer in the
// file beyond the 64-bit signed range is kept as the nearest double.
class Defaults {
public:
    struct Data {
        std::string bytes;
        bool operator==(const Data&) const = default;
    };
    class Value;
    using Array = std::vector<Value>;
    using Dictionary = std::map<std::string, Value, std::less<>>;

    class Value {
    public:
        enum class Type { boolean, integer, real, string, data, date, array, dictionary };

        Value(bool value) : storage_(value) {}
        template <std::integral T>
        requires(!std::same_as<T, bool>) Value(T value)
            : storage_(static_cast<std::int64_t>(value)), fits_(std::in_range<std::int64_t>(value)) {}
        Value(double value) : storage_(value) {}
        Value(std::string value) : storage_(std::move(value)) {}
        Value(std::string_view value) : storage_(std::string(value)) {}
        Value(const char* value) : storage_(std::string(value)) {}
        Value(Data value) : storage_(std::move(value)) {}
        Value(Date value) : storage_(value) {}
        Value(Array value) : storage_(std::move(value)) {}
        Value(Dictionary value) : storage_(std::move(value)) {}

        Type type() const { return static_cast<Type>(storage_.index()); }
        std::optional<bool> asBool() const;
        std::optional<std::int64_t> asInt() const;
        std::optional<double> asDouble() const;
        const std::string* asString() const { return std::get_if<std::string>(&storage_); }
        const Data* asData() const { return std::get_if<Data>(&storage_); }
        std::optional<Date> asDate() const;
        const Array* asArray() const { return std::get_if<Array>(&storage_); }
        const Dictionary* asDictionary() const { return std::get_if<Dictionary>(&storage_); }

        // False for an integer beyond the 64-bit signed range: it reads as no number and cannot be
        // stored.
        bool fits() const { return fits_; }
        // The value as a domain's file holds it (data and dates as tagged objects).
        Json json() const;

        bool operator==(const Value& other) const;

    private:
        std::variant<bool, std::int64_t, double, std::string, Data, Date, Array, Dictionary> storage_;
        bool fits_ = true;
    };

    static constexpr std::string_view globalDomain = ".GlobalPreferences";
    // Posted on the default notification center after a write changed a key; userInfo holds
    // "domain" and "key".
    static constexpr std::string_view didChangeNotification = "MarletDefaultsDidChange";
    // Posted on the default notification center once a domain's file was found corrupt and moved
    // aside, or once a copy of it was kept because some keys did not read; userInfo holds "domain",
    // "setAside" (the file's new path, or the copy's) and "message".
    static constexpr std::string_view didSetAsideNotification = "MarletDefaultsDidSetAside";
    // Posted on the default notification center once a domain's file was found unreadable (not a
    // regular file, too large, no permission); the file is left as it is and no write replaces it
    // until it reads again. userInfo holds "domain", "file", "reason" and "message".
    static constexpr std::string_view unreadableNotification = "MarletDefaultsUnreadable";
    // Posted on the default notification center once the writer could not write a domain's changes
    // (and again when it fails another way); they hold in this process and are written with the next
    // change. userInfo holds "domain" and "message".
    static constexpr std::string_view notSavedNotification = "MarletDefaultsNotSaved";

    // The domain of the running bundle's identifier (the executable's name outside a bundle).
    static Defaults& standard();
    // A writable domain by name, with the global domain behind it.
    static std::expected<Defaults, DefaultsError> suite(std::string_view domain);
    // Another application's domain, read only and without the global domain; it is read again
    // whenever its file changed, and its file is never copied, watched, set aside or written.
    static std::expected<Defaults, DefaultsError> foreign(std::string_view domain);

    const std::string& domain() const;
    bool isReadOnly() const { return readOnly_; }

    std::optional<Value> object(std::string_view key) const;
    std::optional<bool> boolValue(std::string_view key) const;
    std::optional<std::int64_t> integer(std::string_view key) const;
    std::optional<double> doubleValue(std::string_view key) const;
    std::optional<std::string> string(std::string_view key) const;
    std::optional<Data> data(std::string_view key) const;
    std::optional<Date> date(std::string_view key) const;
    std::optional<Array> array(std::string_view key) const;
    std::optional<Dictionary> dictionary(std::string_view key) const;
    // The strings of an array. Elements of another type are left out; a copy of the domain's file
    // is kept once first, since the next write of the list would drop them.
    std::optional<std::vector<std::string>> stringArray(std::string_view key) const;

    std::expected<void, DefaultsError> set(std::string_view key, Value value);
    std::expected<void, DefaultsError> remove(std::string_view key);

    // One domain's own keys, without the global domain, read as this handle's domain is: Marlet's
    // own, or through a read-only handle another application's. A domain without a file is empty;
    // one that cannot be read, or whose file was found corrupt and not written since, is an error.
    std::expected<Dictionary, DefaultsError> persistentDomain(std::string_view name) const;
    // Replaces a domain's keys as one write.
    std::expected<void, DefaultsError> setPersistentDomain(std::string_view name, Dictionary values);
    // Waits until every change of this domain made before it is written, and says whether it is in the
    // file: nothing when it is, `held` while it is kept beside a file another program is writing, or
    // why it could not be written.
    std::expected<void, DefaultsError> flush() const;

    // Calls `handler` after a change of `key` as this domain sees it (the global domain included),
    // on the writing thread or on `queue`.
    [[nodiscard]] NotificationCenter::Token observe(std::string key, std::function<void()> handler,
                                                    DispatchQueue* queue = nullptr) const;

private:
    Defaults(DefaultsStore& store, std::shared_ptr<DefaultsDomain> domain, bool readOnly);
    static std::expected<Defaults, DefaultsError> make(std::string_view domain, bool readOnly);

    // `convert` of the value in this domain, else in the global one; `found` gets the domain.
    template <class Convert>
    auto lookup(std::string_view key, Convert convert, DefaultsDomain** found = nullptr) const
        -> decltype(convert(std::declval<const Value&>()));

    DefaultsStore* store_;
    std::shared_ptr<DefaultsDomain> domain_;
    // Read as the system's, which Marlet does not write; null for read-only domains and the global
    // domain itself.
    std::shared_ptr<DefaultsDomain> global_;
    bool readOnly_;
};

} // namespace marlet::platform
