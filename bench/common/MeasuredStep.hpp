#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <valgrind/callgrind.h>

namespace marlet::bench {

// Brackets the step a benchmark times, for a profiler to see it alone: a callgrind run started with
// --collect-atstart=no counts the instructions of the timed steps only, which the machine's load does
// not change; and with MARLET_BENCH_PERF_CONTROL=CTL,ACK naming the FIFOs of a
// `perf record --control fifo:CTL,ACK --delay=-1` run, perf samples the timed steps only, with every
// thread that works for them. Outside both it costs a few instructions.
class MeasuredStep {
public:
    MeasuredStep() {
        CALLGRIND_TOGGLE_COLLECT;
        PerfControl::current().send("enable\n");
    }
    ~MeasuredStep() {
        PerfControl::current().send("disable\n");
        CALLGRIND_TOGGLE_COLLECT;
    }
    MeasuredStep(const MeasuredStep&) = delete;
    MeasuredStep& operator=(const MeasuredStep&) = delete;

private:
    // perf's control FIFO, and the one it acknowledges each command on, so that sampling has begun
    // when the step does.
    class PerfControl {
    public:
        static PerfControl& current() {
            static PerfControl control;
            return control;
        }
        void send(const char* command) const {
            if (control_ < 0) {
                return;
            }
            if (write(control_, command, std::strlen(command)) < 0) {
                std::perror("MARLET_BENCH_PERF_CONTROL");
                return;
            }
            char ack[8];
            if (acknowledged_ >= 0 && read(acknowledged_, ack, sizeof ack) < 0) {
                std::perror("MARLET_BENCH_PERF_CONTROL");
            }
        }

    private:
        PerfControl() {
            const char* fifos = std::getenv("MARLET_BENCH_PERF_CONTROL");
            if (fifos == nullptr) {
                return;
            }
            const std::string both(fifos);
            const std::size_t comma = both.find(',');
            control_ = open(both.substr(0, comma).c_str(), O_WRONLY | O_CLOEXEC);
            if (comma != std::string::npos) {
                acknowledged_ = open(both.substr(comma + 1).c_str(), O_RDONLY | O_CLOEXEC);
            }
            if (control_ < 0 || (comma != std::string::npos && acknowledged_ < 0)) {
                std::perror("MARLET_BENCH_PERF_CONTROL");
            }
        }
        int control_ = -1;
        int acknowledged_ = -1;
    };
};

} // namespace marlet::bench
