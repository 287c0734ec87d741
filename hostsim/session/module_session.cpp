#include "hostsim/session/module_session.h"

#include <functional>
#include <memory>

#include "host/module_descriptor.h"
#include "hostsim/core/module_file.h"
#include "hostsim/files/scene_capture.h"
#include "hostsim/rig/rig_import.h"
#include "hostsim/world/instances.h"
#include "hostsim/world/scene.h"

namespace hostsim {

namespace {

// A load state over a RecordReader that counts the module's reads made
// once the record had no value left. What a read took is told by the
// reader's position, not by its answer: under the zero and bytes readers
// (core/host_choices.h) the answer is no count.
struct WatchedReader {
    RecordReader reader;
    LoadState state{};
    long pastEnd = 0;

    WatchedReader(const InstanceRecord &record, ReadAnswer answer)
        : reader(record, answer), record(record) {
        state.readData = this;
        state.readI4 = numeric<int32_t, &LoadState::readI4>;
        state.readI2 = numeric<int16_t, &LoadState::readI2>;
        state.readU4 = numeric<uint32_t, &LoadState::readU4>;
        state.readFP = numeric<float, &LoadState::readFP>;
        state.readStr = [](void *d, char *buf, int maxLen) {
            WatchedReader &w = self(d);
            w.before(nullptr);
            return w.note(w.inner().readStr(w.inner().readData, buf, maxLen));
        };
    }
    static WatchedReader &self(void *d) { return *static_cast<WatchedReader *>(d); }
    const LoadState &inner() const { return *reader.state(); }

    // A numeric read passed on to the reader, noted before and after.
    template <typename T, int (*LoadState::*Read)(void *, T *, int)>
    static int numeric(void *d, T *vals, int n) {
        WatchedReader &w = self(d);
        w.before(kindOf(static_cast<T *>(nullptr)));
        return w.note((w.inner().*Read)(w.inner().readData, vals, n));
    }
    static const char *kindOf(int32_t *) { return "I4"; }
    static const char *kindOf(int16_t *) { return "I2"; }
    static const char *kindOf(uint32_t *) { return "U4"; }
    static const char *kindOf(float *) { return "FP"; }

    // Called before a read: where it starts and, for a numeric read, what
    // it asks for.
    void before(const char *kind) {
        at = reader.position();
        asked = kind;
    }
    // Called after each read with its answer, passed back unchanged: a read
    // that took nothing with the record used up counts as a read past its
    // end; the first numeric read that took nothing before a value of
    // another kind is remembered.
    int note(int result) {
        const bool tookNothing = reader.position() == at;
        if (reader.atEnd() && tookNothing) ++pastEnd;
        if (asked && tookNothing && !reader.atEnd() && otherKind.empty())
            otherKind = std::string("a read") + asked + " met value " + std::to_string(at) + " (" +
                        valueKindName(record.values[at].kind) + ")";
        asked = nullptr;
        return result;
    }
    const InstanceRecord &record;
    size_t at = 0;
    const char *asked = nullptr;
    std::string otherKind;  // "" while every numeric read found its kind
};

void setError(std::string *error, const std::string &text) {
    if (error) *error = text;
}

}  // namespace

struct ModuleSession::ActiveGizmo {
    // The activation fills `table`, which the host keeps as long as the
    // gizmo; the proxy calls through a copy taken once it is filled.
    GizmoFuncs table{};
    std::unique_ptr<GizmoProxy> proxy;
};

ModuleSession::ModuleSession(Checking checking, HostChoices choices)
    : checking_(checking), choices_(choices) {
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
    if (strict)
        for (const std::string &member : missingHandlerMembers(handler_.record)) {
            setError(error, MASTER_HANDLER_CLASS " activation left " + member + " empty");
            return -1;
        }
    host_.instances().setHandler(handler_.record);
    active_ = true;
    return AFUNC_OK;
}

bool ModuleSession::open(const std::string &path, std::string *error) {
    if (!openFile(path, error)) return false;
    if (activateHandler(error) == AFUNC_OK) return true;
    // The plain error names the file the server was looked for in.
    if (error && checking_ == Checking::Plain && !module_->findServer(MASTER_HANDLER_CLASS))
        *error = path + ": " + *error;
    return false;
}

int32_t ModuleSession::activateLinked(Activation activate, int32_t version) {
    const int32_t result = activate(version, host_.globalFunc(), &handler_.record, nullptr);
    host_.instances().setHandler(handler_.record);
    active_ = true;
    return result;
}

void *ModuleSession::create(std::string *error) {
    std::string why;
    void *bank = host_.instances().create(&why);
    if (!bank) setError(error, why);
    return bank;
}

bool ModuleSession::load(void *bank, const InstanceRecord &record, std::string *error) {
    const InstanceFuncs &funcs = host_.instances().funcs();
    if (!funcs.load) return true;  // recorded as misuse when the handler was installed
    if (checking_ == Checking::Plain) {
        RecordReader reader(record, choices_.reader);
        if (const char *text = funcs.load(bank, reader.state())) {
            setError(error, text);
            return false;
        }
        return true;
    }
    WatchedReader watched(record, choices_.reader);
    if (const char *text = funcs.load(bank, &watched.state)) {
        setError(error, std::string("load returned the error text \"") + text + "\"");
        return false;
    }
    if (watched.pastEnd > MAX_READS_PAST_END) {
        setError(error, "load went on reading after the record's " +
                            std::to_string(record.values.size()) + " values had all been read: " +
                            std::to_string(watched.pastEnd) + " reads past the end");
        return false;
    }
    if (wellFormedRecords_ && !watched.otherKind.empty()) {
        setError(error,
                 "load of a well-formed record read a value of another kind than the record "
                 "holds there: " +
                     watched.otherKind);
        return false;
    }
    return true;
}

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
    const InstanceFuncs &funcs = host_.instances().funcs();
    if (!funcs.save) return true;
    RecordWriter writer(*record);
    if (const char *text = funcs.save(bank, writer.state())) {
        setError(error, std::string("save returned the error text \"") + text + "\"");
        return false;
    }
    return true;
}

