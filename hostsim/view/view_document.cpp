/*
 * Holds an open scene and records what is done to it as pairs of snapshots. An edit takes a
 * snapshot, makes its change and calls commit, which takes a second one and stores both as a step
 * if the scene differs. Undo and redo put one side of a step back through restore and move the
 * step to the other list. Banks are matched by id through banks_, because an instance made again
 * has a new pointer. The unsaved state comes from comparing with saved_, which open and save set
 * once they have succeeded.
 */
#include "hostsim/view/view_document.h"

#include <stdint.h>

#include <algorithm>
#include <cmath>

#include "host/master_interface.h"
#include "host/module_descriptor.h"
#include "hostsim/module_adapter/bank_record.h"
#include "hostsim/rig/rig_import.h"
#include "hostsim/services/viewports.h"
#include "hostsim/view/view_log.h"
#include "hostsim/world/instances.h"

namespace hostsim {

namespace {

// The size test comes first because the subtraction would wrap round for a string shorter than the
// tail.
bool endsWith(const std::string &s, const std::string &tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// A record's scene content as one string, every value kept apart by its
// kind, bits and length, so two records give the same string only when
// they are alike.
std::string contentKey(const InstanceRecord &record) {
    const InstanceRecord content = sceneContentOf(record);
    std::string key = content.server + '\0';
    // Appends four bytes, lowest first: 0x0102 becomes 02 01 00 00. The fixed width keeps
    // neighbouring numbers from running together.
    auto put = [&key](uint32_t n) {
        for (int shift = 0; shift < 32; shift += 8) key += static_cast<char>((n >> shift) & 0xFF);
    };
    for (const RecordValue &v : content.values) {
        key += static_cast<char>(v.kind);
        put(v.bits);
        // The length goes before the text, so bytes inside a text cannot pass for the start of the
        // next value.
        put(static_cast<uint32_t>(v.text.size()));
        key += v.text;
    }
    for (uint32_t g : content.groups) put(g);
    return key;
}

// The snapshot's banks as a save writes them, in an order of their own:
// which instance comes first says nothing of the scene, and an undone
// removal makes the bank again after the others.
std::vector<std::string> bankContents(const DocumentSnapshot &s) {
    // Ids are left out and equal banks are kept as often as they occur, so two alike banks do not
    // equal one.
    std::vector<std::string> keys;
    for (const auto &bank : s.banks) keys.push_back(contentKey(bank.second));
    std::sort(keys.begin(), keys.end());
    return keys;
}

}  // namespace

// Stricter than sameScene: banks must agree in id, order and whole record, press bits included.
// With equal key counts, finding each envelope of one side in the other proves that both hold the
// same envelopes.
bool DocumentSnapshot::operator==(const DocumentSnapshot &o) const {
    if (keys.size() != o.keys.size() || banks != o.banks) return false;
    for (const auto &entry : keys) {
        auto other = o.keys.find(entry.first);
        if (other == o.keys.end() || !sameKeys(entry.second, other->second)) return false;
    }
    return true;
}

// Compares exactly, without the time tolerance that restore uses to match keys.
bool sameKeys(const std::vector<KeyValue> &a, const std::vector<KeyValue> &b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].time != b[i].time || a[i].value != b[i].value) return false;
    return true;
}

// Reads the record into a description, clears the press bits there and writes a new record from
// it. Records of another server, or ones that cannot be read, come back unchanged and so are
// compared whole.
InstanceRecord sceneContentOf(const InstanceRecord &record) {
    BankRecordDesc desc;
    if (record.server != BANK_SERVER || !readBankRecord(record, &desc)) return record;
    desc.bankFlags &= ~RECORD_BANK_PRESS_BITS;
    for (BankRecordSlider &s : desc.sliders) s.flags &= ~RECORD_SLIDER_PRESS_BITS;
    InstanceRecord content = bankRecord(desc);
    content.server = record.server;
    return content;
}

bool sameScene(const DocumentSnapshot &a, const DocumentSnapshot &b) {
    if (a.keys.size() != b.keys.size() || a.banks.size() != b.banks.size()) return false;
    for (const auto &entry : a.keys) {
        auto other = b.keys.find(entry.first);
        if (other == b.keys.end() || !sameKeys(entry.second, other->second)) return false;
    }
    return bankContents(a) == bankContents(b);
}

// The host pointer and the user are both taken from the session, so session_ has to be declared
// before them in the class.
ViewDocument::ViewDocument(Checking checking)
    : session_(new ModuleSession(checking)),
      host_(&session_->host()),
      user_(new ViewportUser(*session_)) {}

