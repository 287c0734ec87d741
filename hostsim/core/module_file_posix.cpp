#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include "hostsim/core/module_file.h"

namespace hostsim {

void *openModuleFile(const std::string &path, std::string *why) {
    dlerror();
    // A name without a folder would send dlopen to the library search path;
    // a module named on the command line is a file, from the current folder.
    const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
    void *handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char *message = dlerror();
        *why = "dlopen(" + path + "): " + (message ? message : "unknown error");
    }
    return handle;
}

void *moduleFileSymbol(void *handle, const char *name) { return dlsym(handle, name); }

const char *moduleFileSymbolCall() { return "dlsym"; }

void closeModuleFile(void *handle) { dlclose(handle); }

std::string programFolder() {
    char exe[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return ".";
    std::string path(exe, static_cast<size_t>(n));
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

const char *moduleFileName() {
    return sizeof(void *) == 8 ? "plinq_Vorelith_64.so" : "plinq_Vorelith_32.so";
}

}  // namespace hostsim