bool ModuleSession::destroy(void *bank) {
    auto g = gizmos_.find(bank);
    if (g != gizmos_.end()) {
        g->second->proxy->done();
        retire(std::move(g->second));
        gizmos_.erase(g);
        for (auto it = gizmoBanks_.begin(); it != gizmoBanks_.end(); ++it)
            if (*it == bank) {
                gizmoBanks_.erase(it);
                break;
            }
    }
    interfaces_.erase(bank);
    return host_.instances().destroy(bank);
}

GizmoProxy *ModuleSession::activeGizmo(void *bank) const {
    auto found = gizmos_.find(bank);
    return found == gizmos_.end() ? nullptr : found->second->proxy.get();
}

void ModuleSession::retire(std::unique_ptr<ActiveGizmo> gizmo) {
    retired_.push_back(std::move(gizmo));
}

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
    for (const std::string &member : missingGizmoMembers(*funcs)) {
        const std::string text = MASTER_GIZMO_CLASS " activation left " + member + " empty";
        if (!strict) {
            host_.misuse(text);
            continue;
        }
        setError(error, text);
        return nullptr;
    }
    gizmoBanks_.push_back(bank);
    active->proxy.reset(new GizmoProxy(*funcs, bank, checking_, &host_));
    return (gizmos_[bank] = std::move(active))->proxy.get();
}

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
    if (!record->options) {
        setError(error, MASTER_INTERFACE_CLASS " activation left options empty");
        return nullptr;
    }
    return (interfaces_[bank] = std::move(record)).get();
}

bool ModuleSession::loadScene(const SceneDocument &doc, std::string *error) {
    return hostsim::loadScene(doc, host_, server_, error, choices_);
}

bool ModuleSession::mergeScene(const SceneDocument &doc, std::string *error) {
    return hostsim::mergeScene(doc, host_, server_, error, choices_.reader);
}

bool ModuleSession::saveScene(SceneDocument *doc, std::string *error) {
    return captureScene(host_, server_, doc, error);
}

bool ModuleSession::loadSceneFile(const std::string &path, std::string *error) {
    SceneDocument doc;
    if (!readSceneOrRig(path, &doc, error)) return false;
    if (loadScene(doc, error)) return true;
    *error = path + ": " + *error;
    return false;
}

bool ModuleSession::mergeSceneFile(const std::string &path, std::string *error) {
    SceneDocument doc;
    if (!readSceneOrRig(path, &doc, error)) return false;
    if (mergeScene(doc, error)) return true;
    *error = path + ": " + *error;
    return false;
}

bool ModuleSession::saveSceneFile(const std::string &path, SceneEncoding encoding,
                                  std::string *error) {
    SceneDocument doc;
    if (!saveScene(&doc, error)) return false;
    return writeSceneFile(path, doc, encoding, error);
}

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
