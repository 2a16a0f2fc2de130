#pragma once

#include <memory>
#include <vector>

namespace marlet::platform::ui {

struct Transaction;

// Something that depends on observable values: told when one of them changes (the view tree's nodes,
// and subscriptions of code outside views).
class Observer {
public:
    virtual ~Observer() = default;
    virtual void observedChange(const Transaction& transaction) = 0;
};

// The change signal of one observable value. Reading it while a view's body is evaluated records the
// view as a dependant; a change tells every dependant, with the transaction current at the change.
// Main thread only.
class Signal {
public:
    struct Core;

    Signal();
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    void read() const;
    void changed() const;
    void subscribe(Observer& observer) const;
    void unsubscribe(Observer& observer) const;

private:
    std::shared_ptr<Core> core_;
};

// While one exists on the stack, signals read are recorded (in the order of first reading) for the
// observer it stands for, which is subscribed to them; the observer's previous subscriptions end.
class DependencyRecording {
public:
    explicit DependencyRecording(Observer& observer, std::vector<std::shared_ptr<Signal::Core>>& reads);
    ~DependencyRecording();
    DependencyRecording(const DependencyRecording&) = delete;
    DependencyRecording& operator=(const DependencyRecording&) = delete;

    // Ends an observer's subscriptions to the signals it read.
    static void release(Observer& observer, std::vector<std::shared_ptr<Signal::Core>>& reads);

private:
    friend class Signal;
    void record(const std::shared_ptr<Signal::Core>& core);

    Observer& observer_;
    std::vector<std::shared_ptr<Signal::Core>>& reads_;
    DependencyRecording* outer_;
};

} // namespace marlet::platform::ui
