#pragma once

#include "platform/runtime/ManualClock.hpp"
#include "tests/support/ForeignWrites.hpp"

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace marlet::testing {

// Named numbers a store keeps: settings keys, items, months, voices; each store's adapter puts them
// in its own form.
using StoredValues = std::map<std::string, int>;

// A store as the writer table plays it. The person's values go through the store; another program
// writes the file in the store's own format; what the file holds is read back as a new launch would.
class StoreUnderWriters {
public:
    virtual ~StoreUnderWriters() = default;

    virtual std::filesystem::path file() const = 0;
    // The store's file holding `values`, as another program that read it and changed it writes it.
    virtual std::string fileWith(const StoredValues& values) const = 0;
    // Lets the store go and removes every file it keeps: its file, the last good copy, what was held
    // beside it and what was set aside.
    virtual void clear() = 0;
    // A fresh store, as a launch makes it, reading its file.
    virtual void launch() = 0;
    // What became of a change, as the store told its caller.
    enum class Kept { saved, held, refused };
    // The person sets one value through the store (the launch's store, or the one before).
    virtual Kept save(const std::string& name, int value) = 0;
    // The person takes one value away (a sign-out); none when this store takes none away.
    virtual std::optional<Kept> remove(const std::string& name);
    // What the store holds for `name` now; none when it holds none.
    virtual std::optional<int> held(const std::string& name) = 0;
    // The store reads its file again, as it does after a notice that it changed. False when this
    // store never reads again.
    virtual bool readAgain() = 0;
    // The app quits: the store goes as it goes then, without waiting for its file; the next `launch`
    // is the next run's. Only where `quits` says this store's quit can be played here.
    virtual bool quits() const;
    virtual void quit();
    // What its file holds now; none when it does not decode.
    virtual std::optional<StoredValues> stored() const = 0;
    // How many files were set aside beside the store's file, and how many notices of it the store gave.
    virtual int setAside() const;
    virtual int notices() const = 0;
};

// The moments at which another program's write meets the store.
enum class WriterMoment { launch, save, readAfterNotice };

// Plays every foreign write at every moment `repeats` times, and again with the app quitting before
// the writer is done: the person's values, in the file before, are in memory during the write (for a
// link of another user's, what the store kept of them); afterwards the file holds every value of the
// person's, without the one they took away, and of the other program's whole write, or, for garbage,
// the person's values, with the garbage set aside once and told once; a link of the person's stays a
// link, one of another user's is left as it was. Reports failures through gtest.
void runWriterTable(StoreUnderWriters& store, platform::ManualClock& clock, int repeats = 20);

} // namespace marlet::testing
