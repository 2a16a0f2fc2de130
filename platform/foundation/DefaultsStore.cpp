#include "platform/foundation/DefaultsStore.hpp"

#include "platform/foundation/Crypto.hpp"
#include "platform/foundation/FileLock.hpp"
#include "platform/foundation/SettledRead.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/DispatchQueue.hpp"
#include "platform/runtime/OffMainThread.hpp"
#include "platform/runtime/Platform.hpp"
#include "platform/runtime/Thread.hpp"

#include <cmath>

namespace marlet::platform {
namespace fs = std::filesystem;
using Value = Defaults::Value;
using Dictionary = Defaults::Dictionary;

namespace {

// Data and dates are tagged objects; a dictionary that would look like one is wrapped in "$dict".
constexpr std::string_view dateTag = "$date";
constexpr std::string_view dictionaryTag = "$dict";
// Far more than any domain holds; a file past it is not read at all.
constexpr std::size_t maximumDomainBytes = 64 << 20;

bool looksTagged(const Json& object) {
    if (!object.is_object() || object.size() != 1) {
        return false;
    }
    const std::string& key = object.begin().key();
    return key == "$data" || key == dateTag || key == dictionaryTag;
}

Json encode(const Value& value);

Json encodeMembers(const Dictionary& dictionary) {
    Json object = Json::object();
    for (const auto& [key, member] : dictionary) {
        object[key] = encode(member);
    }
    return object;
}

Json encode(const Value& value) {
    switch (value.type()) {
    case Value::Type::boolean:
        return *value.asBool();
    case Value::Type::integer:
        return *value.asInt();
    case Value::Type::real:
        return *value.asDouble();
    case Value::Type::string:
        return *value.asString();
    case Value::Type::data:
        return jsonFromBytes(value.asData()->bytes);
    case Value::Type::date:
        return Json{{dateTag, value.asDate()->sinceReference}};
    case Value::Type::array: {
        Json array = Json::array();
        for (const auto& element : *value.asArray()) {
            array.push_back(encode(element));
        }
        return array;
    }
    case Value::Type::dictionary: {
        Json object = encodeMembers(*value.asDictionary());
        return looksTagged(object) ? Json{{dictionaryTag, std::move(object)}} : object;
    }
    }
    return nullptr;
}

std::optional<Value> decode(const Json& json);

std::optional<Dictionary> decodeMembers(const Json& object) {
    Dictionary dictionary;
    for (const auto& [key, member] : object.items()) {
        auto value = decode(member);
        if (!value) {
            return std::nullopt;
        }
        dictionary.emplace(key, std::move(*value));
    }
    return dictionary;
}

std::optional<Value> decodeTagged(const Json& object) {
    auto member = object.begin();
    const std::string& key = member.key();
    const Json& inner = member.value();
    if (key == dictionaryTag) {
        return inner.is_object() ? decodeMembers(inner) : std::nullopt;
    }
    if (key == dateTag) {
        if (!inner.is_number() || !std::isfinite(inner.get<double>())) {
            return std::nullopt;
        }
        return Value(Date{inner.get<double>()});
    }
    auto bytes = bytesFromJson(object);
    return bytes ? std::optional<Value>(Defaults::Data{std::move(*bytes)}) : std::nullopt;
}

std::optional<Value> decode(const Json& json) {
    switch (json.type()) {
    case Json::value_t::boolean:
        return Value(json.get<bool>());
    case Json::value_t::number_integer:
        return Value(json.get<std::int64_t>());
    case Json::value_t::number_unsigned:
        if (json.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) {
            return Value(json.get<double>()); // an integer read of it finds nothing
        }
        return Value(json.get<std::int64_t>());
    case Json::value_t::number_float:
        if (!std::isfinite(json.get<double>())) {
            return std::nullopt;
        }
        return Value(json.get<double>());
    case Json::value_t::string:
        return Value(json.get<std::string>());
    case Json::value_t::array: {
        Defaults::Array array;
        for (const auto& element : json) {
            auto value = decode(element);
            if (!value) {
                return std::nullopt;
            }
            array.push_back(std::move(*value));
        }
        return Value(std::move(array));
    }
    case Json::value_t::object:
        if (looksTagged(json)) {
            return decodeTagged(json);
        }
        if (auto members = decodeMembers(json)) {
            return Value(std::move(*members));
        }
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

// A domain's keys as a file holds them: those that read, and the others as they were written.
struct StoredMembers {
    Dictionary values;
    std::map<std::string, std::string, std::less<>> unread;
};

// Each member on its own, so one that does not read (bad base64, a date that is no number, a byte
// that is not UTF-8) costs only its key, which keeps the text it was stored as. None when the text
// is not an object as a whole.
std::optional<StoredMembers> decodeDomain(std::string_view text, std::optional<JsonError>& syntax) {
    auto json = parseJson(text);
    if (json) {
        if (!json->is_object()) {
            return std::nullopt;
        }
        StoredMembers members;
        bool damaged = false;
        for (const auto& [key, member] : json->items()) {
            auto value = decode(member);
            damaged = damaged || !value;
            if (value) {
                members.values.emplace(key, std::move(*value));
            }
        }
        if (!damaged) {
            return members;
        }
    } else {
        syntax = json.error();
    }
    auto container = splitJsonContainer(text);
    if (!container || !container->isObject) {
        return std::nullopt;
    }
    StoredMembers members;
    for (const auto& part : container->parts) {
        auto key = parseJson(part.key);
        auto member = key ? parseJson(part.value) : std::unexpected(key.error());
        std::optional<Value> value = member ? decode(*member) : std::nullopt;
        std::string name = key && key->is_string() ? key->get<std::string>() : std::string(part.key);
        if (value) {
            members.unread.erase(name);
            members.values.insert_or_assign(name, std::move(*value));
        } else {
            members.values.erase(name);
            members.unread.insert_or_assign(name, std::string(part.key) + ": " + std::string(part.value));
        }
    }
    return members;
}

// The domain's text with the members that did not read written back as they were, unless their
// key now holds a value.
std::string withUnreadMembers(std::string text, const DefaultsDomain& domain) {
    std::vector<const std::string*> kept;
    for (const auto& [key, member] : domain.unreadKeys) {
        if (!domain.values.contains(key)) {
            kept.push_back(&member);
        }
    }
    if (kept.empty()) {
        return text;
    }
    std::string spliced = text == "{}" ? std::string("{") : text.substr(0, text.size() - 2) + ",";
    for (std::size_t i = 0; i < kept.size(); ++i) {
        spliced += "\n  " + *kept[i] + (i + 1 < kept.size() ? "," : "");
    }
    return spliced + "\n}";
}

// A copy of the file beside it, named after the digest of what did not read, so the same damage
// is copied once however often it is found; none when an earlier run already kept it.
FileResult<std::optional<fs::path>> copyOnce(const fs::path& file, std::string_view text,
                                             std::string_view digest) {
    fs::path copy = file;
    copy.replace_filename(file.stem().string() + ".damaged-" + std::string(digest.substr(0, 12)) +
                          file.extension().string());
    if (auto made = Files::createPrivate(copy, text); !made) {
        if (made.error().code == EEXIST) {
            return std::nullopt;
        }
        return std::unexpected(made.error());
    }
    return copy;
}

bool isValidDomainName(std::string_view name) {
    return !name.empty() && name.size() <= 200 && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

DefaultsError failureOf(DefaultsError::Kind kind, const DefaultsDomain& domain) {
    return DefaultsError{kind, domain.name, std::nullopt, std::nullopt, {}};
}

// What a domain's file must be to be read: a JSON object, whose members read one by one.
bool decodesAsDomain(std::string_view text) {
    std::optional<JsonError> syntax;
    return decodeDomain(text, syntax).has_value();
}

// How many keys a domain's file holds, those that did not read included, counted without reading
// their values.
std::size_t valuesInDomain(std::string_view text) {
    auto container = splitJsonContainer(text);
    return container ? container->parts.size() : 0;
}

// The keys whose value differs between two versions of a domain's values.
std::vector<std::string> keysChanged(const Dictionary& before, const Dictionary& after) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : before) {
        auto it = after.find(key);
        if (it == after.end() || !(it->second == value)) {
            keys.push_back(key);
        }
    }
    for (const auto& [key, value] : after) {
        if (!before.contains(key)) {
            keys.push_back(key);
        }
    }
    return keys;
}

// The changes not yet in a domain's file, as they are held beside it: the values set, and the keys
// removed.
std::string encodePending(const std::map<std::string, std::optional<Value>, std::less<>>& pending) {
    Dictionary set;
    Json removed = Json::array();
    for (const auto& [key, value] : pending) {
        if (value) {
            set.insert_or_assign(key, *value);
        } else {
            removed.push_back(key);
        }
    }
    return dumpJson(Json{{"set", encodeMembers(set)}, {"removed", std::move(removed)}}, 2);
}

std::map<std::string, std::optional<Value>, std::less<>> decodePending(std::string_view text) {
    std::map<std::string, std::optional<Value>, std::less<>> pending;
    auto json = parseJson(text);
    if (!json || !json->is_object()) {
        return pending;
    }
    if (const Json* set = json->contains("set") ? &(*json)["set"] : nullptr; set && set->is_object()) {
        if (auto members = decodeMembers(*set)) {
            for (auto& [key, value] : *members) {
                pending.insert_or_assign(key, std::move(value));
            }
        }
    }
    if (const Json* removed = jsonArray(*json, "removed")) {
        for (const auto& key : *removed) {
            if (key.is_string()) {
                pending.insert_or_assign(key.get<std::string>(), std::nullopt);
            }
        }
    }
    return pending;
}

// Runs `post` on the main thread: there at once, from elsewhere as the main loop's next work, so that
// whoever hears news of the settings hears it where the interface is.
void onMain(std::function<void()> post) {
    if (Thread::isMainThread() || !Platform::exists()) {
        post();
    } else {
        DispatchQueue::main().async(std::move(post));
    }
}

} // namespace

Json Defaults::Value::json() const {
    return encode(*this);
}

DefaultsStore::DefaultsStore() : DefaultsStore(Files::home() / "Library" / "Preferences") {}

DefaultsStore::DefaultsStore(fs::path folder)
    : folder_(std::move(folder)),
      writer_(Platform::exists() ? &Platform::current().shared<DefaultsWriter>() : nullptr) {}

DefaultsStore& DefaultsStore::current() {
    return Platform::current().shared<DefaultsStore>();
}

std::expected<std::shared_ptr<DefaultsDomain>, DefaultsError>
DefaultsStore::domain(std::string_view name, SettledRead::Whose whose) {
    if (!isValidDomainName(name)) {
        return std::unexpected(
            DefaultsError{DefaultsError::Kind::invalidDomain, std::string(name), {}, {}, {}});
    }
    std::lock_guard lock(mutex_);
    auto key = std::pair(whose, std::string(name));
    auto it = domains_.find(key);
    if (it == domains_.end()) {
        auto file = folder_ / (std::string(name) + ".json");
        SettledRead::Options options{file, maximumDomainBytes, decodesAsDomain};
        options.whose = whose;
        options.values = valuesInDomain;
        auto& saves = saves_[std::string(name)];
        if (!saves) {
            saves = std::make_shared<std::atomic<std::uint64_t>>(0);
        }
        auto made = std::make_shared<DefaultsDomain>(std::string(name), file, std::move(options), saves);
        it = domains_.emplace(std::move(key), std::move(made)).first;
    }
    return it->second;
}

DefaultsStore::~DefaultsStore() {
    if (writer_) {
        writer_->drain();
    }
    for (const auto& [name, domain] : domains_) {
        domain->onDisk.endWatch();
    }
}

void DefaultsStore::offMain(const std::function<void()>& look) {
    offMainThread([]() -> DispatchQueue& { return Platform::current().shared<DefaultsReader>().queue; },
                  look);
}

void DefaultsStore::ensureLoaded(DefaultsDomain& domain) {
    bool heldToWrite = false;
    offMain([&] {
        std::unique_lock lock(domain.mutex);
        if (!domain.loaded && !domain.failure) {
            loadLocked(domain);
            heldToWrite = domain.loaded && domain.own() && !domain.settling && !domain.pending.empty();
        }
    });
    if (heldToWrite) {
        queueSave(domain);
    }
    announce(domain);
}

void DefaultsStore::loadLocked(DefaultsDomain& domain) {
    if (!domain.own()) {
        domain.identity = FileIdentity::of(domain.file);
    } else if (!domain.loaded && domain.pending.empty()) {
        // What an earlier run changed while the file was being written is the person's: laid over it.
        if (auto held = domain.onDisk.held()) {
            domain.pending = decodePending(*held);
        }
    }
    takeLocked(domain, domain.onDisk.read());
}

void DefaultsStore::takeLocked(DefaultsDomain& domain, const SettledRead::Found& found) {
    using Base = SettledRead::Answer::Base;
    const auto answer = SettledRead::answer(found, !domain.loaded);
    switch (answer.base) {
    case Base::text:
        baseLocked(domain, answer.text);
        break;
    case Base::empty:
        baseLocked(domain, "{}");
        break;
    case Base::unknown:
        if (found.is(SettledRead::Found::Kind::unsettled)) {
            // The whole domain is no empty one but not known: its keys read as absent meanwhile.
            baseLocked(domain, "{}");
            domain.failure = failureOf(DefaultsError::Kind::settling, domain);
        }
        break;
    case Base::held:
        break;
    }
    if (found.is(SettledRead::Found::Kind::unreadable)) {
        unreadableLocked(domain, *found.error);
    } else if (answer.base != Base::held) {
        domain.unreadableAnnounced = false; // it reads again: a later trouble is told anew
    }
    if (answer.changes == SettledRead::Answer::Changes::held && domain.own() && !domain.settling) {
        domain.settling = domain.onDisk.whenSettled(
            [this, weak = domain.weak_from_this()](const SettledRead::Found& settledAs) {
                if (auto held = weak.lock()) {
                    settled(held, settledAs);
                }
            });
    }
}

void DefaultsStore::baseLocked(DefaultsDomain& domain, std::string_view text) {
    std::optional<JsonError> syntax;
    auto members = decodeDomain(text, syntax);
    if (!members) {
        return;
    }
    domain.values = std::move(members->values);
    domain.unreadKeys = std::move(members->unread);
    for (const auto& [key, value] : domain.pending) {
        domain.unreadKeys.erase(key);
        if (value) {
            domain.values.insert_or_assign(key, *value);
        } else {
            domain.values.erase(key);
        }
    }
    domain.loaded = true;
    if (domain.failure && domain.failure->kind != DefaultsError::Kind::corrupt) {
        domain.failure.reset();
    }
    if (domain.own() && !domain.unreadKeys.empty()) {
        keepUnreadKeys(domain, text);
    }
}

// Nothing is written over a file that could not be read (or moved aside): it stays as it is.
void DefaultsStore::unreadableLocked(DefaultsDomain& domain, FileError error) {
    domain.loaded = false;
    domain.failure = failureOf(DefaultsError::Kind::unreadable, domain);
    domain.failure->file = std::move(error);
    // Told once, not at every write it refuses; another application's file is its own affair.
    if (domain.own() && !domain.unreadableAnnounced) {
        domain.unreadableAnnounced = true;
        domain.unannounced = domain.failure;
    }
}

void DefaultsStore::settled(const std::shared_ptr<DefaultsDomain>& domain, const SettledRead::Found& found) {
    std::vector<std::string> changed;
    {
        std::lock_guard order(domain->writeMutex);
        auto turn = lockFolder();
        // The settled version, or one another program made since: it is the base.
        auto now = domain->onDisk.changed();
        bool restore = false;
        {
            std::unique_lock lock(domain->mutex);
            // Unsettled at the platform's end: what is held stays beside the file for the next run.
            domain->settling = found.is(SettledRead::Found::Kind::unsettled);
            const Dictionary before = domain->values;
            const bool first = !domain->loaded;
            takeLocked(*domain, found);
            if (SettledRead::answer(found, first).restore) {
                // Not a domain of ours once it stopped changing: kept under a name of its own, and the
                // values held (the last good copy's on a first read) are written in its place.
                DefaultsError corrupt = failureOf(DefaultsError::Kind::corrupt, *domain);
                (void)decodeDomain(found.text, corrupt.json);
                corrupt.setAside = found.setAside;
                domain->unannounced = corrupt;
                domain->failure = std::move(corrupt);
                restore = !domain->values.empty();
            }
            if (now) {
                takeLocked(*domain, *now);
            }
            changed = keysChanged(before, domain->values);
            restore = domain->loaded && !domain->settling && (restore || !domain->pending.empty());
        }
        if (restore) {
            (void)kept(*domain, persist(*domain, turn));
        }
    }
    announce(*domain, changed);
}

namespace {

// The notice of a copy kept for damaged keys (or of the copy's failure); none when the copy was
// kept by an earlier run.
std::optional<DefaultsError> damageNotice(const DefaultsDomain& domain, std::vector<std::string> keys,
                                          std::string detail, FileResult<std::optional<fs::path>> copy) {
    if (copy && !*copy) {
        return std::nullopt;
    }
    DefaultsError notice = failureOf(DefaultsError::Kind::damagedKeys, domain);
    notice.keys = std::move(keys);
    notice.detail = std::move(detail);
    if (copy) {
        notice.setAside = **copy;
    } else {
        notice.file = copy.error();
    }
    return notice;
}

} // namespace

void DefaultsStore::keepUnreadKeys(DefaultsDomain& domain, std::string_view text) {
    std::string damage;
    std::vector<std::string> keys;
    for (const auto& [key, member] : domain.unreadKeys) {
        damage += member + "\n";
        keys.push_back(key);
    }
    const std::string digest = Crypto::sha256Hex(damage);
    if (!domain.keptCopies.insert(digest).second) {
        return;
    }
    domain.unannounced = damageNotice(domain, std::move(keys),
                                      "did not read and stay as stored until changed; every other key read",
                                      copyOnce(domain.file, text, digest));
}

void DefaultsStore::keepDamagedCopy(DefaultsDomain& domain, const std::string& key, std::string_view damage,
                                    std::string_view detail) {
    if (writer_ && Thread::isMainThread()) {
        // The copy reads and writes the file: the writer makes it, before any save queued after it.
        writer_->run([this, held = domain.shared_from_this(), key, damage = std::string(damage),
                      detail = std::string(detail)] { keepDamagedCopy(*held, key, damage, detail); });
        return;
    }
    {
        std::unique_lock lock(domain.mutex);
        const std::string digest = Crypto::sha256Hex(damage);
        if (!domain.keptCopies.insert(digest).second) {
            return;
        }
        auto text = Files::read(domain.file, maximumDomainBytes);
        domain.unannounced =
            damageNotice(domain, {key}, std::string(detail),
                         text ? copyOnce(domain.file, *text, digest) : std::unexpected(text.error()));
    }
    announce(domain);
}

void DefaultsStore::announce(DefaultsDomain& domain, const std::vector<std::string>& keys) {
    std::optional<DefaultsError> notice;
    {
        std::unique_lock lock(domain.mutex);
        notice = std::exchange(domain.unannounced, std::nullopt);
    }
    if (!notice && keys.empty()) {
        return;
    }
    onMain([this, name = domain.name, file = domain.file, notice = std::move(notice), keys] {
        auto& center = NotificationCenter::defaultCenter();
        if (notice && (notice->kind == DefaultsError::Kind::corrupt ||
                       notice->kind == DefaultsError::Kind::damagedKeys)) {
            center.post(Defaults::didSetAsideNotification, this,
                        Json{{"domain", name},
                             {"setAside", notice->setAside.string()},
                             {"message", notice->message()}});
        } else if (notice) {
            center.post(Defaults::unreadableNotification, this,
                        Json{{"domain", name},
                             {"file", file.string()},
                             {"reason", notice->file ? notice->file->reason() : ""},
                             {"message", notice->message()}});
        }
        for (const auto& key : keys) {
            center.post(Defaults::didChangeNotification, this, Json{{"domain", name}, {"key", key}});
        }
    });
}

bool DefaultsStore::readSinceLastSave(const DefaultsDomain& domain) {
    return (domain.loaded || domain.failure) && domain.savesSeen == domain.saves->load();
}

void DefaultsStore::refreshIfChanged(DefaultsDomain& domain) {
    {
        // The look at the file's status is the caller's, as cheap as a read of memory; only a read of
        // the file goes to the reader, so a key read again from the main thread waits for no queue.
        const FileIdentity onDisk = FileIdentity::of(domain.file);
        std::shared_lock lock(domain.mutex);
        if ((domain.loaded || domain.failure) && domain.savesSeen == domain.saves->load() &&
            domain.identity == onDisk) {
            return;
        }
    }
    offMain([&] {
        std::uint64_t saves = domain.saves->load();
        if (writer_ && saves != domain.savesSeen) {
            // This process changed the domain of that name since: read its file once it is written.
            writer_->drain();
            saves = domain.saves->load();
        }
        FileIdentity onDisk = FileIdentity::of(domain.file);
        std::unique_lock lock(domain.mutex);
        domain.savesSeen = saves;
        if ((!domain.loaded && !domain.failure) || domain.identity != onDisk) {
            loadLocked(domain);
        }
    });
}

bool DefaultsStore::holds(DefaultsDomain& domain, std::string_view key, const std::optional<Value>& value) {
    std::shared_lock lock(domain.mutex);
    if (!domain.loaded || domain.settling || !domain.pending.empty() || domain.unreadKeys.contains(key)) {
        return false;
    }
    auto it = domain.values.find(key);
    return value ? it != domain.values.end() && it->second == *value : it == domain.values.end();
}

std::expected<Dictionary, DefaultsError> DefaultsStore::snapshot(DefaultsDomain& domain) {
    if (!domain.own()) {
        refreshIfChanged(domain);
    }
    std::expected<Dictionary, DefaultsError> values;
    offMain([&] {
        std::unique_lock lock(domain.mutex);
        if (!domain.loaded) {
            loadLocked(domain);
        } else if (domain.own()) {
            if (auto now = domain.onDisk.changed()) {
                takeLocked(domain, *now); // the domain as its file holds it now
            }
        }
        values = domain.failure ? std::expected<Dictionary, DefaultsError>(std::unexpected(*domain.failure))
                                : domain.values;
    });
    announce(domain);
    return values;
}

std::expected<void, DefaultsError> DefaultsStore::write(DefaultsDomain& domain, const Change& change) {
    std::vector<std::string> changed;
    auto told = apply(domain, change, changed);
    if (told && writer_ && Thread::isMainThread()) {
        // No file is read, written or flushed to disk on the main thread: the writer does that.
        queueSave(domain);
        std::shared_lock lock(domain.mutex);
        told = toldLocked(domain);
    } else if (told) {
        told = save(domain);
    }
    announce(domain, changed);
    return told;
}

std::expected<void, DefaultsError> DefaultsStore::apply(DefaultsDomain& domain, const Change& change,
                                                        std::vector<std::string>& changed) {
    std::unique_lock lock(domain.mutex);
    if (!domain.loaded) {
        // Read first, or again after a failure: its file is the reader's to open.
        lock.unlock();
        offMain([&] {
            std::unique_lock reading(domain.mutex);
            if (!domain.loaded) {
                loadLocked(domain);
            }
        });
        lock.lock();
    }
    if (!domain.loaded) {
        return std::unexpected(*domain.failure);
    }
    changed = change(domain.values);
    for (const auto& key : changed) {
        domain.unreadKeys.erase(key);
        auto it = domain.values.find(key);
        domain.pending.insert_or_assign(key,
                                        it == domain.values.end() ? std::nullopt : std::optional(it->second));
    }
    if (!changed.empty()) {
        domain.saves->fetch_add(1); // another application's handle on the name reads its file again
    }
    if (!changed.empty() && domain.failure && domain.failure->kind == DefaultsError::Kind::corrupt) {
        domain.failure.reset(); // what the person set is the domain now, being written in its place
    }
    return {};
}

void DefaultsStore::queueSave(DefaultsDomain& domain) {
    if (!writer_) {
        (void)save(domain);
        return;
    }
    writer_->schedule(domain.shared_from_this(), [this, held = domain.shared_from_this()] {
        (void)save(*held);
        announce(*held); // a file the write found set aside or unreadable
    });
}

std::expected<void, DefaultsError> DefaultsStore::toldLocked(const DefaultsDomain& domain) {
    if (!domain.loaded && domain.failure) {
        return std::unexpected(*domain.failure); // nothing is written over a file that cannot be read
    }
    if (domain.unsaved) {
        return std::unexpected(*domain.unsaved);
    }
    if (domain.settling && !domain.pending.empty()) {
        return std::unexpected(failureOf(DefaultsError::Kind::held, domain));
    }
    return {};
}

std::expected<void, DefaultsError> DefaultsStore::flush() {
    if (writer_) {
        writer_->drain();
    }
    std::vector<std::shared_ptr<DefaultsDomain>> domains;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [key, domain] : domains_) {
            if (domain->own()) {
                domains.push_back(domain);
            }
        }
    }
    for (const auto& domain : domains) {
        std::shared_lock lock(domain->mutex);
        if (auto told = toldLocked(*domain); !told) {
            return told;
        }
    }
    return {};
}

