/* Stand-in for ggml's backend registry: the CPU device and, where one is found, the GPU. */
#include <stddef.h>

size_t ggml_backend_dev_count(void) {
    return 2;
}
