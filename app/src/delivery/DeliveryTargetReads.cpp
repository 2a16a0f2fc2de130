/*
 * Reads the accessibility tree for the delivery target check. A focus read turns a process id into
 * a DeliveryFocusRead and, for focus inside web content, the element that roots the page. The page
 * read then walks down from that root and sorts the elements it meets into inputs, containers,
 * leaves and unreadable ones. Elements get a messaging timeout before their attributes are read,
 * because such a read waits on another process. The live reader at the end ties these reads to the
 * real queues and clock.
 */
#include "accessibility/AXAccessibilityWarmup.hpp"
#include "accessibility/AXText.hpp"
#include "accessibility/AXTypedRead.hpp"
#include "accessibility/AccessibilityQueues.hpp"
#include "delivery/DeliveryTargetCheck.hpp"
#include "keyexit/PolishSelectionConfirmation.hpp"
#include "platform/desktop/Accessibility.hpp"
#include "platform/desktop/Desktop.hpp"

namespace marlet {
namespace {

using platform::AXElement;
using platform::AXError;
using Lookup = DeliveryFocusRead::Lookup;

platform::Accessibility& targetAccessibility() {
    return platform::Desktop::current().accessibility();
}

// An editable ancestor counts as well, so focus on a node inside a rich text editor is a signal
// even when the node itself is not editable. For the ancestor attributes it matters only that the
// copy yields something, not which element it is.
bool hasEditableSignal(const AXElement& element) {
    if (AXText::isEditable(element) || AXTypedRead::isSettable(element, "AXValue")) {
        return true;
    }
    return AXText::copyAttribute(element, "AXEditableAncestor") ||
           AXText::copyAttribute(element, "AXHighestEditableAncestor");
}

// Walks up at most twelve parents: the outermost web area met becomes the page root.
struct ParentWalk {
    std::optional<AXElement> pageRoot;
    // Stays false when a parent cannot be read or the steps run out, so a walk cut short never
    // passes for a full one.
    bool reachedTop = false;
    bool webAncestor = false;
};

ParentWalk walkParents(const AXElement& focused) {
    ParentWalk walk;
    AXElement current = focused;
    for (int step = 0; step < DeliveryTargetCheck::parentSteps; ++step) {
        auto value = targetAccessibility().copyAttributeValue(current, "AXParent");
        const AXElement* parent = value ? value->get<AXElement>() : nullptr;
        // A read error, a missing parent and a value that is not an element end the walk alike,
        // keeping the page root found so far.
        if (!parent) {
            return walk;
        }
        targetAccessibility().setMessagingTimeout(*parent, DeliveryTargetCheck::elementTimeout);
        const std::string role = AXText::role(*parent);
        if (role == "AXWebArea") {
            walk.webAncestor = true;
            // Overwritten at each web area on the way up: from a button through a frame's area and
            // the enclosing document to the window, the root ends as the enclosing document.
            walk.pageRoot = *parent;
        }
        if (role == "AXWindow" || role == "AXApplication") {
            walk.reachedTop = true;
            return walk;
        }
        current = *parent;
    }
    return walk;
}

} // namespace

DeliveryTargetCheck::FocusAnswer DeliveryTargetCheck::readFocus(std::int32_t pid,
                                                                const std::optional<Element>& first) {
    auto& ax = targetAccessibility();
    // Asked before any element is read, so a missing permission is reported as such and not as a
    // failed focus lookup.
    if (!ax.isProcessTrusted()) {
        return {DeliveryFocusRead::empty(Lookup::failed(platform::code(AXError::apiDisabled))), {}, {}};
    }
    const AXElement app = ax.applicationElement(pid);
    ax.setMessagingTimeout(app, AXText::appElementTimeout);
    auto value = ax.copyAttributeValue(app, "AXFocusedUIElement");
    // The no-value error is a real answer, nothing has the focus; other errors leave the focus
    // unknown and become a failed lookup.
    if (!value && value.error() == AXError::noValue) {
        return {DeliveryFocusRead::empty(Lookup::nothingFocused()), {}, {}};
    }
    const AXElement* focused = value ? value->get<AXElement>() : nullptr;
    if (!focused) {
        // Code 0 marks a read that succeeded but held something other than an element.
        return {DeliveryFocusRead::empty(Lookup::failed(value ? 0 : platform::code(value.error()))), {}, {}};
    }
    ax.setMessagingTimeout(*focused, elementTimeout);
    FocusAnswer answer{DeliveryFocusRead::empty(Lookup::element()), *focused, std::nullopt};
    DeliveryFocusRead& read = answer.read;
    read.role = AXText::role(*focused);
    read.secure = AXText::isSecureField(*focused);
    // Without an earlier element to compare with, this is the first read and counts as the same.
    read.sameAsFirst = !first || *first == *focused;
    read.editableSignal = hasEditableSignal(*focused);
    // The page matters only for a focus without an editable signal and with a web role; otherwise
    // the parent walk and its round trips are skipped and no page root is returned.
    if (read.editableSignal || !DeliveryTargetPolicy::isWebRole(read.role)) {
        return answer;
    }
    // A focused web area is its own page root until the walk below meets one further out. A failed
    // child count reads as no children.
    if (read.role == "AXWebArea") {
        auto count = ax.attributeValueCount(*focused, "AXChildren");
        read.hasChildren = count && *count > 0;
        answer.pageRoot = *focused;
    }
    const ParentWalk walk = walkParents(*focused);
    if (walk.pageRoot) {
        answer.pageRoot = walk.pageRoot;
    }
    read.webContent = answer.pageRoot.has_value();
    // Needs a walk that got as far as the window or application without meeting another web area;
    // a focused frame inside a page therefore does not count.
    read.topDocument = read.role == "AXWebArea" && walk.reachedTop && !walk.webAncestor;
    return answer;
}

DeliveryWindowEditors DeliveryTargetCheck::readPageInputs(const std::optional<Element>& pageRoot) {
    if (!pageRoot) {
        return DeliveryWindowEditors::unreadable("no-page");
    }
    return walk(*pageRoot, pageBudget, systemUptimeNow, visit, pageTimeLimit);
}

DeliveryTargetCheck::WindowVisit<AXElement> DeliveryTargetCheck::visit(const Element& element) {
    auto& ax = targetAccessibility();
    ax.setMessagingTimeout(element, visitTimeout);
    const std::vector<std::string> names(visitAttributes.begin(), visitAttributes.end());
    auto batch = ax.copyMultipleAttributeValues(element, names);
    if (!batch || batch->size() != visitAttributes.size()) {
        return {WindowVisit<Element>::Kind::unreadable, {}, "batch"};
    }
    // The slots are taken by position as role, editable flag and children, so this must keep the
    // order of visitAttributes.
    const auto* role = (*batch)[0].get<std::string>();
    const auto* editable = (*batch)[1].get<bool>();
    const auto* children = (*batch)[2].get<std::vector<AXElement>>();
    // A batch can succeed while a single slot holds an error; the one for children tells a leaf
    // from a failed read.
    const auto* error = (*batch)[2].get<platform::AXErrorValue>();
    return classify(role ? std::optional(*role) : std::nullopt,
                    editable ? std::optional(*editable) : std::nullopt,
                    children ? std::optional(*children) : std::nullopt,
                    error ? std::optional(platform::code(error->error)) : std::nullopt);
}

DeliveryTargetCheck::WindowVisit<AXElement>
DeliveryTargetCheck::classify(const std::optional<std::string>& role, const std::optional<bool>& editable,
                              const std::optional<std::vector<Element>>& children,
                              std::optional<std::int32_t> childrenError) {
    using Kind = WindowVisit<Element>::Kind;
    // Without a role the element could be an input, so it is unreadable and not a leaf.
    if (!role || role->empty()) {
        return {Kind::unreadable, {}, "role-unreadable"};
    }
    // Inputs are recognised before children are looked at, so a text area with children is still
    // an input.
    if (DeliveryTargetPolicy::isTextRole(*role) || editable.value_or(false)) {
        return {Kind::input, {}, {}};
    }
    if (children) {
        return {Kind::children, *children, {}};
    }
    // No error, no value and an unsupported attribute all mean there is nothing below. Other codes
    // could hide inputs and are kept in the reason.
    if (!childrenError || *childrenError == platform::code(AXError::noValue) ||
        *childrenError == platform::code(AXError::attributeUnsupported)) {
        return {Kind::leaf, {}, {}};
    }
    return {Kind::unreadable, {}, "children-ax-" + std::to_string(*childrenError)};
}

platform::DispatchQueue& DeliveryTargetCheck::queue() {
    return AccessibilityQueues::serial(queueLabel, platform::QualityOfService::userInitiated);
}

DeliveryTargetCheck::Reader DeliveryTargetCheck::Reader::live() {
    return Reader{
        .focus = readFocus,
        .pageInputs = readPageInputs,
        .wake = [](std::function<void()> work) { AXAccessibilityWarmup::shared().perform(std::move(work)); },
        .offMain = [](double delay,
                      std::function<void()> work) { queue().asyncAfter(delay, std::move(work)); },
        .onMain = [](std::function<void()> work) { platform::DispatchQueue::main().async(std::move(work)); },
        .deadline =
            [](double delay, std::function<void()> work) {
                platform::DispatchQueue::main().asyncAfter(delay, std::move(work));
            },
        .clock = systemUptimeNow,
    };
}

} // namespace marlet