// The user was built on the session and has to go while that is still open.
ViewDocument::~ViewDocument() {
    user_.reset();
    session_->close();
}

// The path, the rig and the saved state are set only after the scene and every merged file have
// loaded.
bool ViewDocument::open(const std::string &module, const std::string &scene, int width, int height,
                        std::string *error, const std::vector<std::string> &merge) {
    if (!user_->open(module, scene, width, height, error, &encoding_)) return false;
    for (const std::string &file : merge) {
        if (!session_->mergeSceneFile(file, error)) return false;
        if (!user_->activateGizmos(error)) return false;
    }
    if (!merge.empty()) user_->frameView(0);
    server_ = session_->server();
    // A rig or the demo leaves path_ as it was, so in a new document it stays empty and a save
    // without a name has no target.
    if (isRigFile(scene))
        rig_ = scene;
    else if (scene != "demo")
        path_ = scene;
    // Taken after the merges, so what they brought in does not count as an unsaved change.
    saved_ = snapshot();
    modified_ = false;
    return true;
}

bool ViewDocument::save(const std::string &path, std::string *error) {
    const std::string target = path.empty() ? path_ : path;
    if (target.empty()) {
        *error = "no file to save to";
        return false;
    }
    // The same file keeps its encoding whatever its name; another target goes by its ending, so
    // a.bscene is binary and a.scene is text.
    SceneEncoding encoding = encoding_;
    if (target != path_)
        encoding = endsWith(target, ".bscene") ? SceneEncoding::Binary : SceneEncoding::Text;
    SceneDocument doc;
    // The whole document is collected before the file is written, so a failure here leaves the
    // file on disk untouched.
    if (!session_->saveScene(&doc, error)) return false;
    if (!writeSceneFile(target, doc, encoding, error)) return false;
    path_ = target;
    encoding_ = encoding;
    // The undo history is kept, so undoing a step from before the save can make the scene modified
    // again.
    saved_ = snapshot();
    modified_ = false;
    return true;
}

void *ViewDocument::addBank(std::string *error) {
    DocumentSnapshot before = snapshot();
    void *bank = session_->create(error);
    if (!bank) return nullptr;
    if (!user_->activateGizmos(error)) return nullptr;
    // As after any change of the scene's instances: the new bank hears it.
    host_->scene().notifyItemsChanged();
    // Placed before the commit, whose snapshot then sees the bank where it belongs and gives it
    // its id.
    user_->placeBank(bank, 0);
    commit("add bank", std::move(before), "add bank");
    return bank;
}

bool ViewDocument::removeBank(void *bank) {
    if (!host_->instances().isLive(bank)) return false;
    DocumentSnapshot before = snapshot();
    user_->removeBank(bank);
    for (auto it = banks_.begin(); it != banks_.end(); ++it)
        if (it->second == bank) {
            // The pointer must leave the map, since a later instance could get the same address
            // and be taken for this bank. Erasing invalidates the iterator, so the loop ends here.
            banks_.erase(it);
            break;
        }
    host_->scene().notifyItemsChanged();
    commit("remove bank", std::move(before), "remove bank");
    return true;
}

void *ViewDocument::bankOf(BankId id) const {
    auto it = banks_.find(id);
    return it == banks_.end() ? nullptr : it->second;
}

// Gives an id to a bank it has not met before, which is why snapshot can call it for every live
// instance. Ids start at 1 and only go up, so 0 is free to mean none and a removed bank's id is
// never handed to another.
BankId ViewDocument::idOf(void *bank) {
    if (!bank) return 0;
    for (const auto &entry : banks_)
        if (entry.second == bank) return entry.first;
    const BankId id = nextId_++;
    banks_[id] = bank;
    return id;
}

std::string ViewDocument::editBank(void *bank, std::string *error) {
    if (!bank || !session_->module()) {
        *error = "no bank to edit";
        return "";
    }
    const InterfaceRecord *face = session_->interface(bank, error);
    if (!face) return "";
    const DocumentSnapshot before = snapshot();
    const char *answer = face->options(bank);
    // No name is passed, so the step is called "panel: " and what changed. A panel that changed
    // nothing leaves no step.
    commit("panel", before);
    return answer ? answer : "";
}

