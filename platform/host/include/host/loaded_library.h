#pragma once
// Libraries a program needs for only part of its work (the window system,
// pictures, compressed fonts) are opened when first used, so that a run which
// never needs them never pays for loading and binding them.
#include <dlfcn.h>

namespace host {

// The library, kept loaded for the process's life; null when it cannot be opened.
inline void* open_library(const char* soname) {
    return dlopen(soname, RTLD_NOW | RTLD_LOCAL);
}

// Points function at the library's symbol name; false when there is none.
template <class F> bool bind_function(void* library, const char* name, F*& function) {
    function = library ? reinterpret_cast<F*>(dlsym(library, name)) : nullptr;
    return function != nullptr;
}

} // namespace host
