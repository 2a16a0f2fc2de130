/* Stand-in for ggml's Metal backend: one GPU device, whose shader library is "built" on first request. */
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

int64_t ggml_time_us(void);

struct ggml_metal_device {
    int index;
    int64_t libraryBuiltAt;
};

struct ggml_metal_library {
    struct ggml_metal_device* device;
};

static struct ggml_metal_device device0 = {0, 0};
static struct ggml_metal_library library0 = {&device0};

/* MARLET_STANDIN_METAL_FAULT=no-device plays a machine without a GPU device. */
struct ggml_metal_device* ggml_metal_device_get(int index) {
    const char* fault = getenv("MARLET_STANDIN_METAL_FAULT");
    if (fault != NULL && strcmp(fault, "no-device") == 0) {
        return NULL;
    }
    return index == 0 ? &device0 : NULL;
}

struct ggml_metal_library* ggml_metal_device_get_library(struct ggml_metal_device* device) {
    if (device != &device0) {
        return NULL;
    }
    if (device0.libraryBuiltAt == 0) {
        device0.libraryBuiltAt = ggml_time_us();
    }
    return &library0;
}
