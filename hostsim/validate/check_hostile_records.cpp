// Hostile records: a full bank's record truncated at every position,
// records of a megabyte of random values, and records mutated the ways a
// damaged or hostile file may be (values of the wrong kind, counts of
// 0x7FFFFFFF, strings of a megabyte, values left out, doubled or added,
// floats that are not numbers, other versions). Each is loaded into a fresh
// bank: the load may not crash, hang or keep reading past the record's
// end, and it must leave a bank that saves (texts within their limits, and
// the saved record loads back to itself) and draws.
#include <limits.h>
#include <math.h>

#include "hostsim/validate/draw_check.h"
#include "hostsim/validate/expectations.h"
#include "hostsim/validate/module_host.h"
#include "hostsim/validate/random_world.h"

namespace hostsim {
namespace validate {

namespace {

constexpr size_t MEGABYTE = 1u << 20;

RecordValue randomValue(CheckContext &ctx, size_t maxText) {
    switch (ctx.pick(5)) {
        case 0:
            return RecordValue::i4(static_cast<int32_t>(ctx.bits32()));
        case 1:
            return RecordValue::i2(static_cast<int16_t>(ctx.bits32()));
        case 2:
            return RecordValue::u4(ctx.bits32());
        case 3: {
            RecordValue v = RecordValue::fp(0);
            v.bits = ctx.bits32();  // any bits: NaNs and infinities too
            return v;
        }
        default:
            return RecordValue::str(
                randomText(ctx, static_cast<size_t>(ctx.pick(static_cast<int>(maxText) + 1))));
    }
}

// The value in the same place of another kind.
RecordValue otherKind(CheckContext &ctx, const RecordValue &v) {
    for (;;) {
        RecordValue w = randomValue(ctx, 40);
        if (w.kind != v.kind) return w;
    }
}

class HostileCheck {
public:
    explicit HostileCheck(CheckContext &ctx) : ctx_(ctx), mh_(ctx) {}

    void run() {
        ctx_.phase("opening the module");
        if (!mh_.open()) return;
        channels_ = buildRandomScene(ctx_, mh_.scene(), SceneShape{});
        BankShape full;
        full.sliders = 64;
        full.fullTexts = true;
        base_ = recordOf(randomBank(ctx_, mh_.scene(), channels_, full));
        megabyte_ = randomText(ctx_, MEGABYTE);
        base_.server = mh_.server();
        // The same kind of bank as a version-1 record, made here: no
        // stored items, so every read after the first names lands elsewhere.
        BankShape some;
        some.sliders = 1 + ctx_.pick(64);
        baseOne_ = versionOneRecordOf(randomBank(ctx_, mh_.scene(), channels_, some));
        baseOne_.server = mh_.server();
        mh_.scene().setTime(0.5);

        for (const InstanceRecord *base : {&base_, &baseOne_}) {
            const std::string name = base == &base_ ? "the full record" : "the version-1 record";
            if (!tryRecord(*base, name)) return;
            for (size_t k = 0; k < base->values.size(); ++k) {
                InstanceRecord cut{base->server, {}, {}};
                cut.values.assign(base->values.begin(), base->values.begin() + static_cast<long>(k));
                if (!tryRecord(cut, name + " cut to its first " + std::to_string(k) + " values"))
                    return;
            }
        }
        const long megabytes = ctx_.scaled(3);
        for (long m = 0; m < megabytes; ++m)
            if (!tryRecord(randomMegabyte(),
                           "random record " + std::to_string(m) + " of a megabyte"))
                return;
        const long mutations = ctx_.scaled(300);
        for (long m = 0; m < mutations; ++m) {
            std::string how;
            InstanceRecord r = mutated(&how);
            if (!tryRecord(r, "mutated record " + std::to_string(m) + " (" + how + ")")) return;
        }
        ctx_.phase("shutting the host down");
        mh_.finish();
    }

private:
    InstanceRecord randomMegabyte() {
        InstanceRecord r{base_.server, {}, {}};
        size_t bytes = 0;
        // A plausible start now and then, so that the random values reach the sliders.
        if (ctx_.chance(50)) r.values.assign(base_.values.begin(), base_.values.begin() + 3);
        while (bytes < MEGABYTE) {
            r.values.push_back(randomValue(ctx_, 600));
            bytes += 4 + r.values.back().text.size();
        }
        return r;
    }

