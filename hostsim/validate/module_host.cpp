#include "hostsim/validate/module_host.h"

#include "host/master_handler.h"
#include "host/module_descriptor.h"
#include "hostsim/validate/alloc_intercept.h"

namespace hostsim {
namespace validate {

namespace {

// A load state over a RecordReader that counts the module's reads made
// once the record had no value left.
struct WatchedReader {
    RecordReader reader;
    LoadState state{};
    long pastEnd = 0;

    explicit WatchedReader(const InstanceRecord &record) : reader(record) {
        state.readData = this;
        state.readI4 = [](void *d, int32_t *v, int n) {
            return self(d).note(self(d).inner().readI4(self(d).inner().readData, v, n));
        };
        state.readI2 = [](void *d, int16_t *v, int n) {
            return self(d).note(self(d).inner().readI2(self(d).inner().readData, v, n));
        };
        state.readU4 = [](void *d, uint32_t *v, int n) {
            return self(d).note(self(d).inner().readU4(self(d).inner().readData, v, n));
        };
        state.readFP = [](void *d, float *v, int n) {
            return self(d).note(self(d).inner().readFP(self(d).inner().readData, v, n));
        };
        state.readStr = [](void *d, char *buf, int maxLen) {
            return self(d).note(self(d).inner().readStr(self(d).inner().readData, buf, maxLen));
        };
    }
    static WatchedReader &self(void *d) { return *static_cast<WatchedReader *>(d); }
    const LoadState &inner() const { return *reader.state(); }

