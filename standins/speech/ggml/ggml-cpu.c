/* Stand-in for ggml's CPU backend. */
struct ggml_backend {
    const char* name;
};

static struct ggml_backend cpu = {"CPU"};

struct ggml_backend* ggml_backend_cpu_init(void) {
    return &cpu;
}