    InstanceRecord mutated(std::string *how) {
        InstanceRecord r = ctx_.chance(25) ? baseOne_ : base_;
        if (r.values[0].asI4() == 1) *how += "version-1 record: ";
        std::vector<RecordValue> &v = r.values;
        const int n = 1 + ctx_.pick(3);
        for (int m = 0; m < n && !v.empty(); ++m) {
            const size_t at = static_cast<size_t>(ctx_.pick(static_cast<int>(v.size())));
            switch (ctx_.pick(9)) {
                case 0:
                    v[at] = otherKind(ctx_, v[at]);
                    *how += "a value of another kind at " + std::to_string(at) + "; ";
                    break;
                case 1: {
                    static const int32_t counts[] = {0x7FFFFFFF, -1, INT_MIN, 65, 1000000, 0};
                    v[2] = RecordValue::i4(counts[ctx_.pick(6)]);
                    *how += "slider count " + std::to_string(v[2].asI4()) + "; ";
                    break;
                }
                case 2: {
                    size_t s = at;
                    while (s < v.size() && v[s].kind != ValueKind::Str) ++s;
                    if (s == v.size()) s = 1;
                    v[s] = RecordValue::str(megabyte_);
                    *how += "a string of a megabyte at " + std::to_string(s) + "; ";
                    break;
                }
                case 3:
                    v.erase(v.begin() + static_cast<long>(at));
                    *how += "value " + std::to_string(at) + " left out; ";
                    break;
                case 4:
                    v.insert(v.begin() + static_cast<long>(at), v[at]);
                    *how += "value " + std::to_string(at) + " doubled; ";
                    break;
                case 5:
                    v.insert(v.begin() + static_cast<long>(at), randomValue(ctx_, 400));
                    *how += "a random value added at " + std::to_string(at) + "; ";
                    break;
                case 6: {
                    static const uint32_t floats[] = {0x7FC00000u, 0xFFC00001u, 0x7F800000u,
                                                      0xFF800000u, 0x7F7FFFFFu, 0x00000001u};
                    size_t f = at;
                    while (f < v.size() && v[f].kind != ValueKind::FP) ++f;
                    if (f == v.size()) break;
                    v[f].bits = floats[ctx_.pick(6)];
                    *how += "float bits at " + std::to_string(f) + "; ";
                    break;
                }
                case 7: {
                    static const int32_t versions[] = {0, 1, 3, -1, INT_MAX, INT_MIN};
                    v[0] = RecordValue::i4(versions[ctx_.pick(6)]);
                    *how += "version " + std::to_string(v[0].asI4()) + "; ";
                    break;
                }
                default: {
                    // More path names than a slider holds.
                    std::vector<RecordValue> names(30 + static_cast<size_t>(ctx_.pick(40)),
                                                   RecordValue::str("Face"));
                    v.insert(v.begin() + static_cast<long>(at), names.begin(), names.end());
                    *how += std::to_string(names.size()) + " names inserted at " +
                            std::to_string(at) + "; ";
                    break;
                }
            }
        }
        if (how->size() >= 2 && how->substr(how->size() - 2) == "; ")
            how->resize(how->size() - 2);
        return r;
    }

    // The whole judgement of one record.
    bool tryRecord(const InstanceRecord &record, const std::string &what) {
        ctx_.phase("loading " + what);
        ctx_.add(COUNT_RECORDS);
        void *bank = mh_.createLoaded(record);
        if (!bank) return false;
        if (!mh_.noMisuse("loading " + what)) return false;

        ctx_.phase("saving the bank of " + what);
        const InstanceRecord saved = mh_.save(bank);
        if (!withinLimits(saved, what)) return false;
        ctx_.phase("drawing the bank of " + what);
        if (!drawAndJudge(ctx_, mh_, bank, 0, "of the bank of " + what)) return false;

        ctx_.phase("reloading what the bank of " + what + " saved");
        void *again = mh_.createLoaded(saved);
        if (!again) return false;
        const InstanceRecord resaved = mh_.save(again);
        const std::string d = firstDifference(saved.values, resaved.values);
        if (!d.empty())
            return ctx_.fail("the bank of " + what +
                             " saved a record that loads back to other values: " + d);
        mh_.destroy(again);
        mh_.destroy(bank);
        return mh_.noMisuse("after " + what) &&
               mh_.noLeak("after the banks of " + what + " were destroyed");
    }

    // A saved record holds a version, a name within its limit, a slider
    // count within the bank's, and no text longer than load takes.
    bool withinLimits(const InstanceRecord &saved, const std::string &what) {
        const std::vector<RecordValue> &v = saved.values;
        if (v.size() < 10 || v[0].kind != ValueKind::I4 || v[1].kind != ValueKind::Str ||
            v[2].kind != ValueKind::I4)
            return ctx_.fail("the bank of " + what + " saves no well-formed record head");
        if (v[1].text.size() > expect::MAX_BANK_NAME)
            return ctx_.fail("the bank of " + what + " saves a name of " +
                             std::to_string(v[1].text.size()) + " bytes");
        if (v[2].asI4() < 0 || v[2].asI4() > expect::MAX_SLIDERS)
            return ctx_.fail("the bank of " + what + " saves the slider count " +
                             std::to_string(v[2].asI4()));
        const std::string bad = firstNonFiniteFloat(v);
        if (!bad.empty())
            return ctx_.fail("the bank of " + what + " saves a float that is not a number: " + bad);
        for (size_t i = 2; i < v.size(); ++i)
            if (v[i].kind == ValueKind::Str && v[i].text.size() > expect::MAX_PATH_NAME)
                return ctx_.fail("the bank of " + what + " saves a text of " +
                                 std::to_string(v[i].text.size()) + " bytes at value " +
                                 std::to_string(i));
        return true;
    }

    CheckContext &ctx_;
    ModuleHost mh_;
    std::vector<HostChannel> channels_;
    InstanceRecord base_;
    InstanceRecord baseOne_;
    std::string megabyte_;  // one string of a megabyte, put wherever a mutation wants one
};

void checkHostileRecords(CheckContext &ctx) {
    HostileCheck(ctx).run();
}

}  // namespace

// From level 1: under a second there, and the smoke run must find a crash on
// a cut record and a colour that is not a number (the planted faults of
// validate_test.cpp).
VALIDATE_CHECK(40, "hostile-records", 1,
               "truncated, random and mutated records: load survives, the bank saves and draws",
               checkHostileRecords);

}  // namespace validate
}  // namespace hostsim
