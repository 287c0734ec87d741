/*
 * Drives one module session on behalf of a check and turns what goes wrong into findings in the
 * check's context. Opening comes first, since it loads the module, starts the watch on its
 * allocations and takes the block count that later leak tests subtract. Each step on a bank then
 * goes through the session. The end is always shutdown, unwatch, close, whether finish judges it
 * or the destructor merely cleans up.
 */
#include "hostsim/validate/module_host.h"

#include "host/master_handler.h"
#include "host/module_descriptor.h"
#include "hostsim/validate/alloc_intercept.h"

namespace hostsim {
namespace validate {

namespace {

std::string blocksText(long blocks) {
    return std::to_string(blocks) + (blocks == 1 ? " block" : " blocks");
}

}  // namespace

ModuleHost::ModuleHost(CheckContext &ctx) : ctx_(ctx) {}

ModuleHost::~ModuleHost() {
    // Without a loaded module there is nothing to end. Otherwise the module must stay loaded
    // through the shutdown, which still calls its functions.
    if (!session_.module()) return;
    session_.shutdown();
    intercept::unwatch();
    session_.close();
}

bool ModuleHost::open() {
    std::string error;
    if (!session_.openFile(ctx_.modulePath(), &error)) return ctx_.fail(error);
    // The watch starts before the activation, so that blocks the activation takes are part of the
    // baseline.
    if (!intercept::watchModuleOf(&session_.module()->descriptor()))
        return ctx_.fail("the module file's code was not found among the loaded files");
    if (session_.activateHandler(&error) != AFUNC_OK) return ctx_.fail(error);
    // What the activation holds is no leak: with 3 blocks here and 5 later, blocksHeld gives 2.
    baselineBlocks_ = intercept::liveBlocks();
    return noMisuse("activating " MASTER_HANDLER_CLASS);
}

void *ModuleHost::create() {
    std::string error;
    void *bank = session_.create(&error);
    if (!bank) ctx_.fail("create made no bank: \"" + error + "\"");
    return bank;
}

HostChoices ModuleHost::nextChoices(bool sceneLoad) {
    // A choice made for the run replaces the rotation, and the counters stand still.
    if (ctx_.options().hostChosen) return ctx_.options().host;
    HostChoices choices;
    // A scene load advances both counters, a plain load only this one. One load followed by two
    // scene loads takes readers 0, 1, 2 and orders 0, 1.
    choices.reader = ALL_READ_ANSWERS[loads_++ % 3];
    if (sceneLoad) choices.order = ALL_HOST_ORDERS[sceneLoads_++ % 3];
    return choices;
}

bool ModuleHost::load(void *bank, const InstanceRecord &record) {
    std::string error;
    // Set before the load, and read back from the session afterwards so that a finding names the
    // reader in use.
    session_.setChoices(nextChoices(false));
    if (session_.load(bank, record, &error)) return true;
    return ctx_.fail(error + " (" + readAnswerName(session_.choices().reader) + " reader)");
}

bool ModuleHost::loadScene(const SceneDocument &doc, const std::string &what) {
    std::string error;
    session_.setChoices(nextChoices(true));
    if (session_.loadScene(doc, &error)) return true;
    return ctx_.fail(what + " does not load (" + hostOrderName(session_.choices().order) +
                     " host, " + readAnswerName(session_.choices().reader) + " reader): " + error);
}

// When the load fails the caller gets null, but the bank stays with the session, whose shutdown
// destroys it.
void *ModuleHost::createLoaded(const InstanceRecord &record) {
    void *bank = create();
    if (bank && !load(bank, record)) return nullptr;
    return bank;
}

InstanceRecord ModuleHost::save(void *bank) {
    InstanceRecord record;
    std::string error;
    // A record is returned even after a failed save, so callers must look to the context for the
    // finding.
    if (!session_.save(bank, &record, &error)) ctx_.fail(error);
    return record;
}

bool ModuleHost::destroy(void *bank) {
    session_.destroy(bank);
    return noMisuse("when a bank was destroyed");
}

GizmoProxy *ModuleHost::gizmo(void *bank) {
    std::string error;
    GizmoProxy *gizmo = session_.gizmo(bank, &error);
    if (!gizmo) ctx_.fail(error);
    return gizmo;
}

const InterfaceRecord *ModuleHost::interface(void *bank) {
    std::string error;
    const InterfaceRecord *record = session_.interface(bank, &error);
    if (!record) ctx_.fail(error);
    return record;
}

bool ModuleHost::noMisuse(const std::string &when) {
    // Takes only what is new since the last call, so a step left unjudged has its misuse blamed on
    // the next one.
    const std::string misuse = session_.newMisuse();
    // A finding made before (say while destroying a bank) ends the step too.
    if (misuse.empty()) return !ctx_.failed();
    return ctx_.fail("the host recorded misuse " + when + ": " + misuse);
}

long ModuleHost::blocksHeld() const {
    return intercept::liveBlocks() - baselineBlocks_;
}

bool ModuleHost::noLeak(const std::string &when) {
    // Tested first, because the block count means nothing once tracking has overflowed.
    if (intercept::overflowed())
        return ctx_.fail("the module held more heap blocks at once than the validator can track");
    const long held = blocksHeld();
    // The difference can be negative when the module has released blocks it held at activation.
    if (held <= 0) return !ctx_.failed();
    return ctx_.fail("the module still holds " + blocksText(held) + " (" +
                     std::to_string(intercept::liveBytes()) + " bytes) " + when);
}

bool ModuleHost::finish() {
    if (!session_.module()) return false;
    session_.shutdown();
    // Judged after the shutdown, when the banks are gone, but before the watch ends.
    bool ok = noMisuse("when the host shut down");
    // The leak test is skipped after a misuse finding; the unwatch and close below run either way.
    ok = ok && noLeak("after every bank was destroyed");
    intercept::unwatch();
    session_.close();
    return ok;
}

}  // namespace validate
}  // namespace hostsim
