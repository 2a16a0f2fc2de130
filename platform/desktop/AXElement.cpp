/*
 * Implements element references that point weakly at a node and carry its identity along. A
 * reference therefore never keeps a node alive, yet still compares and hashes the same after the
 * node is gone.
 */
#include "platform/desktop/AXElement.hpp"

#include "platform/desktop/AXNode.hpp"

namespace marlet::platform {
namespace {

// All system-wide references name this one identity; nodes count up from 1.
constexpr std::uint64_t systemWideIdentity = ~std::uint64_t{0};

} // namespace

AXElement AXElement::of(const std::shared_ptr<AXNode>& node) {
    AXElement element;
    if (node) {
        // Each call makes a fresh reference, so two elements of one node are equal but do not
        // share a timeout; only copies do.
        element.ref_ = std::make_shared<Ref>();
        element.ref_->node = node;
        element.ref_->identity = node->identity();
    }
    return element;
}

AXElement AXElement::systemWide() {
    AXElement element;
    element.ref_ = std::make_shared<Ref>();
    element.ref_->identity = systemWideIdentity;
    element.ref_->systemWide = true;
    return element;
}

std::shared_ptr<AXNode> AXElement::node() const {
    if (!ref_) {
        return nullptr;
    }
    auto node = ref_->node.lock();
    // A removed node may still be owned elsewhere, so a successful lock alone does not prove that
    // it is in the tree.
    return node && node->isAlive() ? node : nullptr;
}

void AXElement::setMessagingTimeout(float seconds) const {
    if (ref_) {
        ref_->timeout = seconds;
    }
}

std::uint64_t AXElement::identity() const {
    return ref_ ? ref_->identity : 0;
}

} // namespace marlet::platform
