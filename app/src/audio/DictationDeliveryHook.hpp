#pragma once

#include <functional>
#include <memory>
#include <string_view>

namespace marlet {

// A one-shot end action of a dictation that was stopped for it: fires once with how the dictation
// ended. A hook dropped unfired still reports `ended`, on the main queue.
class DictationDeliveryHook {
public:
    enum class End { delivered, ended, recordingFailed };
    using Body = std::function<void(End)>;

    explicit DictationDeliveryHook(Body body) : body_(std::move(body)) {}
    static std::shared_ptr<DictationDeliveryHook> make(Body body) {
        return std::make_shared<DictationDeliveryHook>(std::move(body));
    }
    ~DictationDeliveryHook();
    DictationDeliveryHook(const DictationDeliveryHook&) = delete;
    DictationDeliveryHook& operator=(const DictationDeliveryHook&) = delete;

    bool fired() const { return fired_; }
    // Runs the body on this thread, the first time only.
    void fire(End end);
    // Marks the hook fired without running the body.
    void defuse() { fired_ = true; }

    static std::string_view name(End end);

private:
    Body body_;
    bool fired_ = false;
};

} // namespace marlet
