/*
 * Reads and writes the typed settings of one named domain on top of DefaultsStore. The typed
 * readers go through lookup, which tries the own domain and then, for a writable domain other than
 * the global one, the global domain. set, remove and setPersistentDomain first refuse a read-only
 * instance, then hand the store a function that edits the domain's values and returns the keys it
 * changed. Numbers convert between integer and real when nothing is lost; a value of another type
 * gives none. observe filters the store's change notifications by domain and key.
 */
#include "platform/foundation/Defaults.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/DefaultsStore.hpp"
#include "platform/foundation/Text.hpp"
#include "platform/runtime/Platform.hpp"

#include <algorithm>
#include <cmath>

namespace marlet::platform {
namespace {

// 2^63: the first double past the int64 range.
constexpr double int64Limit = 9223372036854775808.0;

// Stored JSON nests deeper than the value (tags), and parsing refuses more than maxJsonDepth.
constexpr int maxValueDepth = maxJsonDepth / 2 - 2;

// Decides what set and setPersistentDomain accept, looking into nested arrays and dictionaries.
// The value passed in has depth 0, its elements depth 1. Text and keys must be UTF-8, and reals
// must be finite because JSON has no form for infinity or NaN.
bool isStorable(const Defaults::Value& value, int depth = 0) {
    if (depth > maxValueDepth || !value.fits()) {
        return false;
    }
    if (value.type() == Defaults::Value::Type::real) {
        return std::isfinite(*value.asDouble());
    }
    if (const auto* text = value.asString()) {
        return Text::isValidUtf8(*text);
    }
    if (auto date = value.asDate()) {
        return std::isfinite(date->sinceReference);
    }
    if (const auto* array = value.asArray()) {
        return std::ranges::all_of(*array,
                                   [&](const auto& element) { return isStorable(element, depth + 1); });
    }
    if (const auto* dictionary = value.asDictionary()) {
        return std::ranges::all_of(*dictionary, [&](const auto& member) {
            return Text::isValidUtf8(member.first) && isStorable(member.second, depth + 1);
        });
    }
    return true;
}

// Names the domain of standard(): the bundle identifier if present and not empty, else the
// executable's file name, else a fixed name. Changing this order would make a program look for its
// settings under another name.
std::string defaultDomainName() {
    const Bundle& bundle = Bundle::main();
    if (auto identifier = bundle.bundleIdentifier(); identifier && !identifier->empty()) {
        return *identifier;
    }
    if (auto executable = bundle.executablePath()) {
        return executable->filename().string();
    }
    return "Marlet";
}

// The holder that standard() keeps in the platform. suite can refuse the derived name, for
// instance a file name that is no valid domain, and the fixed name then takes its place.
struct StandardDefaults {
    static Defaults make() {
        auto named = Defaults::suite(defaultDomainName());
        return named ? *named : *Defaults::suite("Marlet");
    }

