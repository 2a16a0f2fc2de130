#pragma once

#include <filesystem>
#include <memory>
#include <optional>

namespace marlet {

// The live typing of one recording, from the start of its streaming to the pipeline that handles its
// result, keyed by the capture file: a result picks up only its own recording's live typing, once.
// Main thread.
template <class Receipt> class NativeLiveTypingHandoff {
public:
    using Path = std::filesystem::path;

    // The one pending pair is replaced; holding none drops what was pending.
    void hold(std::shared_ptr<Receipt> receipt, const Path& url) {
        pending_.reset();
        if (receipt) {
            pending_ = Pending{url, std::move(receipt)};
        }
    }
    std::shared_ptr<Receipt> take(const Path& url) {
        if (!pending_ || pending_->url != url) {
            return nullptr;
        }
        auto receipt = std::move(pending_->receipt);
        pending_.reset();
        return receipt;
    }

private:
    struct Pending {
        Path url;
        std::shared_ptr<Receipt> receipt;
    };
    std::optional<Pending> pending_;
};

} // namespace marlet
