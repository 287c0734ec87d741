// "Animation Envelopes" over the current host's scene.
#include <string.h>

#include "host/envelopes.h"
#include "hostsim/core/host.h"
#include "hostsim/services/scene_services.h"
#include "hostsim/world/scene.h"

namespace hostsim {

namespace {

// Answers the module's envelope calls from the current host's scene and hands them out as one
// table of C functions. The calls go through sceneFor, which yields null for a handle that is not
// live, and those that take a key then ask keyFor whether the key belongs to that envelope. A
// failed check ends in null, 0 or 0.0. Time and value cross the boundary as doubles, with a tag
// choosing between them.
constexpr const char *ENVELOPES = "Animation Envelopes";

Scene *sceneFor(HostEnvelope env, const char *member) {
    return liveScene(env, ENVELOPES, member, "envelope");
}

// The key when it belongs to the envelope; misuse for a non-null key that
// does not.
bool keyFor(Scene &s, HostEnvelope env, HostEnvKey key, const char *member, KeyValue *out) {
    // A null key fails quietly, with no misuse recorded. `out` may itself be null, as nextKey and
    // keySet want only the check.
    if (!key) return false;
    if (s.keyOf(env, key, out)) return true;
    Host::current()->misuse(std::string("Animation Envelopes ") + member + ": key " +
                            handleText(key) + " is not a key of envelope " + handleText(env));
    return false;
}

double evaluate(HostEnvelope env, double time) {
    Host *host = Host::current();
    double value = 0.0;
    // One lookup serves the good path. A missing host or a null envelope also leaves here, with
    // 0.0 and no misuse.
    if (!host || !env || host->scene().evaluateLive(env, time, &value)) return value;
    sceneFor(env, "evaluate");  // records the stale handle
    return 0.0;
}

HostEnvKey findKey(HostEnvelope env, double time) {
    Scene *s = sceneFor(env, "findKey");
    return s ? s->findKey(env, time) : nullptr;
}

HostEnvKey nextKey(HostEnvelope env, HostEnvKey key) {
    Scene *s = sceneFor(env, "nextKey");
    // A null key skips the membership check and reaches the scene as it is.
    if (!s || (key && !keyFor(*s, env, key, "nextKey", nullptr))) return nullptr;
    return s->nextKey(env, key);
}

HostEnvKey createKey(HostEnvelope env, double time, double value) {
    Scene *s = sceneFor(env, "createKey");
    return s ? s->setKey(env, time, value) : nullptr;
}

int keyGet(HostEnvelope env, HostEnvKey key, int tag, void *value) {
    Scene *s = sceneFor(env, "keyGet");
    KeyValue k;
    if (!s || !keyFor(*s, env, key, "keyGet", &k)) return 0;
    if (!value) {
        Host::current()->misuse("Animation Envelopes keyGet: null value pointer");
        return 0;
    }
    double v;
    if (tag == KEY_TAG_VALUE)
        v = k.value;
    else if (tag == KEY_TAG_TIME)
        v = k.time;
    else
        return 0;
    // An unknown tag has returned 0 by now, so the caller's memory is written only for a known
    // one.
    memcpy(value, &v, sizeof v);  // the caller's double may be unaligned
    return 1;
}

int keySet(HostEnvelope env, HostEnvKey key, int tag, void *value) {
    Scene *s = sceneFor(env, "keySet");
    if (!s || !keyFor(*s, env, key, "keySet", nullptr)) return 0;
    if (!value) {
        Host::current()->misuse("Animation Envelopes keySet: null value pointer");
        return 0;
    }
    double v;
    memcpy(&v, value, sizeof v);
    if (tag == KEY_TAG_VALUE) return s->setKeyValue(env, key, v) ? 1 : 0;
    if (tag == KEY_TAG_TIME) return s->setKeyTime(env, key, v) ? 1 : 0;
    return 0;
}

int edit(HostChanGroup group, HostEnvelope env, int flags, void *data) {
    Host *host = Host::current();
    if (!host) return 0;
    // A null envelope is let through to the scene, but the call then returns 0. A handle that is
    // not live stops here, before the scene sees it.
    if (env && !sceneFor(env, "edit")) return 0;
    host->scene().editEnvelope(group, env, flags, data);
    return env ? 1 : 0;
}

// Filled by position, so the order must follow the members of EnvelopeFuncs.
EnvelopeFuncs envelopeFuncs{evaluate, findKey, nextKey, createKey, keyGet, keySet, edit};

}  // namespace

void registerEnvelopeServices(Host &host) {
    host.services().add(SERVICE_ENVELOPES, &envelopeFuncs);
}

}  // namespace hostsim
