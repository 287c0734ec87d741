#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "hostsim/core/module_file.h"

namespace hostsim {

namespace {

// The system's message for the last error, without its line break.
std::string lastErrorText() {
    const DWORD code = GetLastError();
    char text[512] = "";
    DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                             code, 0, text, sizeof text, nullptr);
    while (n > 0 && (text[n - 1] == '\n' || text[n - 1] == '\r' || text[n - 1] == ' ')) --n;
    std::string message(text, n);
    if (message.empty()) message = "error " + std::to_string(code);
    return message;
}

}  // namespace

void *openModuleFile(const std::string &path, std::string *why) {
    // No error box for a file that is not a module: the caller reports it.
    const UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    // A name without a folder would send LoadLibrary through its search
    // path; a module named on the command line is a file, from the current
    // folder.
    const std::string file = path.find_first_of("/\\") == std::string::npos ? "./" + path : path;
    HMODULE handle = LoadLibraryA(file.c_str());
    if (!handle) *why = "LoadLibrary(" + path + "): " + lastErrorText();
    SetErrorMode(oldMode);
    return reinterpret_cast<void *>(handle);
}

void *moduleFileSymbol(void *handle, const char *name) {
    return reinterpret_cast<void *>(GetProcAddress(static_cast<HMODULE>(handle), name));
}

const char *moduleFileSymbolCall() { return "GetProcAddress"; }

void closeModuleFile(void *handle) { FreeLibrary(static_cast<HMODULE>(handle)); }

std::string programFolder() {
    char exe[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, exe, sizeof exe);
    if (n == 0 || n >= sizeof exe) return ".";
    std::string path(exe, n);
    size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

const char *moduleFileName() {
    return sizeof(void *) == 8 ? "plinq_Vorelith_64.dll" : "plinq_Vorelith_32.dll";
}

}  // namespace hostsim
