#pragma once

#include "platform/desktop/AXElement.hpp"
#include "platform/desktop/RunningApplication.hpp"
#include "platform/foundation/Crypto.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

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

    // The frontmost application at the press, and the field acquired for live typing (none until then).
    const std::optional<platform::RunningApplication>& app() const { return app_; }
    const std::optional<platform::AXElement>& target() const { return target_; }
    // "pending" until the lookup ends, then the word of its latest attempt.
    const std::string& outcome() const { return outcome_; }
    // The request's id in the log.
    const std::string& diagnosticID() const { return diagnosticID_; }

private:
    bool closed_ = false;
    std::optional<platform::RunningApplication> app_;
    std::optional<platform::AXElement> target_;
    std::string outcome_ = "pending";
    // Least body: made with the request; the lookup that logs it is not built yet.
    std::string diagnosticID_ = platform::Crypto::uuidString();
};

} // namespace marlet
