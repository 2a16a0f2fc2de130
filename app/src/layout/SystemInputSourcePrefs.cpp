#include "layout/SystemInputSourcePrefs.hpp"

#include "layout/ManualInputSourceProfileV1.hpp"
#include "platform/desktop/Desktop.hpp"
#include "platform/runtime/Platform.hpp"

#include <map>
#include <mutex>

namespace marlet::SystemInputSourcePrefs {
namespace {

// Layout name -> source ID, from every installed source: its localized name, the last component
// of its ID and that component's English layout name. The first source to claim a name keeps it.
struct SelectedLayoutNames {
    std::once_flag built;
    std::map<std::string, std::string, std::less<>> names;

    void build() {
        const auto& english = platform::InputSources::englishLayoutNames();
        for (const platform::InputSource& source : platform::Desktop::current().inputSources().list(true)) {
            if (source.id.empty()) {
                continue;
            }
            if (!source.localizedName.empty()) {
                names.try_emplace(source.localizedName, source.id);
            }
            std::string last = source.id.substr(source.id.rfind('.') + 1);
            if (last.empty()) {
                continue;
            }
            names.try_emplace(last, source.id);
            if (auto it = english.find(last); it != english.end()) {
                names.try_emplace(it->second, source.id);
            }
        }
    }
};

} // namespace

std::optional<std::string> selectedSourceID() {
    auto& table = platform::Platform::current().shared<SelectedLayoutNames>();
    std::call_once(table.built, [&] { table.build(); });
    for (const auto& entry : platform::Desktop::current().inputSources().selectedInPreferences()) {
        if (entry.kind != "Keyboard Layout") {
            continue;
        }
        auto it = table.names.find(entry.keyboardLayoutName);
        return it == table.names.end() ? std::nullopt : std::optional(it->second);
    }
    return std::nullopt;
}

std::optional<std::string> selectedLanguage() {
    return ManualInputSourceProfileV1::languageForSourceID(selectedSourceID());
}

} // namespace marlet::SystemInputSourcePrefs
