/*
 * Offers the arguments to the worker and then to the warm-up child, and exits with status 2 once
 * both calls have returned.
 */
#include "MetalShaderWarmupChild.hpp"
#include "NativeASRWorker.hpp"

#include <cstdio>

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv, argv + argc);
    marlet::NativeASRWorker::isRequested(arguments);
    marlet::MetalShaderWarmupChild::run(arguments);
    std::fputs("MarletNativeASRWorker: no child mode requested\n", stderr);
    return 2;
}