    // Called after each read with its result: a read that found the record
    // already used up counts as a read past its end.
    int note(int result) {
        if (reader.atEnd() && result <= 0) ++pastEnd;
        return result;
    }
};

std::string blocksText(long blocks) {
    return std::to_string(blocks) + (blocks == 1 ? " block" : " blocks");
}

}  // namespace

ModuleHost::ModuleHost(CheckContext &ctx) : ctx_(ctx) {}

ModuleHost::~ModuleHost() {
    if (!module_) return;
    for (auto &g : gizmos_)
        if (instances().isLive(g.first) && g.second->done) g.second->done(g.first);
    gizmos_.clear();
    host_.shutdown();
    intercept::unwatch();
    module_.reset();
}

bool ModuleHost::open() {
    std::string error;
    module_ = LoadedModule::open(ctx_.modulePath(), error);
    if (!module_) return ctx_.fail(error);
    if (!intercept::watchModuleOf(&module_->descriptor()))
        return ctx_.fail("the module file's code was not found among the loaded files");
    const ServerInfo *handler = module_->findServer(MASTER_HANDLER_CLASS);
    if (!handler) return ctx_.fail("the module has no " MASTER_HANDLER_CLASS " server");
    server_ = handler->serverName;
    const int result =
        module_->activate(MASTER_HANDLER_CLASS, MASTER_HANDLER_VERSION, &handler_.record, &error);
    if (result != AFUNC_OK)
        return ctx_.fail(MASTER_HANDLER_CLASS " activation answered " +
                         activationResultName(result));
    for (const std::string &member : missingHandlerMembers(handler_.record))
        return ctx_.fail(MASTER_HANDLER_CLASS " activation left " + member + " empty");
    instances().setHandler(handler_.record);
    baselineBlocks_ = intercept::liveBlocks();
    return noMisuse("activating " MASTER_HANDLER_CLASS);
}

void *ModuleHost::create() {
    std::string error;
    void *bank = instances().create(&error);
    if (!bank) ctx_.fail("create made no bank: \"" + error + "\"");
    return bank;
}

bool ModuleHost::load(void *bank, const InstanceRecord &record) {
    WatchedReader watched(record);
    const char *error = instances().funcs().load(bank, &watched.state);
    if (error) return ctx_.fail(std::string("load returned the error text \"") + error + "\"");
    if (watched.pastEnd > MAX_READS_PAST_END)
        return ctx_.fail("load went on reading after the record's " +
                         std::to_string(record.values.size()) + " values had all been read: " +
                         std::to_string(watched.pastEnd) + " reads past the end");
    return true;
}

void *ModuleHost::createLoaded(const InstanceRecord &record) {
    void *bank = create();
    if (bank && !load(bank, record)) return nullptr;
    return bank;
}

InstanceRecord ModuleHost::save(void *bank) {
    InstanceRecord record{server_, {}, {}};
    RecordWriter writer(record);
    const char *error = instances().funcs().save(bank, writer.state());
    if (error) ctx_.fail(std::string("save returned the error text \"") + error + "\"");
    return record;
}

bool ModuleHost::destroy(void *bank) {
    auto g = gizmos_.find(bank);
    if (g != gizmos_.end()) {
        if (g->second->done) g->second->done(bank);
        gizmos_.erase(g);
    }
    interfaces_.erase(bank);
    instances().destroy(bank);
    return noMisuse("when a bank was destroyed");
}

const GizmoFuncs *ModuleHost::gizmo(void *bank) {
    auto found = gizmos_.find(bank);
    if (found != gizmos_.end()) return found->second.get();
    std::unique_ptr<GizmoFuncs> funcs(new GizmoFuncs{});
    GizmoRecord record{bank, funcs.get()};
    std::string error;
    const int result = module_->activate(MASTER_GIZMO_CLASS, 1, &record, &error);
    if (result != AFUNC_OK) {
        ctx_.fail(MASTER_GIZMO_CLASS " activation answered " + activationResultName(result));
        return nullptr;
    }
    for (const std::string &member : missingGizmoMembers(*funcs)) {
        ctx_.fail(MASTER_GIZMO_CLASS " activation left " + member + " empty");
        return nullptr;
    }
    return (gizmos_[bank] = std::move(funcs)).get();
}

const InterfaceRecord *ModuleHost::interface(void *bank) {
    auto found = interfaces_.find(bank);
    if (found != interfaces_.end()) return found->second.get();
    std::unique_ptr<InterfaceRecord> record(new InterfaceRecord{});
    record->inst = bank;
    std::string error;
    const int result =
        module_->activate(MASTER_INTERFACE_CLASS, MASTER_INTERFACE_VERSION, record.get(), &error);
    if (result != AFUNC_OK) {
        ctx_.fail(MASTER_INTERFACE_CLASS " activation answered " + activationResultName(result));
        return nullptr;
    }
    if (!record->options) {
        ctx_.fail(MASTER_INTERFACE_CLASS " activation left options empty");
        return nullptr;
    }
    return (interfaces_[bank] = std::move(record)).get();
}

bool ModuleHost::noMisuse(const std::string &when) {
    const std::vector<std::string> &log = host_.misuseLog();
    // A finding made before (say while destroying a bank) ends the step too.
    if (log.size() <= misuseSeen_) return !ctx_.failed();
    const std::string first = log[misuseSeen_];
    const size_t more = log.size() - misuseSeen_ - 1;
    misuseSeen_ = log.size();
    return ctx_.fail("the host recorded misuse " + when + ": " + first +
                     (more ? " (and " + std::to_string(more) + " more)" : ""));
}

long ModuleHost::blocksHeld() const {
    return intercept::liveBlocks() - baselineBlocks_;
}

bool ModuleHost::noLeak(const std::string &when) {
    if (intercept::overflowed())
        return ctx_.fail("the module held more heap blocks at once than the validator can track");
    const long held = blocksHeld();
    if (held <= 0) return !ctx_.failed();
    return ctx_.fail("the module still holds " + blocksText(held) + " (" +
                     std::to_string(intercept::liveBytes()) + " bytes) " + when);
}

bool ModuleHost::finish() {
    if (!module_) return false;
    for (auto &g : gizmos_)
        if (instances().isLive(g.first) && g.second->done) g.second->done(g.first);
    gizmos_.clear();
    interfaces_.clear();
    host_.shutdown();
    bool ok = noMisuse("when the host shut down");
    ok = ok && noLeak("after every bank was destroyed");
    intercept::unwatch();
    module_.reset();
    return ok;
}

}  // namespace validate
}  // namespace hostsim
