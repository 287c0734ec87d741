// The bank's scene record through the master handler's save and load: a
// binding world, a small face rig, and the record built value by value.
#ifndef PLINQ_TESTS_PERSISTENCE_FIXTURE_H
#define PLINQ_TESTS_PERSISTENCE_FIXTURE_H

#include <stdint.h>

#include <string>
#include <vector>

#include "binding_fixture.h"
#include "hostsim/files/instance_record.h"

namespace persistence_test {

using hostsim::InstanceRecord;
using hostsim::RecordReader;
using hostsim::RecordValue;
using hostsim::RecordWriter;
using hostsim::ValueKind;
using plinq::SliderBank;
using plinq_test::BindingWorld;
using plinq_test::pathNames;
using Names = std::vector<std::string>;

// A face: an object with a morph channel, a jaw bone under a head bone.
struct Face {
    HostItem face, head, jaw;
    HostChannel smile, jawPitch, headX;
    explicit Face(hostsim::Scene &s) {
        face = s.addObject("Face");
        head = s.addBone(face, "Head");
        jaw = s.addBone(face, "Jaw", head);
        s.addStandardChannels(head);
        s.addStandardChannels(jaw);
        smile = s.addMorphChannel(face, "smile");
        jawPitch = s.itemChannel(jaw, "Rotation.P");
        headX = s.itemChannel(head, "Position.X");
    }
};

class PersistenceRecord : public ::testing::Test {
protected:
    BindingWorld world;

    InstanceRecord saved(SliderBank *bank) {
        InstanceRecord record;
        record.server = "plinq_Sliders";
        RecordWriter writer(record);
        EXPECT_EQ(world.instances().funcs().save(bank, writer.state()), nullptr);
        return record;
    }

    // A fresh bank that has loaded `record`; `consumed` gets how many values
    // load read.
    SliderBank *loaded(const InstanceRecord &record, size_t *consumed = nullptr) {
        SliderBank *bank = world.newBank();
        EXPECT_NE(bank, nullptr);
        if (!bank) return nullptr;
        RecordReader reader(record);
        EXPECT_EQ(world.instances().funcs().load(bank, reader.state()), nullptr);
        if (consumed) *consumed = reader.position();
        return bank;
    }

    // The record of a bank as the table lays it out, built value by value.
    static InstanceRecord record(std::vector<RecordValue> values) {
        InstanceRecord r;
        r.server = "plinq_Sliders";
        r.values = std::move(values);
        return r;
    }
};

using V = RecordValue;

// Items 1 to 8 of the record for a bank with `count` sliders.
inline std::vector<RecordValue> header(int32_t count, int32_t version = 2,
                                       const char *name = "Bank") {
    return {V::i4(version), V::str(name), V::i4(count), V::i4(1),     V::i4(0), V::fp(300),
            V::i2(10),      V::i2(20),    V::fp(0.5f),  V::fp(0.25f), V::fp(1)};
}

// One slider's items 9a to 9f.
inline void appendSlider(std::vector<RecordValue> &values, Names names, bool withItem,
                         uint32_t item, const char *label, float rangeMax = 1, uint32_t flags = 0) {
    for (const std::string &n : names) values.push_back(V::str(n));
    if (withItem) values.push_back(V::u4(item));
    for (float f : {0.0f, rangeMax, 0.1f, 0.2f, 0.3f}) values.push_back(V::fp(f));
    values.push_back(V::i4(static_cast<int32_t>(flags)));
    values.push_back(V::str(label));
}

inline uint32_t low32(HostItem item) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(item));
}

}  // namespace persistence_test

#endif
