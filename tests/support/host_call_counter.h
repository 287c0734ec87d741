// Counts the module's calls into "Channel Info 2", "LW Item Info 6" and
// "Animation Envelopes": while a HostCallCounter lives, plinq::hostServices
// point at wrappers that count each call and pass it on to the services
// that were there before. Header-only, for tests and benchmarks.
#ifndef PLINQ_TESTS_HOST_CALL_COUNTER_H
#define PLINQ_TESTS_HOST_CALL_COUNTER_H

#include "runtime/host_services.h"

namespace plinq_test {

// Swaps three service tables for counting ones held inside the object, and puts the old set back
// on destruction. The wrappers are captureless lambdas, so they reach the count and the real
// services through static storage, not through the object. One counter may therefore live at a
// time: a nested one would save the outer's wrappers as the real services, and they would forward
// to themselves. A table pointer taken meanwhile must not be used after the counter is gone.
class HostCallCounter {
public:
    HostCallCounter() : saved_(plinq::hostServices) {
        inner() = saved_;
        calls() = 0;
        // A service that is null stays null, so code that checks for its absence behaves as
        // before.
        if (saved_.channelInfo) plinq::hostServices.channelInfo = &channelInfo_;
        if (saved_.itemInfo) plinq::hostServices.itemInfo = &itemInfo_;
        if (saved_.envelopes) plinq::hostServices.envelopes = &envelopes_;
    }
    ~HostCallCounter() { plinq::hostServices = saved_; }
    // A copy's destructor would put the old services back while the original still counts.
    HostCallCounter(const HostCallCounter &) = delete;
    HostCallCounter &operator=(const HostCallCounter &) = delete;

    // One total for the three tables: two channelEvaluate calls and one keyGet give 3.
    long count() const { return calls(); }
    void reset() { calls() = 0; }

private:
    static plinq::HostServices &inner() {
        static plinq::HostServices services;
        return services;
    }
    static long &calls() {
        static long n = 0;
        return n;
    }
    // No null check here: the wrappers that call these are installed only when their service
    // exists.
    static const ChannelInfo &ci() { return *inner().channelInfo; }
    static const ItemInfo &ii() { return *inner().itemInfo; }
    static const EnvelopeFuncs &ef() { return *inner().envelopes; }

    plinq::HostServices saved_;
    // Entries match the fields by position, so they must follow the order of the struct. The comma
    // operator counts first, then yields the forwarded call's result, so a call counts whatever it
    // returns.
    ChannelInfo channelInfo_{
        [](HostChanGroup p, HostChanGroup g) { return ++calls(), ci().nextGroup(p, g); },
        [](HostChanGroup g, HostChannel c) { return ++calls(), ci().nextChannel(g, c); },
        [](HostChanGroup g) { return ++calls(), ci().groupName(g); },
        [](HostChannel c) { return ++calls(), ci().channelName(c); },
        [](HostChanGroup g) { return ++calls(), ci().groupParent(g); },
        [](HostChannel c) { return ++calls(), ci().channelParent(c); },
        [](HostChannel c) { return ++calls(), ci().channelType(c); },
        [](HostChannel c, double t) { return ++calls(), ci().channelEvaluate(c, t); },
        [](HostChannel c) { return ++calls(), ci().channelEnvelope(c); },
        [](HostChannel c, ChannelEventFunc *fn, void *data) {
            return ++calls(), ci().setChannelEvent(c, fn, data);
        }};
    ItemInfo itemInfo_{
        [](int type, HostItem object) { return ++calls(), ii().first(type, object); },
        [](HostItem item) { return ++calls(), ii().next(item); },
        [](HostItem item) { return ++calls(), ii().type(item); },
        [](HostItem item) { return ++calls(), ii().parent(item); },
        [](HostItem item) { return ++calls(), ii().name(item); },
        [](HostItem item) { return ++calls(), ii().chanGroup(item); }};
    EnvelopeFuncs envelopes_{
        [](HostEnvelope e, double t) { return ++calls(), ef().evaluate(e, t); },
        [](HostEnvelope e, double t) { return ++calls(), ef().findKey(e, t); },
        [](HostEnvelope e, HostEnvKey k) { return ++calls(), ef().nextKey(e, k); },
        [](HostEnvelope e, double t, double v) { return ++calls(), ef().createKey(e, t, v); },
        [](HostEnvelope e, HostEnvKey k, int tag, void *v) {
            return ++calls(), ef().keyGet(e, k, tag, v);
        },
        [](HostEnvelope e, HostEnvKey k, int tag, void *v) {
            return ++calls(), ef().keySet(e, k, tag, v);
        },
        [](HostChanGroup g, HostEnvelope e, int flags, void *data) {
            return ++calls(), ef().edit(g, e, flags, data);
        }};
};

}  // namespace plinq_test

#endif