std::expected<void, DefaultsError> DefaultsStore::flush(DefaultsDomain& domain) {
    if (writer_) {
        writer_->drain();
    }
    std::shared_lock lock(domain.mutex);
    return toldLocked(domain);
}

std::expected<void, DefaultsError> DefaultsStore::save(DefaultsDomain& domain) {
    std::expected<void, DefaultsError> saved;
    {
        std::lock_guard order(domain.writeMutex);
        // Held from the look at the file to the rename, so no other process's write falls in between.
        auto turn = lockFolder();
        bool held = false;
        bool nothing = false;
        {
            // The look at the file and what it found are one step for the domain's readers: none sees
            // the version it found as read before its values are taken.
            std::unique_lock lock(domain.mutex);
            if (auto now = domain.loaded ? domain.onDisk.changed() : std::nullopt) {
                takeLocked(domain, *now);
            }
            if (!domain.loaded) {
                saved = std::unexpected(
                    domain.failure.value_or(failureOf(DefaultsError::Kind::unreadable, domain)));
            }
            nothing = domain.pending.empty();
            held = domain.settling;
        }
        if (saved && !nothing) {
            saved = held ? hold(domain) : persist(domain, turn);
        }
    }
    return kept(domain, std::move(saved));
}

std::expected<void, DefaultsError> DefaultsStore::hold(DefaultsDomain& domain) {
    // Another copy of the app waiting for the same file keeps its changes there too: none is lost
    // should both quit before it settles.
    auto before = domain.onDisk.held();
    auto held = before ? decodePending(*before) : decltype(domain.pending){};
    {
        std::shared_lock lock(domain.mutex);
        for (const auto& [key, value] : domain.pending) {
            held.insert_or_assign(key, value);
        }
    }
    if (auto kept = domain.onDisk.keepHeld(encodePending(held)); !kept) {
        DefaultsError failure = failureOf(DefaultsError::Kind::writeFailed, domain);
        failure.file = kept.error();
        return std::unexpected(std::move(failure));
    }
    return std::unexpected(failureOf(DefaultsError::Kind::held, domain));
}

