/*
 * Keeps a stack of transactions per thread, so that nested changes see the innermost one until
 * their callback returns.
 */
#include "platform/ui/Transaction.hpp"

#include <vector>

namespace marlet::platform::ui {
namespace {
thread_local std::vector<Transaction> stack;
} // namespace

const Transaction& Transaction::current() {
    static const Transaction none;
    // A reference into the vector: a nested push can invalidate it.
    return stack.empty() ? none : stack.back();
}

void withTransaction(Transaction transaction, const std::function<void()>& changes) {
    stack.push_back(std::move(transaction));
    // Pops on every way out, even when `changes` throws.
    struct Pop {
        ~Pop() { stack.pop_back(); }
    } pop;
    changes();
}

void withAnimation(std::optional<Animation> animation, const std::function<void()>& changes) {
    withTransaction(Transaction{std::move(animation), false}, changes);
}

void withoutAnimation(const std::function<void()>& changes) {
    withTransaction(Transaction{std::nullopt, true}, changes);
}

} // namespace marlet::platform::ui
