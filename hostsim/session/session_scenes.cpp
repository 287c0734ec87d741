// The session's scene loads, merges and saves: the world's part through
// files/scene_world.h, every bank's through the handler proxy, and the
// events in the order the host order says.
#include <stdint.h>

#include "hostsim/core/quote.h"
#include "hostsim/files/scene_world.h"
#include "hostsim/rig/rig_import.h"
#include "hostsim/session/module_session.h"
#include "hostsim/world/instances.h"
#include "hostsim/world/scene.h"

namespace hostsim {

namespace {

uint32_t liveId(HostItem item) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(item));
}

HostItem itemHandle(uint32_t id) {
    return reinterpret_cast<HostItem>(static_cast<uintptr_t>(id));
}

}  // namespace

bool ModuleSession::checkBlocks(const SceneDocument &doc, std::string *error) {
    for (size_t i = 0; i < doc.instances.size(); ++i) {
        if (doc.instances[i].server != server_) {
            *error = "instance " + std::to_string(i + 1) + " belongs to the server " +
                     quoted(doc.instances[i].server) + ", which no loaded module offers";
            return false;
        }
    }
    if (!doc.instances.empty() && !host_.instances().hasHandler()) {
        *error = "no master handler is active to load the instances";
        return false;
    }
    return true;
}

bool ModuleSession::loadBanks(const SceneDocument &doc, std::vector<void *> *made,
                              std::string *error) {
    Instances &instances = host_.instances();
    auto undo = [&] {
        while (!made->empty()) {
            instances.destroy(made->back());
            made->pop_back();
        }
    };
    for (size_t i = 0; i < doc.instances.size(); ++i) {
        std::string createError;
        void *inst = instances.create(&createError);
        if (!inst) {
            *error = "instance " + std::to_string(i + 1) + ": create failed: " + createError;
            undo();
            return false;
        }
        made->push_back(inst);
        std::string violation;
        const char *loadError =
            proxy_ && proxy_->funcs().load
                ? proxy_->loadRecord(inst, doc.instances[i], choices_.reader, &violation)
                : "the handler has no load function";
        if (loadError || !violation.empty()) {
            *error = "instance " + std::to_string(i + 1) +
                     ": load failed: " + (loadError ? std::string(loadError) : violation);
            undo();
            return false;
        }
    }
    return true;
}

bool ModuleSession::loadScene(const SceneDocument &doc, std::string *error) {
    if (choices_.order == HostOrder::Merge) return mergeScene(doc, error);
    if (!checkBlocks(doc, error)) return false;
    Scene &scene = host_.scene();
    std::vector<HostItem> items;
    std::vector<void *> banks;
    if (choices_.order == HostOrder::BanksFirst) {
        // The banks come before the scene has any item: whatever a bank
        // stores of an item must wait for event 278 and the time change.
        scene.setFramesPerSecond(doc.framesPerSecond);
        if (!loadBanks(doc, &banks, error)) return false;
        scene.holdItemEvents();
        placeItems(doc, scene, &items);
        placeFrameRange(doc, scene);
        // The finished load is one event 278 (also for a scene without
        // items), then the clock moves to the scene's time: event 2.
        scene.notifyItemsChanged();
        scene.releaseItemEvents();
        scene.setTime(doc.time);
        return true;
    }
    scene.holdItemEvents();
    scene.setFramesPerSecond(doc.framesPerSecond);
    placeItems(doc, scene, &items);
    placeFrameRange(doc, scene);
    scene.setTime(doc.time);
    scene.releaseItemEvents();
    if (!loadBanks(doc, &banks, error)) {
        host_.instances().destroyAll();
        return false;
    }
    // The scene is complete: a finished load is event 278.
    scene.notifyItemsChanged();
    return true;
}

bool ModuleSession::mergeScene(const SceneDocument &doc, std::string *error) {
    if (!checkBlocks(doc, error)) return false;
    Scene &scene = host_.scene();
    Instances &instances = host_.instances();
    // Into an empty scene the file brings its clock, as a load does; an
    // open scene keeps its own.
    const bool empty = scene.itemCount() == 0 && instances.live().empty();
    scene.holdItemEvents();
    if (empty) scene.setFramesPerSecond(doc.framesPerSecond);
    std::vector<HostItem> items;
    placeItems(doc, scene, &items);
    if (empty) {
        placeFrameRange(doc, scene);
        scene.setTime(doc.time);  // heard by no one: there is no bank yet
    }
    std::vector<void *> banks;
    if (!loadBanks(doc, &banks, error)) {
        scene.releaseItemEvents();
        return false;
    }
    // The banks loaded the file's ids. Each pair takes a file id to the
    // item's live id; every live id is larger than its file id, so in
    // descending order of the file id no pair's new id is a later pair's
    // old one and no slider is carried twice.
    std::vector<HostItem> pairs;
    for (size_t i = doc.items.size(); i-- > 0;) {
        const uint32_t fileId = doc.items[i].id;
        if (liveId(items[i]) != fileId) pairs.insert(pairs.end(), {itemHandle(fileId), items[i]});
    }
    instances.deliverChangeID(pairs, banks);
    // One event 278 for the items and banks merged, to every bank.
    scene.notifyItemsChanged();
    scene.releaseItemEvents();
    return true;
}

bool ModuleSession::saveScene(SceneDocument *doc, std::string *error) {
    SceneDocument out;
    if (!captureWorld(host_.scene(), &out, error)) return false;
    for (void *inst : host_.instances().live()) {
        InstanceRecord record;
        record.server = server_;
        if (!proxy_ || !proxy_->funcs().save) {
            host_.misuse("save: the handler has no save function");
        } else if (const char *e = proxy_->saveRecord(inst, &record)) {
            *error = std::string("save of instance ") + std::to_string(out.instances.size() + 1) +
                     " failed: " + e;
            return false;
        }
        out.instances.push_back(std::move(record));
    }
    *doc = std::move(out);
    return true;
}

bool ModuleSession::loadSceneFile(const std::string &path, std::string *error) {
    SceneDocument doc;
    if (!readSceneOrRig(path, &doc, error)) return false;
    if (loadScene(doc, error)) return true;
    *error = path + ": " + *error;
    return false;
}

bool ModuleSession::mergeSceneFile(const std::string &path, std::string *error) {
    SceneDocument doc;
    if (!readSceneOrRig(path, &doc, error)) return false;
    if (mergeScene(doc, error)) return true;
    *error = path + ": " + *error;
    return false;
}

bool ModuleSession::saveSceneFile(const std::string &path, SceneEncoding encoding,
                                  std::string *error) {
    SceneDocument doc;
    if (!saveScene(&doc, error)) return false;
    return writeSceneFile(path, doc, encoding, error);
}

}  // namespace hostsim
