// The scene's envelopes and keys, and the graph editor's envelope list.
#include <algorithm>
#include <cmath>

#include "hostsim/world/scene.h"
#include "hostsim/world/scene_tables.h"

namespace hostsim {

// ---------------------------------------------------------------- envelopes

HostEnvelope Scene::channelEnvelope(HostChannel channel) const {
    const Channel *c = impl_->channel(channel);
    return c ? envelopeHandle(c->envelope) : nullptr;
}

HostEnvelope Scene::envelopeFromLow32(uint32_t low32) const {
    uint32_t serial = serialOf(reinterpret_cast<HostEnvelope>(uintptr_t(low32)), ENVELOPE_TAG);
    return slot(impl_->envelopes, serial) ? envelopeHandle(serial) : nullptr;
}

double Scene::evaluate(HostEnvelope envelope, double time) const {
    double value = 0.0;
    evaluateLive(envelope, time, &value);
    return value;
}

bool Scene::channelEnvelopeLive(HostChannel channel, HostEnvelope *envelope) const {
    const Channel *c = impl_->channel(channel);
    if (!c) return false;
    *envelope = envelopeHandle(c->envelope);
    return true;
}

// Runs on every time change for every bound slider: one table lookup and a
// binary search over the keys.
bool Scene::evaluateLive(HostEnvelope envelope, double time, double *value) const {
    const Envelope *e = impl_->envelope(envelope);
    if (!e) return false;
    *value = Impl::interpolate(*e, time);
    return true;
}

double Scene::Impl::interpolate(const Envelope &e, double time) {
    if (e.keys.empty()) return 0.0;
    const std::vector<Key> &k = e.keys;
    if (!(time > k.front().time)) return k.front().value;  // NaN time: the first value
    if (time >= k.back().time) return k.back().value;
    // First key after `time`; the one before it is at or before `time`.
    size_t hi = std::upper_bound(k.begin(), k.end(), time,
                                 [](double t, const Key &key) { return t < key.time; }) -
                k.begin();
    const Key &a = k[hi - 1];
    const Key &b = k[hi];
    double span = b.time - a.time;
    return a.value + (b.value - a.value) * ((time - a.time) / span);
}

std::vector<KeyValue> Scene::keys(HostEnvelope envelope) const {
    std::vector<KeyValue> out;
    if (const Envelope *e = impl_->envelope(envelope))
        for (const Key &k : e->keys) out.push_back({k.time, k.value});
    return out;
}

HostEnvKey Scene::setKey(HostEnvelope envelope, double time, double value) {
    Envelope *e = impl_->envelope(envelope);
    if (!e || !std::isfinite(time)) return nullptr;
    if (HostEnvKey found = findKey(envelope, time)) {
        Impl::keyIn(*e, found)->value = value;
        ++keyEdits_;
        return found;
    }
    if (impl_->nextKeySerial > SERIAL_MASK) return nullptr;
    ++keyEdits_;
    uint32_t serial = impl_->nextKeySerial++;
    size_t at = Impl::lowerKey(*e, time);
    e->keys.insert(e->keys.begin() + at, Key{serial, time, value});
    return keyHandle(serial);
}

HostEnvKey Scene::findKey(HostEnvelope envelope, double time) const {
    const Envelope *e = impl_->envelope(envelope);
    if (!e) return nullptr;
    size_t at = Impl::lowerKey(*e, time);
    if (at < e->keys.size() && std::fabs(e->keys[at].time - time) <= KEY_TIME_TOLERANCE)
        return keyHandle(e->keys[at].serial);
    return nullptr;
}

HostEnvKey Scene::nextKey(HostEnvelope envelope, HostEnvKey key) const {
    const Envelope *e = impl_->envelope(envelope);
    if (!e) return nullptr;
    if (!key) return e->keys.empty() ? nullptr : keyHandle(e->keys[0].serial);
    uint32_t serial = serialOf(key, KEY_TAG);
    for (size_t i = 0; i < e->keys.size(); ++i)
        if (e->keys[i].serial == serial)
            return i + 1 < e->keys.size() ? keyHandle(e->keys[i + 1].serial) : nullptr;
    return nullptr;
}

bool Scene::keyOf(HostEnvelope envelope, HostEnvKey key, KeyValue *out) const {
    Envelope *e = impl_->envelope(envelope);
    const Key *k = e ? Impl::keyIn(*e, key) : nullptr;
    if (!k) return false;
    if (out) *out = {k->time, k->value};
    return true;
}

bool Scene::setKeyTime(HostEnvelope envelope, HostEnvKey key, double time) {
    Envelope *e = impl_->envelope(envelope);
    Key *k = e ? Impl::keyIn(*e, key) : nullptr;
    if (!k || !std::isfinite(time)) return false;
    // A key moved onto another one replaces it, so no two keys share a time.
    uint32_t serial = k->serial;
    e->keys.erase(std::remove_if(e->keys.begin(), e->keys.end(),
                                 [&](const Key &o) {
                                     return o.serial != serial &&
                                            std::fabs(o.time - time) <= KEY_TIME_TOLERANCE;
                                 }),
                  e->keys.end());
    Impl::keyIn(*e, key)->time = time;
    impl_->sortKeys(*e);
    ++keyEdits_;
    return true;
}

bool Scene::setKeyValue(HostEnvelope envelope, HostEnvKey key, double value) {
    Envelope *e = impl_->envelope(envelope);
    Key *k = e ? Impl::keyIn(*e, key) : nullptr;
    if (!k) return false;
    k->value = value;
    ++keyEdits_;
    return true;
}

bool Scene::removeKey(HostEnvelope envelope, HostEnvKey key) {
    Envelope *e = impl_->envelope(envelope);
    const Key *k = e ? Impl::keyIn(*e, key) : nullptr;
    if (!k) return false;
    e->keys.erase(e->keys.begin() + (k - e->keys.data()));
    ++keyEdits_;
    return true;
}

// ------------------------------------------------------------ graph editor

void Scene::editEnvelope(HostChanGroup group, HostEnvelope envelope, int flags, void *data) {
    editCalls_.push_back({group, envelope, flags, data});
    graphEditor_.clear();
    if (isLive(envelope)) graphEditor_.push_back(envelope);
}

}  // namespace hostsim
