/*
 * Sets up and tears down a simulated host with the module activated in it, and fills its scene
 * with names that can collide. The destructor clears the global plinq::hostServices, so two hosts
 * must not overlap: the first to go would take the other's services.
 */
#include "fuzz_world.h"

#include <stdio.h>
#include <stdlib.h>

#include "runtime/host_services.h"
#include "host/master_handler.h"
#include "hostsim/world/instances.h"
#include "module/activation.h"

namespace fuzzing {

FuzzHost::FuzzHost() {
    if (session.activateLinked(plinq::activateHandler) != AFUNC_OK)
        fail("the handler activation failed");
}

FuzzHost::~FuzzHost() {
    // Closing comes first, so that instances are destroyed while the service table is still
    // filled.
    session.close();
    // The module keeps its services for life; this host's go away now.
    plinq::hostServices = plinq::HostServices{};
}

void buildFaceRig(hostsim::Scene &scene) {
    scene.holdItemEvents();
    HostItem face = scene.addObject("Face");
    HostItem head = scene.addBone(face, "Head");
    HostItem jaw = scene.addBone(face, "Jaw", head);
    HostItem light = scene.addLight("Key");
    HostItem camera = scene.addCamera("Camera");
    for (HostItem item : {face, head, jaw, light, camera}) scene.addStandardChannels(item);
    for (const char *morph : {"smile", "blink", "A"}) {
        HostChannel c = scene.addMorphChannel(face, morph);
        // Keys (0, 0) and (1, 1): a clock set to 0.5 falls between them.
        scene.setKey(scene.channelEnvelope(c), 0, 0);
        scene.setKey(scene.channelEnvelope(c), 1, 1);
    }
    // "A" is also a morph channel's name, and "X" exists both under A, B and at the root, so a
    // bare name can be ambiguous.
    HostChanGroup a = scene.addGroup(nullptr, "A");
    scene.addChannel(scene.addGroup(a, "B"), "X");
    scene.addChannel(scene.rootGroup(), "X");
    scene.releaseItemEvents();
}

void fail(const char *what) {
    fprintf(stderr, "fuzz property broken: %s\n", what);
    // abort runs no destructors, so a half-torn world cannot fail again on the way out.
    abort();
}

}  // namespace fuzzing
