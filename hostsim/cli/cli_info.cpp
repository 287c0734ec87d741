// hostsim info MODULE [--without SERVICE]...
#include <stdio.h>

#include "host/master_handler.h"
#include "hostsim/cli/cli.h"
#include "hostsim/cli/cli_args.h"
#include "hostsim/core/host.h"
#include "hostsim/core/messages.h"
#include "hostsim/core/module_loader.h"
#include "hostsim/session/module_session.h"
#include "hostsim/world/instances.h"

namespace hostsim {

namespace {

// A message's line as the module gave it (Latin-1), or "(none)" for null.
std::string lineText(const std::string &line, bool isNull) {
    // The flag decides, not the text: an empty line that is not null prints as an empty quoted
    // string, so the two cases stay apart in the report.
    return isNull ? "(none)" : quoted(line, QuoteBytes::AsIs);
}

// Prints what the module has sent since the last call and then empties the log, so each server's
// section shows only its own messages.
void printMessages(Host &host) {
    for (const MessageRecord &m : host.messages().log()) {
        printf("  message %s:", m.kind.c_str());
        // The title is printed for okCancel only; the other kinds show just their two lines.
        if (m.kind == "okCancel") printf(" title %s,", quoted(m.title, QuoteBytes::AsIs).c_str());
        printf(" %s / %s\n", lineText(m.line1, m.line1Null).c_str(),
               lineText(m.line2, m.line2Null).c_str());
    }
    host.messages().clear();
}

void printMissing(const char *what, const std::vector<std::string> &missing) {
    for (const std::string &m : missing)
        printf("  misuse: %s activation left %s empty\n", what, m.c_str());
}

}  // namespace

// Shared by the other commands as their closing report. It leaves the log as it is, so a second
// call would print the same lines again.
void printMisuse(const Host &host) {
    for (const std::string &m : host.misuseLog()) printf("misuse: %s\n", m.c_str());
}

int cliInfo(const Args &args) {
    std::string path;
    std::vector<std::string> withheld;
    CliArgs cli("info");
    cli.values("--without", &withheld);
    cli.positional(&path, "module file");
    std::string error;
    if (!cli.read(args, &error)) return cli.fail(error, 2);

    ModuleSession session;
    Host &host = session.host();
    // Withheld before the module file is opened, so the module meets the gaps from its first
    // request on.
    for (const std::string &service : withheld) host.services().withhold(service);
    if (!session.openFile(path, &error)) return cli.fail(error);
    LoadedModule *module = session.module();
    const ModuleDescriptor &d = module->descriptor();
    printf("module %s\n", path.c_str());
    printf("  synchronisation code 0x%08x\n", d.syncCode);
    printf("  descriptor version %u\n", d.descriptorVersion);
    printf("  machine type 0x%x\n", d.machineType);
    printf("  servers %zu\n", module->servers().size());

    // The handler first: its activation acquires the services the others
    // use, and its instance is what the interface and the gizmo work on.
    void *instance = nullptr;
    for (const ServerInfo &server : module->servers()) {
        printf("server %s \"%s\"\n", server.className.c_str(), server.serverName.c_str());
        int result = -1;
        if (server.className == MASTER_HANDLER_CLASS) {
            result = session.activateHandler(&error);
            if (result == AFUNC_OK) {
                printMissing("handler", missingHandlerMembers(session.handlerRecord()));
                // A handler that left create empty has just been reported by printMissing and must
                // not be called through it. If no instance is made, the pointer stays null and the
                // remaining servers are still activated with it.
                if (session.instances().funcs().create) instance = session.create(nullptr);
            }
        } else if (server.className == MASTER_INTERFACE_CLASS) {
            // Starts zeroed, so a member that activation does not fill in is still null when
            // missingInterfaceMembers looks.
            InterfaceRecord record{};
            record.inst = instance;
            result = module->activate(server.className, MASTER_INTERFACE_VERSION, &record, &error);
            if (result == AFUNC_OK) printMissing("interface", missingInterfaceMembers(record));
        } else if (server.className == MASTER_GIZMO_CLASS) {
            GizmoFuncs funcs{};
            // The record only points at funcs, which is why the check below reads funcs rather
            // than the record.
            GizmoRecord record{instance, &funcs};
            result = module->activate(server.className, 1, &record, &error);
            if (result == AFUNC_OK) printMissing("gizmo", missingGizmoMembers(funcs));
        } else {
            printf("  not activated: class unknown to this host\n");
            continue;
        }
        // A failed activation is part of the report, not an error of the command: the loop goes on
        // and the exit code stays 0.
        printf("  activation result %s\n", activationResultName(result).c_str());
        printMessages(host);
    }
    // Destroyed only after the loop, because the interface and gizmo records were given this
    // instance, and before printMisuse, so that misuse during the destroy is reported too.
    if (instance) session.destroy(instance);
    printMisuse(host);
    return 0;
}

}  // namespace hostsim