    Defaults defaults = make();
};

} // namespace

// Builds one line of text from the parts that belong to the kind. The optional file and json
// details are tested before use, because an error may come without them.
std::string DefaultsError::message() const {
    std::string text = "defaults domain " + domain + ": ";
    switch (kind) {
    case Kind::invalidDomain:
        return text + "not a valid domain name";
    case Kind::readOnly:
        return text + "read only";
    case Kind::invalidValue:
        return text + "value cannot be stored";
    case Kind::unreadable:
        return text + "cannot be read (" + (file ? file->message() : "") + ")";
    case Kind::corrupt:
        return text + "corrupt (" + (json ? json->message : "not a defaults domain") + ")" +
               (setAside.empty() ? "" : ", kept as " + setAside.string());
    case Kind::writeFailed:
        return text + "not saved (" + (file ? file->message() : "") + ")";
    case Kind::settling:
        return text + "being written by another program, not read yet";
    case Kind::held:
        return text + "being written by another program; the change is kept beside it, not saved yet";
    case Kind::damagedKeys:
        // For this kind, file holds the reason why no copy could be kept; when it is absent,
        // setAside names the copy.
        return text + Text::joined(keys, ", ") + " " + detail + "; " +
               (file ? "no copy of the file was kept (" + file->message() + ")"
                     : "the file is kept as " + setAside.string());
    }
    return text;
}

// Only a stored bool counts: an integer 1 gives none.
std::optional<bool> Defaults::Value::asBool() const {
    const bool* value = std::get_if<bool>(&storage_);
    return value ? std::optional(*value) : std::nullopt;
}

// A real counts as an integer when it is whole: 3.0 gives 3, 3.5 gives none.
std::optional<std::int64_t> Defaults::Value::asInt() const {
    if (!fits_) {
        return std::nullopt;
    }
    if (const auto* integer = std::get_if<std::int64_t>(&storage_)) {
        return *integer;
    }
    if (const auto* real = std::get_if<double>(&storage_)) {
        // The range test must come before the cast, which is undefined outside int64. The upper
        // bound is exclusive because 2^63 does not fit, while -2^63 does.
        if (std::isfinite(*real) && std::trunc(*real) == *real && *real >= -int64Limit &&
            *real < int64Limit) {
            return static_cast<std::int64_t>(*real);
        }
    }
    return std::nullopt;
}

std::optional<double> Defaults::Value::asDouble() const {
    if (const auto* real = std::get_if<double>(&storage_)) {
        return *real;
    }
    if (const auto* integer = std::get_if<std::int64_t>(&storage_); integer && fits_) {
        auto real = static_cast<double>(*integer);
        // Goes to double and back to prove that the integer is exact: 2^53 + 1 rounds to 2^53 and
        // gives none. The limit is tested first, since the largest int64 rounds up to 2^63, which
        // cannot be cast back.
        if (real < int64Limit && static_cast<std::int64_t>(real) == *integer) {
            return real;
        }
    }
    return std::nullopt;
}

std::optional<Date> Defaults::Value::asDate() const {
    const Date* value = std::get_if<Date>(&storage_);
    return value ? std::optional(*value) : std::nullopt;
}

// The stored type counts too, so integer 1 and real 1.0 differ, and one replacing the other is a
// change.
bool Defaults::Value::operator==(const Value& other) const {
    return storage_ == other.storage_ && fits_ == other.fits_;
}

// Keeps a plain pointer to the store, which must outlive the use of this object; the domain is
// held by shared ownership.
Defaults::Defaults(DefaultsStore& store, std::shared_ptr<DefaultsDomain> domain, bool readOnly)
    : store_(&store), domain_(std::move(domain)), readOnly_(readOnly) {}

namespace {

// Ties how the store reads a domain to the right to write it: writable domains are read as own,
// read-only ones as belonging to others.
SettledRead::Whose whoseFor(bool readOnly) {
    return readOnly ? SettledRead::Whose::others : SettledRead::Whose::own;
}

} // namespace

std::expected<Defaults, DefaultsError> Defaults::make(std::string_view name, bool readOnly) {
    DefaultsStore& store = DefaultsStore::current();
    auto domain = store.domain(name, whoseFor(readOnly));
    if (!domain) {
        return std::unexpected(domain.error());
    }
    Defaults defaults(store, std::move(*domain), readOnly);
    // A foreign domain gets no fallback and shows just its own values; the global domain needs
    // none on itself.
    if (!readOnly && name != globalDomain) {
        defaults.global_ = *store.domain(globalDomain, SettledRead::Whose::others);
    }
    return defaults;
}

Defaults& Defaults::standard() {
    return Platform::current().shared<StandardDefaults>().defaults;
}

std::expected<Defaults, DefaultsError> Defaults::suite(std::string_view domain) {
    return make(domain, false);
}

std::expected<Defaults, DefaultsError> Defaults::foreign(std::string_view domain) {
    return make(domain, true);
}

const std::string& Defaults::domain() const {
    return domain_->name;
}

// Returns the converted value from the first domain where find yields one, own before global.
// found, when given, receives the domain that supplied it and stays untouched when neither did.
// The result has the type convert returns, so {} is an empty optional.
template <class Convert>
auto Defaults::lookup(std::string_view key, Convert convert, DefaultsDomain** found) const
    -> decltype(convert(std::declval<const Value&>())) {
    if (auto value = store_->find(*domain_, key, convert)) {
        if (found) {
            *found = domain_.get();
        }
        return std::move(*value);
    }
    if (global_) {
        if (auto value = store_->find(*global_, key, convert, true)) {
            if (found) {
                *found = global_.get();
            }
            return std::move(*value);
        }
    }
    return {};
}

std::optional<Defaults::Value> Defaults::object(std::string_view key) const {
    return lookup(key, [](const Value& value) { return std::optional(value); });
}

std::optional<bool> Defaults::boolValue(std::string_view key) const {
    return lookup(key, [](const Value& value) { return value.asBool(); });
}

std::optional<std::int64_t> Defaults::integer(std::string_view key) const {
    return lookup(key, [](const Value& value) { return value.asInt(); });
}

std::optional<double> Defaults::doubleValue(std::string_view key) const {
    return lookup(key, [](const Value& value) { return value.asDouble(); });
}

// asString gives a pointer, so the converter copies the text out instead of letting the pointer
// leave the lookup. data, array and dictionary do the same.
std::optional<std::string> Defaults::string(std::string_view key) const {
    return lookup(key, [](const Value& value) {
        const auto* text = value.asString();
        return text ? std::optional(*text) : std::nullopt;
    });
}

std::optional<Defaults::Data> Defaults::data(std::string_view key) const {
    return lookup(key, [](const Value& value) {
        const auto* bytes = value.asData();
        return bytes ? std::optional(*bytes) : std::nullopt;
    });
}

std::optional<Date> Defaults::date(std::string_view key) const {
    return lookup(key, [](const Value& value) { return value.asDate(); });
}

std::optional<Defaults::Array> Defaults::array(std::string_view key) const {
    return lookup(key, [](const Value& value) {
        const auto* array = value.asArray();
        return array ? std::optional(*array) : std::nullopt;
    });
}

std::optional<Defaults::Dictionary> Defaults::dictionary(std::string_view key) const {
    return lookup(key, [](const Value& value) {
        const auto* dictionary = value.asDictionary();
        return dictionary ? std::optional(*dictionary) : std::nullopt;
    });
}

// Returns the text elements in their order and leaves out the rest. An array without text gives an
// empty list, while none means that no array was found.
std::optional<std::vector<std::string>> Defaults::stringArray(std::string_view key) const {
    struct Strings {
        std::vector<std::string> strings;
        std::string others; // the elements of another type, with their places
    };
    DefaultsDomain* from = nullptr;
    auto read = lookup(
        key,
        [](const Value& value) -> std::optional<Strings> {
            const auto* array = value.asArray();
            if (!array) {
                return std::nullopt;
            }
            Strings read;
            for (std::size_t at = 0; at < array->size(); ++at) {
                if (const auto* text = (*array)[at].asString()) {
                    read.strings.push_back(*text);
                } else {
                    // One line for each element left out, starting with its index: for "a", 5, "b"
                    // the result is "a", "b", and this gets a line beginning "1: ".
                    read.others += std::to_string(at) + ": " + dumpJson((*array)[at].json()) + "\n";
                }
            }
            return read;
        },
        &from);
    if (!read) {
        return std::nullopt;
    }
    // A copy is asked for only when the array came from this instance's own, writable domain; a
    // value from the global or a foreign domain is just read.
    if (!read->others.empty() && from == domain_.get() && !readOnly_) {
        store_->keepDamagedCopy(*from, std::string(key), std::string(key) + "\n" + read->others,
                                "holds elements that are not text, which its reads leave out");
    }
    return std::move(read->strings);
}

// Writes into the own domain even when reads of the key came from the global one. Setting an equal
// value again succeeds without a change.
std::expected<void, DefaultsError> Defaults::set(std::string_view key, Value value) {
    if (readOnly_) {
        return std::unexpected(DefaultsError{DefaultsError::Kind::readOnly, domain(), {}, {}, {}});
    }
    if (!Text::isValidUtf8(key) || !isStorable(value)) {
        return std::unexpected(DefaultsError{DefaultsError::Kind::invalidValue, domain(), {}, {}, {}});
    }
    if (store_->holds(*domain_, key, value)) {
        return {};
    }
    // Compares again on the map that write passes in, and returns no keys when nothing changed.
    // The comparison must come before the move, which gives value away.
    return store_->write(*domain_, [&](Dictionary& values) -> std::vector<std::string> {
        auto it = values.find(key);
        if (it != values.end() && it->second == value) {
            return {};
        }
        values.insert_or_assign(std::string(key), std::move(value));
        return {std::string(key)};
    });
}

// Removing an absent key succeeds. The global domain is left alone, so a later read can still find
// a value there.
std::expected<void, DefaultsError> Defaults::remove(std::string_view key) {
    if (readOnly_) {
        return std::unexpected(DefaultsError{DefaultsError::Kind::readOnly, domain(), {}, {}, {}});
    }
    if (store_->holds(*domain_, key, std::nullopt)) {
        return {};
    }
    // A key whose stored value did not read is removed too: the person changed it.
    return store_->write(*domain_,
                         [&, domain = domain_.get()](Dictionary& values) -> std::vector<std::string> {
                             auto it = values.find(key);
                             if (it != values.end()) {
                                 values.erase(it);
                             } else if (!domain->unreadKeys.contains(key)) {
                                 return {};
                             }
                             return {std::string(key)};
                         });
}

// Takes one domain by itself, without the global fallback, so the result can lack keys that object
// finds.
std::expected<Defaults::Dictionary, DefaultsError> Defaults::persistentDomain(std::string_view name) const {
    auto domain = store_->domain(name, whoseFor(readOnly_));
    if (!domain) {
        return std::unexpected(domain.error());
    }
    return store_->snapshot(**domain);
}

// Replaces the domain as a whole: keys that values lacks disappear.
std::expected<void, DefaultsError> Defaults::setPersistentDomain(std::string_view name, Dictionary values) {
    if (readOnly_) {
        return std::unexpected(DefaultsError{DefaultsError::Kind::readOnly, std::string(name), {}, {}, {}});
    }
    // The dictionary itself takes depth 0 here, so its members start at 1, one deeper than when
    // given to set.
    if (!isStorable(Value(values))) {
        return std::unexpected(
            DefaultsError{DefaultsError::Kind::invalidValue, std::string(name), {}, {}, {}});
    }
    auto domain = store_->domain(name, SettledRead::Whose::own);
    if (!domain) {
        return std::unexpected(domain.error());
    }
    return store_->write(**domain, [&](Dictionary& current) {
        // Collects the changed keys while both maps still exist, before the move below. With a=1,
        // b=2 stored and b=3, c=4 given, the first loop adds a and b and the second adds c; a key
        // with equal values in both is left out.
        std::vector<std::string> changed;
        for (const auto& [key, value] : current) {
            auto it = values.find(key);
            if (it == values.end() || !(it->second == value)) {
                changed.push_back(key);
            }
        }
        for (const auto& [key, value] : values) {
            if (!current.contains(key)) {
                changed.push_back(key);
            }
        }
        current = std::move(values);
        return changed;
    });
}

// A read-only instance makes no changes of its own, so it reports success without asking the
// store.
std::expected<void, DefaultsError> Defaults::flush() const {
    return readOnly_ ? std::expected<void, DefaultsError>() : store_->flush(*domain_);
}

// handler runs for a change of key in the own domain and, where it is the fallback, in the global
// one, even if an own value hides the global value.
NotificationCenter::Token Defaults::observe(std::string key, std::function<void()> handler,
                                            DispatchQueue* queue) const {
    std::string own = domain_->name;
    bool seesGlobal = global_ != nullptr;
    // Captures copies of the names and not this, so the filter still works after this Defaults
    // object is gone.
    auto matches = [own = std::move(own), seesGlobal, key = std::move(key)](const Json& info) {
        auto domain = jsonString(info, "domain");
        return jsonString(info, "key") == key && domain &&
               (*domain == own || (seesGlobal && *domain == Defaults::globalDomain));
    };
    return NotificationCenter::defaultCenter().observe(
        std::string(didChangeNotification),
        [matches = std::move(matches), handler = std::move(handler)](const Notification& notification) {
            if (matches(notification.userInfo)) {
                handler();
            }
        },
        store_, queue);
}

} // namespace marlet::platform
