#pragma once

#include "platform/runtime/DispatchQueue.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace marlet::platform {

// Named observers of one facility's notifications, each called asynchronously on the main queue with
// the notification's payload. An observer removed before its call runs is not called.
template <class Payload> class ObserverList {
public:
    using Token = std::uint64_t;
    using Block = std::function<void(const Payload&)>;

    // An empty name observes every notification of the facility.
    Token add(std::string name, Block block) {
        std::lock_guard lock(state_->mutex);
        Token token = state_->next++;
        state_->entries.emplace(token, Entry{std::move(name), std::make_shared<Block>(std::move(block))});
        return token;
    }

    void remove(Token token) {
        std::lock_guard lock(state_->mutex);
        state_->entries.erase(token);
    }

    void post(const std::string& name, Payload payload) {
        std::lock_guard lock(state_->mutex);
        auto shared = std::make_shared<const Payload>(std::move(payload));
        for (const auto& [token, entry] : state_->entries) {
            if (!entry.name.empty() && entry.name != name) {
                continue;
            }
            DispatchQueue::main().async([weak = std::weak_ptr(state_), token, block = entry.block, shared] {
                if (auto state = weak.lock(); state && state->contains(token)) {
                    (*block)(*shared);
                }
            });
        }
    }

private:
    struct Entry {
        std::string name;
        std::shared_ptr<Block> block;
    };
    struct State {
        std::mutex mutex;
        std::map<Token, Entry> entries;
        Token next = 1;
        bool contains(Token token) {
            std::lock_guard lock(mutex);
            return entries.contains(token);
        }
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace marlet::platform
