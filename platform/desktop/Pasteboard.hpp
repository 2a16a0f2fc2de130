#pragma once

#include "platform/desktop/PasteboardItem.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlet::platform {

// The general pasteboard: items with typed data and a change count that every clearing moves on.
// Other applications write and read it too; tests do so through writeFrom and readStringFrom, and
// every read of another application is recorded.
class Pasteboard {
public:
    static constexpr std::string_view stringType = "public.utf8-plain-text";
    static constexpr std::string_view rtfType = "public.rtf";
    static constexpr std::string_view rtfdType = "com.apple.flat-rtfd";
    static constexpr std::string_view htmlType = "public.html";
    static constexpr std::string_view pngType = "public.png";
    static constexpr std::string_view tiffType = "public.tiff";
    static constexpr std::string_view fileURLType = "public.file-url";
    static constexpr std::string_view utf16PlainTextType = "public.utf16-plain-text";
    // Markers: clipboard managers skip transient and concealed contents; the remote type marks a copy
    // that arrives from another device.
    static constexpr std::string_view transientType = "org.nspasteboard.TransientType";
    static constexpr std::string_view concealedType = "org.nspasteboard.ConcealedType";
    static constexpr std::string_view remoteClipboardType = "com.apple.is-remote-clipboard";

    // Whether a type is a uniform type that conforms to plain text.
    static bool conformsToPlainText(std::string_view type);

    struct Read {
        int pid = 0;
        std::string type;
        bool operator==(const Read&) const = default;
    };

    // This process's side.
    std::int64_t changeCount() const;
    // Empties the pasteboard and takes it over; answers the new change count.
    std::int64_t clearContents();
    bool writeObjects(std::vector<std::shared_ptr<PasteboardItem>> items);
    // Sets a type's data on the first item, making one when there is none.
    bool setString(const std::string& text, std::string_view type = stringType);
    std::optional<std::string> string(std::string_view type = stringType);
    std::vector<std::shared_ptr<PasteboardItem>> items() const;
    std::vector<std::string> types() const;

    // Other applications' side.
    void writeFrom(int pid, std::vector<std::shared_ptr<PasteboardItem>> items);
    void writeStringFrom(int pid, const std::string& text);
    std::optional<std::string> readStringFrom(int pid);
    // The same without waiting for a lazy provider: `reply` gets the text when it is there.
    void readStringFrom(int pid, std::function<void(std::optional<std::string>)> reply);
    std::vector<Read> reads() const;
    // The process that last took the pasteboard over.
    int owner() const;

    // Scripting: writes answer false.
    void refuseWrites(bool refuse);
    // Scripting: runs `hook` once, right after the next read of the types has its answer, as another
    // application that copies between two reads of this process does.
    void afterNextTypesRead(std::function<void()> hook);

private:
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<PasteboardItem>> items_;
    std::int64_t changeCount_ = 1;
    int owner_ = 0;
    std::vector<Read> reads_;
    bool refuseWrites_ = false;
    mutable std::function<void()> afterTypesRead_; // scripting; taken by the next read of the types
};

} // namespace marlet::platform
