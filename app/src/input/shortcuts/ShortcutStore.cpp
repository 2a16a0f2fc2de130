/*
 * Writes a shortcut as a small JSON envelope and reads it back, keeping two kinds of nothing
 * apart: a shortcut stored as off, and a key with no usable value.
 */
#include "input/shortcuts/ShortcutStore.hpp"

namespace marlet {

ShortcutStoreRead ShortcutStore::read(std::string_view key, const platform::Defaults& defaults) {
    auto data = defaults.data(key);
    if (!data) {
        return ShortcutStoreRead::missing();
    }
    auto json = platform::parseJson(data->bytes);
    if (!json || !json->is_object()) {
        return ShortcutStoreRead::missing();
    }
    auto member = json->find("binding");
    // An envelope without the member and one with a null member both mean off.
    if (member == json->end() || member->is_null()) {
        return ShortcutStoreRead::stored(std::nullopt);
    }
    // A binding that cannot be decoded reads as missing, not as off, so damage is not mistaken for
    // the person's choice.
    auto binding = ShortcutBinding::fromJson(*member);
    return binding ? ShortcutStoreRead::stored(std::move(binding)) : ShortcutStoreRead::missing();
}

void ShortcutStore::write(const std::optional<ShortcutBinding>& binding, std::string_view key,
                          platform::Defaults& defaults) {
    platform::Json envelope = platform::Json::object();
    if (binding) {
        envelope["binding"] = binding->toJson();
    }
    (void)defaults.set(key, platform::Defaults::Data{platform::dumpJson(envelope)});
}

} // namespace marlet
