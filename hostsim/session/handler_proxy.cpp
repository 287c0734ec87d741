#include "hostsim/session/handler_proxy.h"

#include <map>
#include <vector>

#include "hostsim/core/host.h"
#include "hostsim/core/quote.h"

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

// Which proxy made each live instance: the host's table reaches the module
// through plain function pointers, which carry the instance and no more.
std::map<void *, HandlerProxy *> &owners() {
    static std::map<void *, HandlerProxy *> made;
    return made;
}

// Proxies alive now, the newest last: one is asked for an instance no proxy
// made (destroy of null, or a pointer that is no instance).
std::vector<HandlerProxy *> &proxies() {
    static std::vector<HandlerProxy *> live;
    return live;
}

// A host table is installed only while its proxy lives (the session ends
// its instances first), so some proxy is there to ask.
HandlerProxy *ownerOf(void *inst) {
    auto found = owners().find(inst);
    if (found != owners().end()) return found->second;
    return proxies().back();
}

// The host table's members: each finds its proxy and calls through it.
struct Route {
    static void *create(void *priv, void *context, const char **error) {
        auto *proxy = static_cast<HandlerProxy *>(priv);
        void *inst = proxy->create(context, error);
        if (inst) owners()[inst] = proxy;
        return inst;
    }
    static void destroy(void *inst) {
        ownerOf(inst)->destroy(inst);
        if (inst) owners().erase(inst);
    }
    static const char *copy(void *to, void *from) { return ownerOf(to)->copy(to, from); }
    static const char *load(void *inst, const LoadState *state) {
        return ownerOf(inst)->load(inst, state);
    }
    static const char *save(void *inst, const SaveState *state) {
        return ownerOf(inst)->save(inst, state);
    }
    static const char *descln(void *inst) { return ownerOf(inst)->describe(inst); }
    static const HostItem *useItems(void *inst) { return ownerOf(inst)->useItems(inst); }
    static void changeID(void *inst, const HostItem *pairs) {
        ownerOf(inst)->changeID(inst, pairs);
    }
    static double event(void *inst, const MasterAccess *access) {
        return ownerOf(inst)->event(inst, access);
    }
    static unsigned int flags(void *inst) { return ownerOf(inst)->flags(inst); }
};

}  // namespace

HandlerProxy::HandlerProxy(const MasterHandlerRecord &record, Checking checking, Host *host,
                           OnViolation onViolation)
    : record_(record), watch_(checking, onViolation, host) {
    if (record.inst) inst_ = *record.inst;
    if (record.item) item_ = *record.item;
    record_.inst = &inst_;
    record_.item = &item_;
    fillHostRecord();
    proxies().push_back(this);
}

HandlerProxy::~HandlerProxy() {
    for (auto it = owners().begin(); it != owners().end();)
        it = it->second == this ? owners().erase(it) : ++it;
    for (auto it = proxies().begin(); it != proxies().end(); ++it)
        if (*it == this) {
            proxies().erase(it);
            break;
        }
}

void HandlerProxy::fillHostRecord() {
    // The host sees the members the module's tables have, and no others.
    hostInst_.priv = this;
    hostInst_.create = inst_.create ? Route::create : nullptr;
    hostInst_.destroy = inst_.destroy ? Route::destroy : nullptr;
    hostInst_.copy = inst_.copy ? Route::copy : nullptr;
    hostInst_.load = inst_.load ? Route::load : nullptr;
    hostInst_.save = inst_.save ? Route::save : nullptr;
    hostInst_.descln = inst_.descln ? Route::descln : nullptr;
    hostItem_.useItems = item_.useItems ? Route::useItems : nullptr;
    hostItem_.changeID = item_.changeID ? Route::changeID : nullptr;
    hostRecord_ = record_;
    hostRecord_.inst = &hostInst_;
    hostRecord_.item = &hostItem_;
    hostRecord_.event = record_.event ? Route::event : nullptr;
    hostRecord_.flags = record_.flags ? Route::flags : nullptr;
}

bool HandlerProxy::live(const char *call, void *inst) {
    auto found = owners().find(inst);
    if (found != owners().end() && found->second == this) return true;
    return !watch_.violation(MASTER_HANDLER_CLASS, call,
                             pointerText(inst) + " is not a live instance");
}

// ------------------------------------------------------------ calls

void HandlerProxy::checkedDestroy(void *inst) {
    // Null is allowed: the module has nothing to do.
    if (inst && !live("destroy", inst)) return;
    inst_.destroy(inst);
}

const char *HandlerProxy::checkedCopy(void *to, void *from) {
    if (!live("copy", to) || !live("copy", from)) return "not a live instance";
    return inst_.copy(to, from);
}

const char *HandlerProxy::checkedLoad(void *inst, const LoadState *state) {
    if (!live("load", inst)) return "not a live instance";
    return inst_.load(inst, state);
}

const char *HandlerProxy::checkedSave(void *inst, const SaveState *state) {
    if (!live("save", inst)) return "not a live instance";
    return inst_.save(inst, state);
}

const char *HandlerProxy::checkedDescribe(void *inst) {
    if (!live("descln", inst)) return nullptr;
    return inst_.descln(inst);
}

const HostItem *HandlerProxy::checkedUseItems(void *inst) {
    if (!live("useItems", inst)) return nullptr;
    return item_.useItems(inst);
}

void HandlerProxy::checkedChangeID(void *inst, const HostItem *pairs) {
    if (live("changeID", inst)) item_.changeID(inst, pairs);
}

double HandlerProxy::checkedEvent(void *inst, const MasterAccess *access) {
    if (!live("event", inst)) return 0;
    return record_.event(inst, access);
}

unsigned int HandlerProxy::checkedFlags(void *inst) {
    if (!live("flags", inst)) return 0;
    return record_.flags(inst);
}

// ------------------------------------------------------------ records

const char *HandlerProxy::loadRecord(void *inst, const InstanceRecord &record, ReadAnswer answer,
                                     std::string *violation) {
    violation->clear();
    if (!watch_.strict()) {
        RecordReader reader(record, answer);
        return inst_.load(inst, reader.state());
    }
    if (!live("load", inst)) {
        *violation = lastFailure();
        return nullptr;
    }
    WatchedReader watched(record, answer);
    if (const char *text = inst_.load(inst, &watched.state)) return text;
    if (watched.pastEnd > MAX_READS_PAST_END) {
        const std::string why =
            "went on reading after the record's " + std::to_string(record.values.size()) +
            " values had all been read: " + std::to_string(watched.pastEnd) + " reads past the end";
        if (watch_.violation(MASTER_HANDLER_CLASS, "load", why)) *violation = "load " + why;
    } else if (wellFormed_ && !watched.otherKind.empty()) {
        if (watch_.violation(MASTER_HANDLER_CLASS, "load",
                             "read a value of another kind than the well-formed record holds "
                             "there: " +
                                 watched.otherKind))
            *violation =
                "load of a well-formed record read a value of another kind than the record "
                "holds there: " +
                watched.otherKind;
    }
    return nullptr;
}

const char *HandlerProxy::saveRecord(void *inst, InstanceRecord *record) {
    RecordWriter writer(*record);
    return save(inst, writer.state());
}

}  // namespace hostsim