DocumentSnapshot ViewDocument::snapshot() {
    DocumentSnapshot s;
    Scene &scene = host_->scene();
    // Channels without an envelope are passed over, and channels that share one give a single
    // entry.
    for (HostChannel c : scene.channelsBelow(scene.rootGroup()))
        if (HostEnvelope env = scene.channelEnvelope(c)) s.keys[env] = scene.keys(env);
    for (void *bank : host_->instances().live()) {
        InstanceRecord record;
        std::string ignored;  // a bank that cannot save is kept as it wrote
        session_->save(bank, &record, &ignored);
        // sceneContentOf clears press bits only under the known server name, so the record must
        // carry it before any comparison.
        record.server = server_;
        s.banks.emplace_back(idOf(bank), std::move(record));
    }
    return s;
}

// Puts back keys, then banks, then sets the time so that the banks read the restored keys.
// Envelopes the snapshot does not name are left alone. Makes no undo step itself.
void ViewDocument::restore(const DocumentSnapshot &s) {
    Scene &scene = host_->scene();
    for (const auto &entry : s.keys) {
        HostEnvelope env = entry.first;
        if (!scene.isLive(env)) continue;
        // Keys the snapshot does not hold go; the others take its values.
        std::vector<HostEnvKey> extra;
        for (HostEnvKey k = scene.nextKey(env, nullptr); k; k = scene.nextKey(env, k)) {
            KeyValue kv{};
            scene.keyOf(env, k, &kv);
            // Matched by time alone: if the snapshot has keys at 0 and 10 and the envelope has 0,
            // 5 and 10, only the one at 5 goes.
            bool kept = false;
            for (const KeyValue &want : entry.second)
                kept = kept || std::fabs(want.time - kv.time) <= Scene::KEY_TIME_TOLERANCE;
            if (!kept) extra.push_back(k);
        }
        // Removed after the walk, because nextKey needs the current key to find the following one.
        for (HostEnvKey k : extra) scene.removeKey(env, k);
        for (const KeyValue &want : entry.second) scene.setKey(env, want.time, want.value);
    }
    // Banks the snapshot does not hold go (an undone add); those it holds
    // that are gone come back from their records (an undone removal).
    std::vector<BankId> gone;
    for (const auto &entry : banks_) {
        bool kept = false;
        for (const auto &bank : s.banks) kept = kept || bank.first == entry.first;
        if (!kept) gone.push_back(entry.first);
    }
    bool instancesChanged = !gone.empty();
    for (BankId id : gone) {
        // The user's removeBank, not this class's, which would commit a new step in the middle of
        // an undo. The ids were gathered first because erasing inside a loop over banks_ would
        // break it.
        user_->removeBank(banks_[id]);
        banks_.erase(id);
    }
    for (const auto &bank : s.banks) {
        void *inst = bankOf(bank.first);
        if (!inst) {
            std::string error;
            inst = user_->addBank(bank.second, &error);
            if (!inst) {
                // One bank that cannot be made is reported and the others are still restored.
                host_->misuse("undo could not make a bank again: " + error);
                continue;
            }
            // The new instance takes the old id, so the other steps in the history still find the
            // bank.
            banks_[bank.first] = inst;
            instancesChanged = true;
            continue;
        }
        std::string ignored;  // the bank keeps what it read
        session_->load(inst, bank.second, &ignored);
    }
    if (instancesChanged) scene.notifyItemsChanged();
    // The banks read their values again at the time they are at.
    scene.setTime(scene.time());
}

void ViewDocument::noteState(const DocumentSnapshot &now) {
    modified_ = !sameScene(now, saved_);
}

bool ViewDocument::commit(const std::string &action, DocumentSnapshot before,
                          const std::string &name) {
    DocumentSnapshot after = snapshot();
    // The press bookkeeping may have changed all the same: nothing to undo.
    if (sameScene(after, before)) return false;
    // This and changeText need both snapshots, so they run before the two are moved into the step.
    noteState(after);
    std::string what = name;
    if (what.empty()) what = action + ": " + changeText(scene(), before, after);
    // The undone steps lead on from a scene that this change has replaced.
    redo_.clear();
    undo_.push_back({what, std::move(before), std::move(after)});
    return true;
}

bool ViewDocument::undo() {
    if (undo_.empty()) return false;
    UndoStep step = std::move(undo_.back());
    undo_.pop_back();
    restore(step.before);
    // Compares what the banks hold now, not the stored snapshot, as a bank may not have taken its
    // record back exactly. Undoing to the saved scene clears the modified mark.
    noteState(snapshot());
    redo_.push_back(std::move(step));
    return true;
}

bool ViewDocument::redo() {
    if (redo_.empty()) return false;
    UndoStep step = std::move(redo_.back());
    redo_.pop_back();
    restore(step.after);
    noteState(snapshot());
    undo_.push_back(std::move(step));
    return true;
}

}  // namespace hostsim
