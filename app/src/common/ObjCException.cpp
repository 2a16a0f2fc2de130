/*
 * Runs a callable inside a try block and returns what it threw as a readable type name and a
 * reason. An empty callable is caught too, since calling it throws std::bad_function_call.
 */
#include "common/ObjCException.hpp"

#include <cxxabi.h>
#include <exception>
#include <memory>
#include <typeinfo>

namespace marlet::ObjCException {
namespace {

std::string demangled(const char* name) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence std::free as the deleter; a name it
    // can't read is returned unchanged.
    std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                                    std::free);
    return status == 0 && readable ? readable.get() : name;
}

} // namespace

std::expected<void, Raised> catching(const std::function<void()>& work) {
    try {
        work();
        return {};
    } catch (const std::exception& error) {
        return std::unexpected(Raised{demangled(typeid(error).name()), error.what()});
    } catch (...) {
        // Thrown values outside std::exception carry no message: `throw 42` gives the name "int"
        // and no reason.
        const std::type_info* type = abi::__cxa_current_exception_type();
        return std::unexpected(Raised{type ? demangled(type->name()) : "unknown", ""});
    }
}

} // namespace marlet::ObjCException
