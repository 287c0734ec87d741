/*
 * Runs one loaded module against a simulated host: it activates the handler, makes, loads, saves
 * and destroys banks, and activates a gizmo or interface per bank on first request. The handler
 * has to be activated first, since that installs the proxy's record in the host's instance table,
 * through which banks are then created. Gizmos and interfaces are cached by bank pointer, so
 * ending a bank also drops what was cached for it. Teardown runs the other way: gizmos, then the
 * host's instances, then the module file.
 */
#include "hostsim/session/module_session.h"

#include <functional>
#include <memory>

#include "host/module_descriptor.h"
#include "hostsim/core/module_file.h"
#include "hostsim/rig/rig_import.h"
#include "hostsim/world/instances.h"
#include "hostsim/world/scene.h"

namespace hostsim {

namespace {

void setError(std::string *error, const std::string &text) {
    if (error) *error = text;
}

}  // namespace

// Held by pointer, so the table's address stays the same when ownership moves from the map to the
// retired list.
struct ModuleSession::ActiveGizmo {
    // The activation fills `table`, which the host keeps as long as the
    // gizmo; the proxy calls through a copy taken once it is filled.
    GizmoFuncs table{};
    std::unique_ptr<GizmoProxy> proxy;
};

ModuleSession::ModuleSession(Checking checking, HostChoices choices, OnViolation onViolation)
    : checking_(checking), onViolation_(onViolation), choices_(choices) {
    // "LoadItemsFrom FILE": the scene's command line cannot read files; the
    // file is read (and refused) before the command is done, merged after
    // its event 1.
    host_.scene().setItemsLoader(
        [this](const std::string &file, std::function<std::string()> *apply) -> std::string {
            auto doc = std::make_shared<SceneDocument>();
            std::string error;
            if (!readSceneOrRig(file, doc.get(), &error)) return error;
            *apply = [this, doc, file]() -> std::string {
                std::string why;
                return mergeScene(*doc, &why) ? "" : file + ": " + why;
            };
            return "";
        });
}

ModuleSession::~ModuleSession() {
    close();
}

bool ModuleSession::openFile(const std::string &path, std::string *error) {
    std::string why;
    module_ = LoadedModule::open(path, why);
    if (!module_) setError(error, why);
    return module_ != nullptr;
}

// Answers AFUNC_OK, the module's own result when its activation refused, or -1 when the session
// itself gave up (no file, no server, or a member missing under Strict). The handler is installed
// only on AFUNC_OK.
int ModuleSession::activateHandler(std::string *error) {
    if (!module_) {
        setError(error, "no module file is open");
        return -1;
    }
    const bool strict = checking_ == Checking::Strict;
    const ServerInfo *server = module_->findServer(MASTER_HANDLER_CLASS);
    if (!server) {
        setError(error, strict ? "the module has no " MASTER_HANDLER_CLASS " server"
                               : "no " MASTER_HANDLER_CLASS " server");
        return -1;
    }
    // Kept for save, which stamps it on every record it writes.
    server_ = server->serverName;
    std::string why;
    const int result =
        module_->activate(MASTER_HANDLER_CLASS, MASTER_HANDLER_VERSION, &handler_.record, &why);
    if (result != AFUNC_OK) {
        setError(error, MASTER_HANDLER_CLASS " activation " +
                            std::string(strict ? "answered " : "result ") +
                            activationResultName(result));
        return result;
    }
    // Plain lets gaps through: the proxy leaves the same members empty in the record the host
    // gets.
    if (strict)
        for (const std::string &member : missingHandlerMembers(handler_.record)) {
            setError(error, MASTER_HANDLER_CLASS " activation left " + member + " empty");
            return -1;
        }
    installHandler();
    return AFUNC_OK;
}

// The proxy copies the handler's tables, so they must be filled before this runs. The host is
// given the proxy's record rather than the module's, so its calls pass through the checks.
void ModuleSession::installHandler() {
    proxy_.reset(new HandlerProxy(handler_.record, checking_, &host_, onViolation_));
    proxy_->setWellFormedRecords(wellFormedRecords_);
    host_.instances().setHandler(proxy_->hostRecord());
    active_ = true;
}

// Remembered as well as passed on, so it may be called before or after the handler is installed.
void ModuleSession::setWellFormedRecords(bool on) {
    wellFormedRecords_ = on;
    if (proxy_) proxy_->setWellFormedRecords(on);
}

bool ModuleSession::open(const std::string &path, std::string *error) {
    if (!openFile(path, error)) return false;
    if (activateHandler(error) == AFUNC_OK) return true;
    // The plain error names the file the server was looked for in.
    if (error && checking_ == Checking::Plain && !module_->findServer(MASTER_HANDLER_CLASS))
        *error = path + ": " + *error;
    return false;
}

// Takes the activation function directly instead of finding it in a file, so module_ is left as it
// was. The handler is installed whatever the result, which the caller has to look at.
int32_t ModuleSession::activateLinked(Activation activate, int32_t version) {
    const int32_t result = activate(version, host_.globalFunc(), &handler_.record, nullptr);
    installHandler();
    return result;
}

void *ModuleSession::create(std::string *error) {
    std::string why;
    void *bank = host_.instances().create(&why);
    if (!bank) setError(error, why);
    return bank;
}

// Two things fail a load: an error text from the module, or a violation the proxy reports though
// the module answered null. The violation stays empty under Plain.
bool ModuleSession::load(void *bank, const InstanceRecord &record, std::string *error) {
    if (!proxy_ || !proxy_->funcs().load) return true;  // misuse recorded at installing
    std::string violation;
    const char *text = proxy_->loadRecord(bank, record, choices_.reader, &violation);
    if (text) {
        setError(error, checking_ == Checking::Plain
                            ? std::string(text)
                            : std::string("load returned the error text \"") + text + "\"");
        return false;
    }
    if (violation.empty()) return true;
    setError(error, violation);
    return false;
}

// Gives a loaded bank or nothing: a bank whose load failed is destroyed here, so the caller never
// has to clean up. The error's prefix tells which step failed.
void *ModuleSession::createLoaded(const InstanceRecord &record, std::string *error) {
    std::string why;
    void *bank = create(&why);
    if (!bank) {
        setError(error, "create: " + why);
        return nullptr;
    }
    if (!load(bank, record, &why)) {
        setError(error, "load: " + why);
        destroy(bank);
        return nullptr;
    }
    return bank;
}

bool ModuleSession::save(void *bank, InstanceRecord *record, std::string *error) {
    record->server = server_;
    if (!proxy_ || !proxy_->funcs().save) return true;
    if (const char *text = proxy_->saveRecord(bank, record)) {
        setError(error, std::string("save returned the error text \"") + text + "\"");
        return false;
    }
    return true;
}

bool ModuleSession::destroy(void *bank) {
    auto g = gizmos_.find(bank);
    if (g != gizmos_.end()) {
        // The gizmo is told it is done while its bank still exists; the instance is destroyed
        // last.
        g->second->proxy->done();
        retire(std::move(g->second));
        gizmos_.erase(g);
        for (auto it = gizmoBanks_.begin(); it != gizmoBanks_.end(); ++it)
            if (*it == bank) {
                gizmoBanks_.erase(it);
                break;
            }
    }
    // The cache is keyed by address, and a later bank could be given the same one; a record left
    // here would then be answered for the wrong bank.
    interfaces_.erase(bank);
    return host_.instances().destroy(bank);
}

GizmoProxy *ModuleSession::activeGizmo(void *bank) const {
    auto found = gizmos_.find(bank);
    return found == gizmos_.end() ? nullptr : found->second->proxy.get();
}

// Ended gizmos are kept, not freed: under Strict the module was handed an access that lives inside
// the proxy, and a late drawing call through it must still find the proxy there to be reported.
void ModuleSession::retire(std::unique_ptr<ActiveGizmo> gizmo) {
    retired_.push_back(std::move(gizmo));
}

// The first call for a bank activates its gizmo, later ones answer the same proxy. A failed
// activation caches nothing, so the next call tries again.
GizmoProxy *ModuleSession::gizmo(void *bank, std::string *error) {
    if (GizmoProxy *proxy = activeGizmo(bank)) return proxy;
    if (!module_) {
        setError(error, "no module");
        return nullptr;
    }
    const bool strict = checking_ == Checking::Strict;
    std::unique_ptr<ActiveGizmo> active(new ActiveGizmo);
    GizmoFuncs *funcs = &active->table;
    GizmoRecord record{bank, funcs};
    std::string why;
    const int result = module_->activate(MASTER_GIZMO_CLASS, 1, &record, &why);
    if (result != AFUNC_OK) {
        setError(error,
                 strict ? MASTER_GIZMO_CLASS " activation answered " + activationResultName(result)
                        : MASTER_GIZMO_CLASS " activation: " +
                              (why.empty() ? activationResultName(result) : why));
        return nullptr;
    }
    // Strict refuses the gizmo at the first gap; Plain logs each one as misuse and goes on, as the
    // proxy answers for empty members itself.
    for (const std::string &member : missingGizmoMembers(*funcs)) {
        const std::string text = MASTER_GIZMO_CLASS " activation left " + member + " empty";
        if (!strict) {
            host_.misuse(text);
            continue;
        }
        setError(error, text);
        return nullptr;
    }
    // Reached only once nothing can refuse the gizmo any more, which keeps this list and the map
    // holding the same banks.
    gizmoBanks_.push_back(bank);
    active->proxy.reset(new GizmoProxy(*funcs, bank, checking_, &host_));
    return (gizmos_[bank] = std::move(active))->proxy.get();
}

// Stops at the first bank that fails; gizmos made before it stay active.
bool ModuleSession::activateGizmos(std::string *error) {
    if (!module_) {
        setError(error, "no module");
        return false;
    }
    for (void *bank : host_.instances().live())
        if (!gizmo(bank, error)) return false;
    return true;
}

const InterfaceRecord *ModuleSession::interface(void *bank, std::string *error) {
    auto found = interfaces_.find(bank);
    if (found != interfaces_.end()) return found->second.get();
    if (!module_) {
        setError(error, "no module");
        return nullptr;
    }
    std::unique_ptr<InterfaceRecord> record(new InterfaceRecord{});
    record->inst = bank;
    std::string why;
    const int result =
        module_->activate(MASTER_INTERFACE_CLASS, MASTER_INTERFACE_VERSION, record.get(), &why);
    if (result != AFUNC_OK) {
        setError(error,
                 checking_ == Checking::Strict
                     ? MASTER_INTERFACE_CLASS " activation answered " + activationResultName(result)
                 : result < 0 ? why
                              : MASTER_INTERFACE_CLASS " activation: result " +
                                    activationResultName(result));
        return nullptr;
    }
    // Required under Plain too, unlike the gizmo's members.
    if (!record->options) {
        setError(error, MASTER_INTERFACE_CLASS " activation left options empty");
        return nullptr;
    }
    return (interfaces_[bank] = std::move(record)).get();
}

// Reports the misuse logged since the last call and marks it as seen. With 5 entries of which 2
// were seen, it answers entry 2 (counting from 0) with " (and 2 more)", and the next call answers
// "" unless more was logged.
std::string ModuleSession::newMisuse() {
    const std::vector<std::string> &log = host_.misuseLog();
    if (log.size() <= misuseSeen_) return "";
    const std::string first = log[misuseSeen_];
    const size_t more = log.size() - misuseSeen_ - 1;
    misuseSeen_ = log.size();
    return first + (more ? " (and " + std::to_string(more) + " more)" : "");
}

void ModuleSession::endGizmos() {
    // Before the banks go: a gizmo's state refers to its bank.
    for (void *bank : gizmoBanks_) {
        std::unique_ptr<ActiveGizmo> &gizmo = gizmos_[bank];
        // A bank may have gone without passing through destroy above; its gizmo is then retired
        // without a call on the dead instance.
        if (host_.instances().isLive(bank)) gizmo->proxy->done();
        retire(std::move(gizmo));
    }
    gizmoBanks_.clear();
    gizmos_.clear();
    interfaces_.clear();
}

void ModuleSession::destroyBanks() {
    endGizmos();
    host_.instances().destroyAll();
}

// Safe to repeat: the gizmo lists are empty the second time, and active_ keeps the host from being
// shut down twice.
void ModuleSession::shutdown() {
    endGizmos();
    if (active_) host_.shutdown();
    active_ = false;
}

void ModuleSession::close() {
    shutdown();
    // The instances' functions live in the module: they are gone by now.
    module_.reset();
}

std::string moduleBesideProgram() {
    return programFolder() + "/" + moduleFileName();
}

}  // namespace hostsim