std::expected<void, DefaultsError> DefaultsStore::persist(DefaultsDomain& domain,
                                                          const FileResult<FileLock>& turn) {
    std::string text;
    decltype(domain.pending) written;
    {
        std::shared_lock lock(domain.mutex);
        text = withUnreadMembers(dumpJson(encodeMembers(domain.values), 2), domain);
        written = domain.pending;
    }
    auto saved = turn ? domain.onDisk.write(text) : FileResult<FileIdentity>(std::unexpected(turn.error()));
    std::unique_lock lock(domain.mutex);
    if (!saved) {
        DefaultsError failure = failureOf(DefaultsError::Kind::writeFailed, domain);
        failure.file = saved.error();
        return std::unexpected(std::move(failure));
    }
    domain.saves->fetch_add(1);
    // A change made while the file was written, on another thread than the writer's, waits for the
    // next write.
    std::erase_if(domain.pending, [&](const auto& change) {
        auto it = written.find(change.first);
        return it != written.end() && it->second == change.second;
    });
    domain.failure.reset();
    return {};
}

std::expected<void, DefaultsError> DefaultsStore::kept(DefaultsDomain& domain,
                                                       std::expected<void, DefaultsError> saved) {
    const bool failed = !saved && saved.error().kind == DefaultsError::Kind::writeFailed;
    const bool wrote = saved || saved.error().kind == DefaultsError::Kind::held;
    bool tell = false;
    {
        std::unique_lock lock(domain.mutex);
        // The same way: the same reason, whichever temporary file it met.
        tell = failed && (!domain.unsaved || !domain.unsaved->file || !saved.error().file ||
                          domain.unsaved->file->code != saved.error().file->code);
        if (failed) {
            domain.unsaved = saved.error();
        } else if (wrote) {
            domain.unsaved.reset();
        }
    }
    if (tell) {
        onMain([this, name = domain.name, message = saved.error().message()] {
            NotificationCenter::defaultCenter().post(Defaults::notSavedNotification, this,
                                                     Json{{"domain", name}, {"message", message}});
        });
    }
    return saved;
}

FileResult<FileLock> DefaultsStore::lockFolder() const {
    if (auto folder = Files::createPrivateFolder(folder_); !folder) {
        return std::unexpected(folder.error());
    }
    return FileLock::exclusive(folder_);
}

} // namespace marlet::platform
