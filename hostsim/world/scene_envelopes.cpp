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

namespace {

// The last of `n` keys (sorted, n >= 2) at or before `time`, where the
// first key is before `time` and the last after it: a binary search whose
// steps are written out, each a compare and a conditional move at a fixed
// distance, so each costs three instructions and no branch. 100,000 keys
// take 17 steps where 10 take 4, and the call's fixed work keeps the two
// within a factor of two (bench/world_bench.cpp counts it).
//
// The first step splits the keys at n - p, p the largest power of two at
// most n: the key sought is then within p keys of `at`, and steps of p/2,
// p/4, ..., 1 keys find it, never reading past the last key.
const Key *lastKeyAtOrBefore(const Key *keys, size_t n, double time) {
    const int bits = 63 - __builtin_clzll(n);  // log2 of p
    const Key *at = keys;
    const size_t p = size_t(1) << bits;
    if (keys[n - p].time <= time) at = keys + (n - p);
        // clang-format off
    // One written-out step of 2^b keys; the cases fall through from the
    // largest step the keys need down to a step of one key.
#define HALVE(b)                                                               \
    case (b) + 1:                                                              \
        at = at[size_t(1) << (b)].time <= time ? at + (size_t(1) << (b)) : at; \
        [[fallthrough]];
    switch (bits) {
        default:
            // More keys than 2^28, which the host's key serials never reach:
            // the steps above 2^27 keys one at a time. (Written-out steps of
            // 2^31 keys would overrun a 32-bit address space.)
            for (size_t step = p / 2; step > (size_t(1) << 27); step /= 2)
                at = at[step].time <= time ? at + step : at;
            [[fallthrough]];
        HALVE(27) HALVE(26) HALVE(25) HALVE(24)
        HALVE(23) HALVE(22) HALVE(21) HALVE(20) HALVE(19) HALVE(18) HALVE(17) HALVE(16)
        HALVE(15) HALVE(14) HALVE(13) HALVE(12) HALVE(11) HALVE(10) HALVE(9) HALVE(8)
        HALVE(7) HALVE(6) HALVE(5) HALVE(4) HALVE(3) HALVE(2) HALVE(1) HALVE(0)
        case 0:
            break;
    }
#undef HALVE
    // clang-format on
    return at;
}

}  // namespace

double Scene::Impl::interpolate(const Envelope &e, double time) {
    if (e.keys.empty()) return 0.0;
    const std::vector<Key> &k = e.keys;
    if (!(time > k.front().time)) return k.front().value;  // NaN time: the first value
    if (time >= k.back().time) return k.back().value;
    const Key *at = lastKeyAtOrBefore(k.data(), k.size(), time);
    const Key &a = at[0];
    const Key &b = at[1];  // there is one: `time` is before the last key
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
