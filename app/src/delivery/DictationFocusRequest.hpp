#pragma once

#include <functional>
#include <memory>

namespace marlet {

// The field a dictation was started for, captured at the press with a physical-input token, so
// that delivery writes there only while no other input came in between.
class DictationFocusRequest {
public:
    // None when autofocus is off, a compose stage is active or no application is frontmost;
    // `onPrepared` runs on the main thread once its target is prepared.
    static std::shared_ptr<DictationFocusRequest> make(std::function<void()> onPrepared);
    // Ends its physical-input token if that is still current.
    void close();
    bool isClosed() const { return closed_; }

private:
    bool closed_ = false;
};

} // namespace marlet
