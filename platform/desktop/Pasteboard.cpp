/*
 * Keeps the pasteboard's items, owner and change count behind one mutex, for this process and for
 * simulated other applications. The lock covers only the pasteboard's own fields. Reading typed
 * data can run a lazy provider, so readers first copy the item list and then ask the items with
 * the lock released.
 */
#include "platform/desktop/Pasteboard.hpp"

#include <algorithm>
#include <unistd.h>
#include <utility>

namespace marlet::platform {

// Compares against a fixed list instead of a type hierarchy, so "public.html" gives false.
bool Pasteboard::conformsToPlainText(std::string_view type) {
    static constexpr std::string_view plainTextTypes[] = {"public.plain-text", stringType, utf16PlainTextType,
                                                          "public.utf16-external-plain-text"};
    return std::ranges::find(plainTextTypes, type) != std::end(plainTextTypes);
}

std::int64_t Pasteboard::changeCount() const {
    std::lock_guard lock(mutex_);
    return changeCount_;
}

std::int64_t Pasteboard::clearContents() {
    std::lock_guard lock(mutex_);
    items_.clear();
    owner_ = ::getpid();
    // The count starts at 1, so the first clearing answers 2.
    return ++changeCount_;
}

// Appends to what is there and leaves the owner and change count alone, so replacing the contents
// takes a clearContents first. A refused write changes nothing.
bool Pasteboard::writeObjects(std::vector<std::shared_ptr<PasteboardItem>> items) {
    std::lock_guard lock(mutex_);
    if (refuseWrites_) {
        return false;
    }
    for (auto& item : items) {
        items_.push_back(std::move(item));
    }
    return true;
}

bool Pasteboard::setString(const std::string& text, std::string_view type) {
    std::shared_ptr<PasteboardItem> item;
    {
        std::lock_guard lock(mutex_);
        if (refuseWrites_) {
            return false;
        }
        if (items_.empty()) {
            items_.push_back(PasteboardItem::make());
        }
        // The shared pointer keeps the item alive once the lock is released; the item then locks
        // itself.
        item = items_.front();
    }
    item->setString(std::string(type), text);
    return true;
}

std::optional<std::string> Pasteboard::string(std::string_view type) {
    // Only the first item that has the type is asked: if it yields no data, the answer is none
    // even when a later item has some.
    for (const auto& item : items()) {
        if (item->hasType(std::string(type))) {
            return item->string(std::string(type));
        }
    }
    return std::nullopt;
}

std::vector<std::shared_ptr<PasteboardItem>> Pasteboard::items() const {
    std::lock_guard lock(mutex_);
    return items_;
}

std::vector<std::string> Pasteboard::types() const {
    std::vector<std::string> out;
    for (const auto& item : items()) {
        for (auto& type : item->types()) {
            // Keeps each type once, in first-seen order: items with types A, B and B, C give A, B,
            // C.
            if (std::find(out.begin(), out.end(), type) == out.end()) {
                out.push_back(std::move(type));
            }
        }
    }
    std::function<void()> hook;
    {
        std::lock_guard lock(mutex_);
        // Taking the hook out under the lock makes it run once. It is called after unlocking, so
        // it can write to the pasteboard, and the answer already gathered does not change.
        hook = std::exchange(afterTypesRead_, nullptr);
    }
    if (hook) {
        hook();
    }
    return out;
}

void Pasteboard::writeFrom(int pid, std::vector<std::shared_ptr<PasteboardItem>> items) {
    std::lock_guard lock(mutex_);
    // Replaces the contents and moves the count in one locked step; refuseWrites_ has no say here.
    items_ = std::move(items);
    owner_ = pid;
    ++changeCount_;
}

void Pasteboard::writeStringFrom(int pid, const std::string& text) {
    auto item = PasteboardItem::make();
    item->setString(std::string(stringType), text);
    writeFrom(pid, {item});
}

std::optional<std::string> Pasteboard::readStringFrom(int pid) {
    {
        std::lock_guard lock(mutex_);
        // Recorded before the lookup, so a read that finds nothing is listed too.
        reads_.push_back(Read{pid, std::string(stringType)});
    }
    return string(stringType);
}

void Pasteboard::readStringFrom(int pid, std::function<void(std::optional<std::string>)> reply) {
    {
        std::lock_guard lock(mutex_);
        reads_.push_back(Read{pid, std::string(stringType)});
    }
    for (const auto& item : items()) {
        if (item->hasType(std::string(stringType))) {
            // The reply is moved into this call, so the loop has to end here and reply runs once
            // at most.
            item->data(std::string(stringType), std::move(reply));
            return;
        }
    }
    reply(std::nullopt);
}

std::vector<Pasteboard::Read> Pasteboard::reads() const {
    std::lock_guard lock(mutex_);
    return reads_;
}

int Pasteboard::owner() const {
    std::lock_guard lock(mutex_);
    return owner_;
}

void Pasteboard::refuseWrites(bool refuse) {
    std::lock_guard lock(mutex_);
    refuseWrites_ = refuse;
}

void Pasteboard::afterNextTypesRead(std::function<void()> hook) {
    std::lock_guard lock(mutex_);
    afterTypesRead_ = std::move(hook);
}

} // namespace marlet::platform
