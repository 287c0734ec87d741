/*
 * Builds a small animated face in a scene and describes a slider bank that drives it. The scene
 * half makes an object with morph channels and two bones, then sets keys on seven channels; the
 * bank half is plain data and touches no scene. Only names join the two: each slider's object,
 * group and channel names must match what the scene half creates, so a rename in one needs the
 * same in the other.
 */
#include "hostsim/user/demo_scene.h"

#include "hostsim/world/scene.h"

namespace hostsim {

void buildFaceRig(Scene &scene) {
    scene.holdItemEvents();
    HostItem face = scene.addObject("Face");
    scene.addStandardChannels(face);
    for (const char *morph : {"Smile", "Blink_L", "Blink_R", "JawOpen"})
        scene.addMorphChannel(face, morph);
    HostItem head = scene.addBone(face, "Head");
    scene.addStandardChannels(head);
    // Head is passed as the jaw's parent, yet the bank reaches the jaw as "Face", "Jaw", without
    // Head in the path.
    HostItem jaw = scene.addBone(face, "Jaw", head);
    scene.addStandardChannels(jaw);
    scene.releaseItemEvents();

    struct Keys {
        HostItem item;
        const char *group;  // null: the item's own group
        const char *channel;
        std::vector<KeyValue> keys;
    };
    const Keys keyed[] = {
        {face, Scene::MORPH_GROUP_NAME, "Smile", {{0.0, 0.1}, {1.0, 0.85}, {2.0, 0.3}}},
        {face, Scene::MORPH_GROUP_NAME, "Blink_L", {{0.0, 0.0}, {1.5, 1.0}}},
        {face, Scene::MORPH_GROUP_NAME, "Blink_R", {{0.0, 0.0}, {1.5, 0.9}}},
        {face, Scene::MORPH_GROUP_NAME, "JawOpen", {{0.0, 0.2}}},
        {head, nullptr, "Rotation.H", {{0.0, -0.35}, {2.0, 0.45}}},
        {jaw, nullptr, "Rotation.P", {{0.0, 0.05}, {1.0, 0.3}}},
        {head, nullptr, "Position.Y", {{0.0, 0.0}, {2.0, 0.12}}},
    };
    // The lookup starts at the item's own group and steps into a subgroup only when one is named:
    // "Smile" is sought in the morph group under the face's, "Rotation.H" directly in the head's.
    // Each name must therefore belong to a channel added above.
    for (const Keys &k : keyed) {
        HostChanGroup group = scene.itemChanGroup(k.item);
        if (k.group) group = scene.findGroup(group, k.group);
        HostEnvelope env = scene.channelEnvelope(scene.findChannel(group, k.channel));
        for (const KeyValue &key : k.keys) scene.setKey(env, key.time, key.value);
    }
}

BankRecordDesc faceRigBank() {
    BankRecordDesc bank;
    bank.name = "Face Rig";
    bank.width = 340;
    bank.x = 40;
    bank.y = 40;
    bank.color[0] = 0.55f;
    bank.color[1] = 0.85f;
    bank.color[2] = 1.0f;
    const int32_t label = RECORD_SLIDER_CUSTOM_LABEL;
    const std::string morph = Scene::MORPH_GROUP_NAME;
    // The two numbers before each colour are the slider's range, and the demo keys stay inside it:
    // Head Turn is keyed from -0.35 to 0.45 within -0.7854 to 0.7854. A wider key needs a wider
    // range here.
    bank.sliders = {
        {{"Face", morph, "Smile"},
         0,
         0,
         1,
         {1.0f, 0.55f, 0.2f},
         RECORD_SLIDER_PERCENT | label,
         "Smile"},
        {{"Face", morph, "Blink_L"},
         0,
         0,
         1,
         {0.35f, 0.8f, 1.0f},
         RECORD_SLIDER_PERCENT | label,
         "Blink L"},
        {{"Face", morph, "Blink_R"},
         0,
         0,
         1,
         {0.35f, 0.8f, 1.0f},
         RECORD_SLIDER_PERCENT | label,
         "Blink R"},
        {{"Face", morph, "JawOpen"},
         0,
         0,
         1,
         {1.0f, 0.9f, 0.3f},
         RECORD_SLIDER_PERCENT | label,
         "Jaw Open"},
        {{"Face", "Head", "Rotation.H"},
         0,
         -0.7854f,
         0.7854f,
         {0.5f, 1.0f, 0.5f},
         RECORD_SLIDER_ANGLE | label,
         "Head Turn"},
        {{"Face", "Jaw", "Rotation.P"},
         0,
         0,
         0.5f,
         {0.5f, 1.0f, 0.5f},
         RECORD_SLIDER_ANGLE | label,
         "Jaw Pitch"},
        {{"Face", "Head", "Position.Y"}, 0, -0.25f, 0.25f, {1.0f, 1.0f, 1.0f}, label, "Head Lift"},
    };
    return bank;
}

}  // namespace hostsim
