#pragma once

#include "platform/desktop/AXElement.hpp"
#include "platform/desktop/AXError.hpp"
#include "platform/desktop/AXValue.hpp"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace marlet::platform {

class AXNode;
class Desktop;

// The accessibility interface to other applications' elements. Every question goes to the element's
// application, which answers after its scripted latency and the element's own; a question that takes longer
// than the element's messaging timeout ends with "cannot complete" after the timeout. While this process is
// not trusted every question answers "API disabled" and no application is asked. Any thread may ask.
class Accessibility {
public:
    // The global messaging timeout until one is set on the system-wide element.
    static constexpr float defaultMessagingTimeout = 6.0f;

    explicit Accessibility(Desktop& desktop);

    bool isProcessTrusted() const;
    AXElement applicationElement(int pid) const;
    AXElement systemWideElement() const { return AXElement::systemWide(); }

    AXResult<AXValue> copyAttributeValue(const AXElement& element, std::string_view attribute);
    // One value per attribute, in order; an attribute that cannot be read gives an AXErrorValue.
    AXResult<std::vector<AXValue>> copyMultipleAttributeValues(const AXElement& element,
                                                               const std::vector<std::string>& attributes);
    AXResult<std::int64_t> attributeValueCount(const AXElement& element, std::string_view attribute);
    AXResult<bool> isAttributeSettable(const AXElement& element, std::string_view attribute);
    AXError setAttributeValue(const AXElement& element, std::string_view attribute, const AXValue& value);
    AXResult<AXValue> copyParameterizedAttributeValue(const AXElement& element, std::string_view attribute,
                                                      const AXValue& parameter);
    AXResult<std::vector<std::string>> copyAttributeNames(const AXElement& element);
    AXResult<int> pid(const AXElement& element) const;
    // The deepest element whose frame holds the point (top-left coordinates), asked of the
    // system-wide element: the frontmost application's windows first, front window first, and in a
    // window the element drawn last first; an element without a frame passes the question on.
    AXResult<AXElement> copyElementAtPosition(const AXElement& systemWide, Point location);
    // Seconds; 0 restores the global timeout. On the system-wide element it sets the global timeout.
    AXError setMessagingTimeout(const AXElement& element, float seconds);

    // How many questions reached other applications (tests check that none did).
    int questionsAsked() const { return questions_; }

private:
    template <class T>
    AXResult<T> ask(const AXElement& element, const std::function<AXResult<T>(AXNode&)>& question);
    AXResult<AXValue> askSystemWide(std::string_view attribute);

    Desktop& desktop_;
    std::atomic<float> globalTimeout_ = defaultMessagingTimeout;
    std::atomic<int> questions_ = 0;
};

} // namespace marlet::platform
