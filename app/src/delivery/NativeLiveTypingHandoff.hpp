#pragma once

#include "delivery/NativeLiveTypingReceipt.hpp"

#include <filesystem>
#include <map>
#include <memory>

namespace marlet {

// Live-typing receipts waiting for the dictation pipeline, by capture file. Main thread.
class NativeLiveTypingHandoff {
public:
    using Receipt = std::shared_ptr<NativeLiveTypingReceipt>;

    void set(const std::filesystem::path& file, Receipt receipt) { pending_[file] = std::move(receipt); }
    void remove(const std::filesystem::path& file) { pending_.erase(file); }
    // The file's receipt, which leaves the table; none when it holds none.
    Receipt take(const std::filesystem::path& file) {
        auto found = pending_.find(file);
        if (found == pending_.end()) {
            return nullptr;
        }
        Receipt receipt = std::move(found->second);
        pending_.erase(found);
        return receipt;
    }

private:
    std::map<std::filesystem::path, Receipt> pending_;
};

} // namespace marlet
