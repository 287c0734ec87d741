// Arbitrary bytes as a scene file, text or binary as the content says.
// A file the readers refuse must be refused with one line; a file they take
// must write back to the same content in both encodings and load, with its
// banks, into a host with the module's handler.
//
// Properties: no crash, overrun, leak, hang or undefined behaviour; both
// encodings carry the same content; saving and loading a loaded scene
// settles on one document.
#include <stddef.h>
#include <stdint.h>

#include <string>

#include "fuzz_world.h"
#include "hostsim/files/scene_file.h"
#include "hostsim/world/instances.h"
#include "module/activation.h"

namespace {

bool loadAndCapture(const hostsim::SceneDocument &doc, hostsim::SceneDocument *out) {
    fuzzing::FuzzHost world;
    std::string error;
    world.session.setServer(plinq::SERVER_NAME);
    if (!world.session.loadScene(doc, &error)) return false;
    if (!world.session.saveScene(out, &error))
        fuzzing::fail("a loaded scene cannot be saved");
    // What a host does next: the clock moves, the banks follow.
    world.host.scene().setTime(doc.time + 0.5);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string bytes(reinterpret_cast<const char *>(data), size);
    hostsim::SceneDocument doc;
    std::string error;
    if (!hostsim::parseScene(bytes, &doc, &error)) {
        if (error.empty() || error.find('\n') != std::string::npos)
            fuzzing::fail("a refusal is not one line");
        return 0;
    }
    std::string text = hostsim::writeSceneText(doc);
    std::string binary = hostsim::writeSceneBinary(doc);
    hostsim::SceneDocument fromText, fromBinary;
    if (!hostsim::parseSceneText(text, &fromText, &error)) fuzzing::fail("written text refused");
    if (!hostsim::parseSceneBinary(binary, &fromBinary, &error))
        fuzzing::fail("written binary refused");
    if (fromText != doc || fromBinary != doc) fuzzing::fail("an encoding changed the content");

    // Only blocks of the module's server load; others are refused whole.
    for (hostsim::InstanceRecord &r : doc.instances) r.server = plinq::SERVER_NAME;
    // Saved and loaded again, a scene settles by the second round (the
    // first may still see a bank mend a garbled record).
    hostsim::SceneDocument first, second, third;
    if (!loadAndCapture(doc, &first)) fuzzing::fail("a scene the readers took did not load");
    if (!loadAndCapture(first, &second)) fuzzing::fail("a saved scene did not load");
    if (!loadAndCapture(second, &third)) fuzzing::fail("a saved scene did not load");
    if (third != second) fuzzing::fail("save, load, save does not settle");
    return 0;
}
