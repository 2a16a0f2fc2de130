#pragma once

#include <expected>
#include <functional>
#include <string>

namespace marlet {

// Runs work that may raise a platform exception (here: an exception thrown by a library we call)
// and turns it into an ordinary error value, so none crosses into the app's code.
namespace ObjCException {

struct Raised {
    std::string name;
    std::string reason;

    std::string localizedDescription() const { return "Objective-C exception " + name; }
};

std::expected<void, Raised> catching(const std::function<void()>& work);

} // namespace ObjCException
} // namespace marlet
