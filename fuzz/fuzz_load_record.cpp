// Arbitrary bytes as one bank's record: decoded as the binary scene file
// encodes an instance's values (a type tag and its bytes each; the bytes
// after the first value that is not whole are dropped), handed to the
// module's `load` in a scene with channels its paths can name, then saved,
// loaded and saved again.
//
// Properties: no crash, overrun, leak or undefined behaviour (the
// sanitizers); the bank stays within its arrays; load never reads past the
// record; and saving and loading again settles on one record.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include "bank/slider_bank.h"
#include "fuzz_world.h"
#include "hostsim/files/instance_record.h"
#include "hostsim/files/scene_file.h"
#include "hostsim/world/instances.h"

namespace {

fuzzing::FuzzHost *world;

void checkBank(const plinq::SliderBank *bank) {
    if (bank->sliderCount < 0 || bank->sliderCount > plinq::MAX_SLIDERS)
        fuzzing::fail("slider count");
    if (!memchr(bank->bankName, 0, sizeof bank->bankName)) fuzzing::fail("bank name not ended");
    for (int i = 0; i < plinq::MAX_SLIDERS; ++i) {
        const plinq::SliderEntry &s = bank->sliders[i];
        if (s.pathCount < 0 || s.pathCount > plinq::PATH_SLOTS) fuzzing::fail("path count");
        if (s.pathCount < plinq::PATH_SLOTS && s.path[s.pathCount])
            fuzzing::fail("path slot after the last");
        for (int k = 0; k < s.pathCount; ++k)
            if (!s.path[k]) fuzzing::fail("null name inside a path");
        if (!memchr(s.label, 0, sizeof s.label)) fuzzing::fail("label not ended");
        if (i >= bank->sliderCount && (s.pathCount || s.channel))
            fuzzing::fail("slider past the count in use");
    }
}

hostsim::InstanceRecord saveBank(void *bank) {
    hostsim::InstanceRecord record;
    hostsim::RecordWriter writer(record);
    world->host.instances().funcs().save(bank, writer.state());
    return record;
}

void *loadBank(const hostsim::InstanceRecord &record) {
    hostsim::Instances &instances = world->host.instances();
    void *bank = instances.create();
    if (!bank) fuzzing::fail("create");
    hostsim::RecordReader reader(record);
    instances.funcs().load(bank, reader.state());
    if (reader.position() > record.values.size()) fuzzing::fail("read past the record");
    checkBank(static_cast<plinq::SliderBank *>(bank));
    return bank;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    world = new fuzzing::FuzzHost;
    fuzzing::buildFaceRig(world->host.scene());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    hostsim::InstanceRecord record;
    hostsim::decodeInstanceValues(data, size, &record.values);
    hostsim::Instances &instances = world->host.instances();
    hostsim::Scene &scene = world->host.scene();

    void *bank = loadBank(record);
    // What a host does next: a time change rebinds and reads the values.
    scene.setTime(0.5);
    checkBank(static_cast<plinq::SliderBank *>(bank));

    // Saved and loaded again, a bank settles by the second round. (Not by
    // the first: the rebind pass may repair a path whose first name came
    // from a garbled record so that it names another item's channel than
    // its stored item; the next load takes the channel's real owner.)
    hostsim::InstanceRecord first = saveBank(bank);
    void *again = loadBank(first);
    scene.setTime(0.5);
    hostsim::InstanceRecord second = saveBank(again);
    instances.destroy(again);
    again = loadBank(second);
    scene.setTime(0.5);
    if (saveBank(again) != second) fuzzing::fail("a saved record does not settle");

    instances.destroy(again);
    instances.destroy(bank);
    if (!instances.live().empty() || scene.callbackCount(bank) || scene.callbackCount(again))
        fuzzing::fail("callbacks left behind");
    // The host's logs would grow with every run.
    instances.clearEventLog();
    return 0;
}
