/* Stand-in for ggml's base library: the clock the other ggml libraries read. */
#include <stdint.h>
#include <time.h>

int64_t ggml_time_us(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (int64_t)now.tv_sec * 1000000 + now.tv_nsec / 1000;
}
