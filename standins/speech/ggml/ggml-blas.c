/* Stand-in for ggml's BLAS backend. */
struct ggml_backend {
    const char* name;
};

static struct ggml_backend blas = {"BLAS"};

struct ggml_backend* ggml_backend_blas_init(void) {
    return &blas;
}
