#pragma once

#include "platform/desktop/Pasteboard.hpp"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace marlet::platform {

// What the application hands the Services menu: entries by message name, each given a pasteboard
// with the sent data, a user-data string and an error text to set when it refuses.
class ServicesProvider {
public:
    virtual ~ServicesProvider() = default;
    virtual bool handles(std::string_view message) const = 0;
    virtual void perform(std::string_view message, Pasteboard& pasteboard, const std::string& userData,
                         std::string& error) = 0;
};

// The Services menu of the stand-in desktop: the application registers one provider; another
// application's menu, or a test, calls an entry by its message name with the selected text on a
// pasteboard of its own and reads the error text the entry set. Main thread.
class Services {
public:
    static Services& current();

    void setProvider(std::shared_ptr<ServicesProvider> provider);
    std::shared_ptr<ServicesProvider> provider() const;
    // The application's request to refresh the menus.
    void updateDynamicServices();
    int updates() const;

    struct Call {
        bool delivered = false;           // an entry of that name ran
        std::optional<std::string> error; // what it set, none when it set nothing
        bool operator==(const Call&) const = default;
    };
    // The text on the pasteboard, none for a selection the sender could not put there as text.
    Call call(std::string_view message, const std::optional<std::string>& text);

private:
    mutable std::mutex mutex_;
    std::shared_ptr<ServicesProvider> provider_;
    int updates_ = 0;
};

} // namespace marlet::platform
