/*
 * Answers open panels from a scripted path: begin records the request, reads the current answer
 * and posts the completion to the main queue.
 */
#include "platform/desktop/OpenPanels.hpp"

#include "platform/desktop/Window.hpp"
#include "platform/runtime/DispatchQueue.hpp"

namespace marlet::platform {

void OpenPanels::script(std::optional<std::filesystem::path> chosen) {
    std::lock_guard lock(mutex_);
    chosen_ = std::move(chosen);
}

std::vector<OpenPanels::Request> OpenPanels::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

void OpenPanels::begin(Options options, const std::shared_ptr<Window>& sheetOn, Completion completion) {
    std::optional<std::filesystem::path> chosen;
    {
        std::lock_guard lock(mutex_);
        // The options are moved into the record, so they cannot be used after this.
        requests_.push_back({std::move(options), sheetOn ? sheetOn->number() : 0});
        // Copied rather than taken, so one script call answers each later panel until the next,
        // and a panel already begun keeps its answer.
        chosen = chosen_;
    }
    DispatchQueue::main().async(
        [completion = std::move(completion), chosen = std::move(chosen)] { completion(chosen); });
}

} // namespace marlet::platform
