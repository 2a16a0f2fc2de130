/*
 * Records each panel that is opened and replies with the scripted result through the main queue.
 * The answer is copied under the lock at opening, so a later call to script does not affect a
 * panel already waiting.
 */
#include "platform/desktop/SavePanels.hpp"

#include "platform/desktop/Window.hpp"
#include "platform/runtime/DispatchQueue.hpp"

namespace marlet::platform {

void SavePanels::script(Answer answer, std::filesystem::path path) {
    std::lock_guard lock(mutex_);
    answer_ = answer;
    path_ = std::move(path);
}

std::vector<SavePanels::Request> SavePanels::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void SavePanels::begin(Options options, const std::shared_ptr<Window>& sheetOn, Completion completion) {
    std::optional<std::filesystem::path> chosen;
    {
        std::lock_guard lock(mutex_);
        requests_.push_back({std::move(options), sheetOn ? sheetOn->number() : 0});
        // cancel and okWithoutPath both reach the completion as an empty optional, even when a
        // path was scripted.
        if (answer_ == Answer::ok) {
            chosen = path_;
        }
    }
    DispatchQueue::main().async(
        [completion = std::move(completion), chosen = std::move(chosen)] { completion(chosen); });
}

} // namespace marlet::platform
