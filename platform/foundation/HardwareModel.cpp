/*
 * Answers with the scripted model once one was set, else reads the product name file anew at each
 * call.
 */
#include "platform/foundation/HardwareModel.hpp"

#include "platform/foundation/Files.hpp"
#include "platform/runtime/Platform.hpp"

namespace marlet::platform {
namespace {

constexpr std::size_t longestProductName = 4096;

} // namespace

HardwareModel& HardwareModel::current() {
    return Platform::current().shared<HardwareModel>();
}

std::optional<std::string> HardwareModel::model() const {
    {
        std::lock_guard lock(lock_);
        // The flag decides, not the value: a scripted none ends here too, without reading the
        // file.
        if (scripted_) {
            return model_;
        }
    }
    auto text = Files::read(Files::systemPath(productNamePath), longestProductName);
    if (!text) {
        return std::nullopt;
    }
    std::string name = *text;
    // Trims the end only: "Box 7 \n" becomes "Box 7", and a name of blanks alone empties, so
    // counts as none.
    while (!name.empty() && (name.back() == '\n' || name.back() == ' ')) {
        name.pop_back();
    }
    return name.empty() ? std::nullopt : std::optional(name);
}

void HardwareModel::scriptModel(std::optional<std::string> model) {
    std::lock_guard lock(lock_);
    scripted_ = true;
    model_ = std::move(model);
}

} // namespace marlet::platform
