#include "platform/foundation/DefaultsReader.hpp"

namespace marlet::platform {

void DefaultsReader::read(const std::function<void()>& read) {
    DispatchQueue* queue = nullptr;
    {
        std::lock_guard lock(mutex_);
        if (!queue_) {
            queue_ = std::make_unique<DispatchQueue>("com.marlet.defaults.reader",
                                                     QualityOfService::userInteractive);
        }
        queue = queue_.get();
    }
    (void)queue->sync(read); // the queue lives as long as the reader: it runs what it is given
}

} // namespace marlet::platform
