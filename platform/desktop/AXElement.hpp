#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace marlet::platform {

class AXNode;

// A reference to one accessibility element of another application, as the accessibility interface
// hands it out. Copies share the reference and its messaging timeout; two references are equal when
// they name the same element. The system-wide element names no node.
class AXElement {
public:
    AXElement() = default;

    static AXElement of(const std::shared_ptr<AXNode>& node);
    static AXElement systemWide();

    bool isNull() const { return !ref_; }
    bool isSystemWide() const { return ref_ && ref_->systemWide; }
    // The element, or null when its application or the element itself is gone.
    std::shared_ptr<AXNode> node() const;

    // Seconds; 0 means the accessibility interface's global timeout.
    float messagingTimeout() const { return ref_ ? ref_->timeout.load() : 0.0f; }
    void setMessagingTimeout(float seconds) const;

    bool operator==(const AXElement& other) const { return identity() == other.identity(); }
    // A number unique to the element for the life of the process; 0 for the null reference.
    std::uint64_t identity() const;

private:
    struct Ref {
        std::weak_ptr<AXNode> node;
        std::uint64_t identity = 0;
        bool systemWide = false;
        std::atomic<float> timeout = 0.0f;
    };
    std::shared_ptr<Ref> ref_;
};

} // namespace marlet::platform

template <> struct std::hash<marlet::platform::AXElement> {
    std::size_t operator()(const marlet::platform::AXElement& e) const noexcept {
        return std::hash<std::uint64_t>()(e.identity());
    }
};
