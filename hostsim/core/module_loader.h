// Loads a module file, checks its descriptor, activates its servers and
// checks what each activation filled in.
#ifndef HOSTSIM_MODULE_LOADER_H
#define HOSTSIM_MODULE_LOADER_H

#include <memory>
#include <string>
#include <vector>

#include "host/gizmo.h"
#include "host/master_handler.h"
#include "host/master_interface.h"
#include "host/module_descriptor.h"

namespace hostsim {

struct ServerInfo {
    std::string className;
    std::string serverName;
    ServerActivateFunc *activate = nullptr;
};

// Text for an activation result: "0 (ok)", "1 (version not supported)", ...
std::string activationResultName(int result);

class Host;

class LoadedModule {
public:
    // Opens `path` (dlopen RTLD_NOW | RTLD_LOCAL), finds and checks the
    // descriptor, calls startup. On failure returns null and a one-line
    // error naming the call that failed.
    static std::unique_ptr<LoadedModule> open(const std::string &path, std::string &error);
    ~LoadedModule();  // shutdown, then dlclose
    LoadedModule(const LoadedModule &) = delete;
    LoadedModule &operator=(const LoadedModule &) = delete;

    const ModuleDescriptor &descriptor() const { return *descriptor_; }
    const std::vector<ServerInfo> &servers() const { return servers_; }
    const ServerInfo *findServer(const std::string &className) const;

    // Calls the activation of the server of `className`. Returns the
    // activation's result, or -1 (with `error` set) when there is no such
    // server. Problems with the result are recorded on the current Host.
    int activate(const std::string &className, int version, void *local, std::string *error,
                 void *serverData = nullptr);

private:
    LoadedModule() = default;
    void *handle_ = nullptr;
    const ModuleDescriptor *descriptor_ = nullptr;
    void *moduleValue_ = nullptr;
    std::vector<ServerInfo> servers_;
};

// The members an activation that answered 0 must have filled, named when
// missing; empty when complete.
std::vector<std::string> missingHandlerMembers(const MasterHandlerRecord &record);
std::vector<std::string> missingInterfaceMembers(const InterfaceRecord &record);
std::vector<std::string> missingGizmoMembers(const GizmoFuncs &funcs);

// A master handler record with its two tables, as the host hands it over.
struct HandlerTables {
    InstanceFuncs inst{};
    ItemFuncs item{};
    MasterHandlerRecord record{};
    HandlerTables() {
        record.inst = &inst;
        record.item = &item;
        record.type = -1;
    }
    HandlerTables(const HandlerTables &) = delete;
    HandlerTables &operator=(const HandlerTables &) = delete;
};

}  // namespace hostsim

#endif
