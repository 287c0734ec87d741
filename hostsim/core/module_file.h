// The operating system's side of loading a module file: open it, find an
// exported symbol, close it, and where the running program lives. One
// implementation per system (module_file_posix.cpp with dlopen,
// module_file_windows.cpp with LoadLibrary); nothing else in hostsim knows
// which system it runs on.
#ifndef HOSTSIM_MODULE_FILE_H
#define HOSTSIM_MODULE_FILE_H

#include <string>

namespace hostsim {

// Opens the module file at `path` with every reference resolved now and
// nothing of it made visible to later loads. Null on failure, with `why`
// naming the system call and its message.
void *openModuleFile(const std::string &path, std::string *why);

// The address of the exported `name` in an open module file, or null.
void *moduleFileSymbol(void *handle, const char *name);

// The system call moduleFileSymbol stands for ("dlsym", "GetProcAddress"),
// for error texts.
const char *moduleFileSymbolCall();

void closeModuleFile(void *handle);

// The folder of the running program, without a trailing separator; "."
// when the system does not say.
std::string programFolder();

// The file name of this build's module ("plinq_Vorelith_64.so",
// "plinq_Vorelith_32.dll", ...), for finding it beside the program.
const char *moduleFileName();

}  // namespace hostsim

#endif
