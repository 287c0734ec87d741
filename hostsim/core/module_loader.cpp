/*
 * Opens a module file, checks its descriptor, starts it and copies its server table, so that
 * servers can then be activated by class name. The LoadedModule owns the open file and the value
 * startup returned, and its destructor undoes just the steps that were reached. Activations run
 * against the current Host, which supplies the lookup function and records unknown results. The
 * last three functions list which members of a filled record or table are still null.
 */
#include "hostsim/core/module_loader.h"

#include <stdio.h>

#include "hostsim/core/host.h"
#include "hostsim/core/module_file.h"

namespace hostsim {

namespace {

std::string hex(uint32_t v) {
    char buf[16];
    snprintf(buf, sizeof buf, "0x%08x", v);
    return buf;
}

// Bound on a server table walk, so a table without its end record is
// reported instead of read past.
constexpr int MAX_SERVERS = 256;

}  // namespace

std::string activationResultName(int result) {
    switch (result) {
        case AFUNC_OK:
            return "0 (ok)";
        case AFUNC_BADVERSION:
            return "1 (version not supported)";
        case AFUNC_BADGLOBAL:
            return "2 (required global service missing)";
        default:
            return std::to_string(result) + " (unknown result)";
    }
}

// The file handle goes into the LoadedModule straight away, so each later failure only sets the
// error and returns null: the destructor then closes the file, and calls shutdown first if startup
// had succeeded.
std::unique_ptr<LoadedModule> LoadedModule::open(const std::string &path, std::string &error) {
    void *handle = openModuleFile(path, &error);
    if (!handle) return nullptr;
    std::unique_ptr<LoadedModule> module(new LoadedModule);
    module->handle_ = handle;

    void *symbol = moduleFileSymbol(handle, MODULE_DESCRIPTOR_SYMBOL);
    if (!symbol) {
        error = std::string(moduleFileSymbolCall()) + "(" MODULE_DESCRIPTOR_SYMBOL "): " + path +
                " exports no module descriptor";
        return nullptr;
    }
    const auto *d = static_cast<const ModuleDescriptor *>(symbol);
    // Checked before the other fields, because a symbol that is not a descriptor of the expected
    // form would make their values meaningless.
    if (d->syncCode != MODULE_SYNC_CODE) {
        error = path + ": descriptor synchronisation code " + hex(d->syncCode) + ", expected " +
                hex(MODULE_SYNC_CODE);
        return nullptr;
    }
    if (d->descriptorVersion != MODULE_DESCRIPTOR_VERSION) {
        error = path + ": descriptor version " + std::to_string(d->descriptorVersion) +
                ", expected " + std::to_string(MODULE_DESCRIPTOR_VERSION);
        return nullptr;
    }
    if (d->machineType != MODULE_MACHINE_TYPE) {
        error = path + ": descriptor machine type " + hex(d->machineType) + ", expected " +
                hex(MODULE_MACHINE_TYPE);
        return nullptr;
    }
    if (!d->startup) {
        error = path + ": descriptor has no startup function";
        return nullptr;
    }
    // Set only after the checks above, since the destructor reads the shutdown pointer through it.
    // A startup that returns null leaves moduleValue_ null, and then shutdown is not called.
    module->descriptor_ = d;
    void *value = d->startup();
    if (!value) {
        error = path + ": startup() returned null: the module refused to run";
        return nullptr;
    }
    module->moduleValue_ = value;

    if (!d->servers) {
        error = path + ": descriptor has no server table";
        return nullptr;
    }
    int n = 0;
    // The table ends at the first record with a null className.
    for (const ServerRecord *s = d->servers; s->className; ++s, ++n) {
        // Tested before the record is used: 256 servers followed by the end record pass, while a
        // 257th server is refused.
        if (n == MAX_SERVERS) {
            error = path + ": server table has no end record within " +
                    std::to_string(MAX_SERVERS) + " entries";
            return nullptr;
        }
        if (!s->serverName || !s->activate) {
            error = path + ": server record " + std::to_string(n) + " (" + s->className +
                    ") lacks " + (s->serverName ? "an activation function" : "a server name");
            return nullptr;
        }
        // The names are copied, but the activation pointer still leads into the module's code and
        // is good only while the file stays open.
        module->servers_.push_back({s->className, s->serverName, s->activate});
    }
    return module;
}

LoadedModule::~LoadedModule() {
    // Shutdown has to come before the close: its code and the descriptor both lie in the module
    // file's memory, which may be gone afterwards.
    if (descriptor_ && moduleValue_ && descriptor_->shutdown) descriptor_->shutdown(moduleValue_);
    if (handle_) closeModuleFile(handle_);
}

const ServerInfo *LoadedModule::findServer(const std::string &className) const {
    // With two servers of one class, the first in table order is found. The pointer leads into
    // servers_, so it must not outlive this LoadedModule.
    for (const ServerInfo &s : servers_)
        if (s.className == className) return &s;
    return nullptr;
}

int LoadedModule::activate(const std::string &className, int version, void *local,
                           std::string *error, void *serverData) {
    const ServerInfo *server = findServer(className);
    if (!server) {
        if (error) *error = "activate(" + className + "): the module has no such server";
        return -1;
    }
    Host *host = Host::current();
    // With no current host the activation still runs, but gets a null lookup function.
    int result = server->activate(version, host ? host->globalFunc() : nullptr, local, serverData);
    // Any other result is passed back unchanged as well as recorded, so the caller still has to
    // compare it with AFUNC_OK.
    if (host && result != AFUNC_OK && result != AFUNC_BADVERSION && result != AFUNC_BADGLOBAL)
        host->misuse("activate(" + className + "): unknown result " + std::to_string(result));
    return result;
}

std::vector<std::string> missingHandlerMembers(const MasterHandlerRecord &r) {
    std::vector<std::string> missing;
    auto need = [&](bool ok, const char *name) {
        if (!ok) missing.push_back(name);
    };
    need(r.inst != nullptr, "inst");
    // The table's members are looked at only when the table is there: a null inst is reported as
    // the single name "inst", not with six more.
    if (r.inst) {
        need(r.inst->create, "inst->create");
        need(r.inst->destroy, "inst->destroy");
        need(r.inst->copy, "inst->copy");
        need(r.inst->load, "inst->load");
        need(r.inst->save, "inst->save");
        need(r.inst->descln, "inst->descln");
    }
    need(r.item != nullptr, "item");
    if (r.item) {
        need(r.item->useItems, "item->useItems");
        need(r.item->changeID, "item->changeID");
    }
    need(r.event, "event");
    need(r.flags, "flags");
    return missing;
}

std::vector<std::string> missingInterfaceMembers(const InterfaceRecord &r) {
    std::vector<std::string> missing;
    if (!r.options) missing.push_back("options");
    return missing;
}

std::vector<std::string> missingGizmoMembers(const GizmoFuncs &f) {
    std::vector<std::string> missing;
    auto need = [&](bool ok, const char *name) {
        if (!ok) missing.push_back(name);
    };
    need(f.done, "done");
    need(f.draw, "draw");
    need(f.help, "help");
    need(f.dirty, "dirty");
    need(f.count, "count");
    need(f.handle, "handle");
    need(f.start, "start");
    need(f.adjust, "adjust");
    need(f.down, "down");
    need(f.move, "move");
    need(f.up, "up");
    return missing;
}

}  // namespace hostsim
