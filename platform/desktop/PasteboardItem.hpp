#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace marlet::platform {

// One item of the pasteboard: data by type, in the order the types were added. A type may be
// provided lazily: its provider runs, on the main thread, the first time someone reads it and is
// expected to set the data. A type can also be declared without data, as a pending screenshot is.
class PasteboardItem : public std::enable_shared_from_this<PasteboardItem> {
public:
    using Provider = std::function<void(PasteboardItem& item, const std::string& type)>;

    static std::shared_ptr<PasteboardItem> make() { return std::make_shared<PasteboardItem>(); }

    void setData(const std::string& type, std::string data);
    void setString(const std::string& type, const std::string& text) { setData(type, text); }
    // Declares types whose data the provider gives when asked; false when the item refuses it.
    bool setDataProvider(const std::vector<std::string>& types, Provider provider);
    // Declares a type that has no readable data (yet).
    void declareUnavailable(const std::string& type);

    std::vector<std::string> types() const;
    bool hasType(const std::string& type) const;
    // The data of a type, asking its provider on first read; none when the type is missing or has no
    // data.
    std::optional<std::string> data(const std::string& type);
    std::optional<std::string> string(const std::string& type) { return data(type); }
    // The same without waiting: `reply` gets the data at once, or on the main thread after the
    // provider ran.
    void data(const std::string& type, std::function<void(std::optional<std::string>)> reply);
    // How many times providers were asked.
    int providerCalls() const;

    // Scripting: the next setDataProvider answers false.
    void refuseProviders(bool refuse);

private:
    struct Entry {
        std::string type;
        std::optional<std::string> data;
        bool lazy = false;
        bool provided = false;
    };
    Entry* find(const std::string& type);
    // Marks a lazy type as asked for; the provider to run, or none when the data is at hand.
    std::shared_ptr<Provider> claimProvider(const std::string& type);
    std::optional<std::string> stored(const std::string& type);

    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
    std::shared_ptr<Provider> provider_;
    int providerCalls_ = 0;
    bool refuseProviders_ = false;
};

} // namespace marlet::platform
