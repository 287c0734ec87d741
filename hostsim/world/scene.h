// The substitute host's living scene: items, the channel-group tree,
// channels with keyed envelopes, the clock, the command line and the
// graph editor's envelope list.
//
// Every handle the scene gives out is a number looked up in a table, never a
// pointer to host memory: a handle of something that was destroyed is then
// recognised as stale (recorded as misuse, answered with "none") instead of
// being read after free, and serials are never reused, so a stale handle
// never aliases a newer thing.
//
//   item      its id, 1, 2, 3, ... in host order (0 = none); deleting an item
//             renumbers the items after it (changeID tells the instances)
//   group     0x20000000 | serial
//   channel   0x40000000 | serial
//   envelope  low 32 bits 0xE0000000 | serial; in the 64-bit build the high
//             32 bits are 0x00007F5E, so only code that keeps the low 32
//             bits finds it again through "GE_SetEnvID"
//   key       0x60000000 | serial
//
// Happenings are delivered to the master handler instances (instances.h)
// and to the per-channel callbacks as they happen; hostsim/README.md lists
// which happening sends which event or code.
#ifndef HOSTSIM_SCENE_H
#define HOSTSIM_SCENE_H

#include <stdint.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/channel_info.h"
#include "host/host_types.h"
#include "host/item_info.h"
#include "host/scene_info.h"
#include "host/time_info.h"

namespace hostsim {

class Host;

// One key of an envelope, as the host keeps it.
struct KeyValue {
    double time;   // seconds
    double value;  // channel units
};

// A call of the envelope service's `edit`, recorded as the module made it.
struct EditCall {
    HostChanGroup group;
    HostEnvelope envelope;
    int flags;
    void *data;
};

// A command line the host was asked to execute, and what became of it.
struct CommandRecord {
    std::string line;
    int result;          // what the command function returned: 1 done, 0 refused
    std::string status;  // "ok", "unknown command", "bad arguments", "no such envelope", ...
};

class Scene {
public:
    // Two keys closer in time than this are one key: findKey finds a key
    // this close, setKey replaces the value of a key this close.
    static constexpr double KEY_TIME_TOLERANCE = 1e-6;
    // The subgroup of an object's group that holds its morph channels.
    static constexpr const char *MORPH_GROUP_NAME = "MorphGroup";
    // The name of the one outermost group.
    static constexpr const char *ROOT_GROUP_NAME = "Scene";

    explicit Scene(Host &host);
    ~Scene();
    Scene(const Scene &) = delete;
    Scene &operator=(const Scene &) = delete;

    // ------------------------------------------------------------ building
    // Names may be null (the host then answers a null name). Adding an item
    // makes its channel group (named after it) and sends event 278, unless
    // item events are held.
    HostItem addObject(const char *name);
    HostItem addLight(const char *name);
    HostItem addCamera(const char *name);
    // A bone of `object`; its parent is `parentBone`, or the object when
    // that is null. Its group sits inside the object's group.
    HostItem addBone(HostItem object, const char *name, HostItem parentBone = nullptr);
    // A group under `parent`; a null parent puts it under the outermost group.
    HostChanGroup addGroup(HostChanGroup parent, const char *name);
    // A channel in `group`; a null group gives a channel with no parent
    // group (a fixture for a broken tree). `withEnvelope` false gives a
    // channel without an envelope.
    HostChannel addChannel(HostChanGroup group, const char *name, int type = CHANNEL_TYPE_NUMBER,
                           bool withEnvelope = true);
    // "Position.X/Y/Z" (distance), "Rotation.H/P/B" (angle), "Scale.X/Y/Z"
    // (number) in the item's group, in that order, without keys.
    void addStandardChannels(HostItem item);
    // An object as a person adds one in the host ("AddObject"): the next
    // item id, its group under the outermost group, its standard channels
    // each keyed once at time 0 with its rest value (Scale 1, the others 0),
    // and one event 278 once the channels are there (unless item events are
    // held).
    HostItem addObjectAsUser(const char *name);
    // A percent channel in the object's "MorphGroup" (made when missing).
    HostChannel addMorphChannel(HostItem object, const char *name);
    // The object's "MorphGroup", made when missing.
    HostChanGroup morphGroup(HostItem object);
    // Fixture edits of the item records: no events are sent.
    void setItemParent(HostItem item, HostItem parent);
    void setItemChanGroup(HostItem item, HostChanGroup group);

    // Adding or deleting several items at once: while held, item-list
    // changes send nothing; the release sends one event 278 if any happened.
    void holdItemEvents();
    void releaseItemEvents();

    // ------------------------------------------------------------- queries
    // Host-side reads for the services and for tests. No misuse is
    // recorded here; stale or null handles give "none" (null, ITEM_NONE,
    // 0, empty).
    HostChanGroup rootGroup() const;
    bool isLive(HostItem item) const;
    bool isLive(HostChanGroup group) const;
    bool isLive(HostChannel channel) const;
    bool isLive(HostEnvelope envelope) const;

    int itemCount() const;
    std::vector<HostItem> items() const;  // in host order
    HostItem itemById(uint32_t id) const;
    // First item of `type` (any type for ITEM_NONE) whose name is `name`.
    HostItem findItem(const char *name, int type = ITEM_NONE) const;
    HostItem firstItem(int type, HostItem boneObject) const;
    HostItem nextItem(HostItem item) const;
    int itemType(HostItem item) const;
    const char *itemName(HostItem item) const;
    HostItem itemParent(HostItem item) const;
    HostItem boneObject(HostItem item) const;  // a bone's object, else null
    HostChanGroup itemChanGroup(HostItem item) const;

    HostChanGroup nextGroup(HostChanGroup parent, HostChanGroup prev) const;
    HostChannel nextChannel(HostChanGroup group, HostChannel prev) const;
    std::vector<HostChanGroup> childGroups(HostChanGroup parent) const;  // null: under the root
    std::vector<HostChannel> channels(HostChanGroup group) const;
    // Every live channel below `group` (its own and those of its subgroups).
    std::vector<HostChannel> channelsBelow(HostChanGroup group) const;
    const char *groupName(HostChanGroup group) const;
    HostChanGroup groupParent(HostChanGroup group) const;
    HostChanGroup findGroup(HostChanGroup parent, const char *name) const;
    const char *channelName(HostChannel channel) const;
    HostChanGroup channelParent(HostChannel channel) const;
    int channelType(HostChannel channel) const;
    HostChannel findChannel(HostChanGroup group, const char *name) const;
    // The channel `name` in the item's group.
    HostChannel itemChannel(HostItem item, const char *name) const;
    int channelCount() const;  // live channels

    // ----------------------------------------------------------- envelopes
    // Interpolation: linear between keys, the first key's value before it,
    // the last key's value after it, 0 without keys.
    HostEnvelope channelEnvelope(HostChannel channel) const;
    // The same with one lookup for the services: false when the channel is
    // null or not live; *envelope is null for a channel without one.
    bool channelEnvelopeLive(HostChannel channel, HostEnvelope *envelope) const;
    HostEnvelope envelopeFromLow32(uint32_t low32) const;
    double evaluate(HostEnvelope envelope, double time) const;
    // The same with one lookup for the services: false (and *value
    // untouched) when the envelope is null or not live.
    bool evaluateLive(HostEnvelope envelope, double time, double *value) const;
    std::vector<KeyValue> keys(HostEnvelope envelope) const;  // sorted by time
    // Sets the value at `time`: a key within the tolerance takes the value,
    // else a new key is made. Returns the key, null for a stale envelope.
    HostEnvKey setKey(HostEnvelope envelope, double time, double value);
    HostEnvKey findKey(HostEnvelope envelope, double time) const;
    HostEnvKey nextKey(HostEnvelope envelope, HostEnvKey key) const;  // null key: the first
    bool keyOf(HostEnvelope envelope, HostEnvKey key, KeyValue *out) const;
    // Moves a key in time (the keys stay sorted) or changes its value.
    bool setKeyTime(HostEnvelope envelope, HostEnvKey key, double time);
    bool setKeyValue(HostEnvelope envelope, HostEnvKey key, double value);
    // Deletes a key (the host's own edits, e.g. an undo); false for a key
    // that is not the envelope's.
    bool removeKey(HostEnvelope envelope, HostEnvKey key);
    // Keys made, moved, given a value (the same one too) or removed since
    // the scene was made: a strict host tells by it which call set a key.
    uint64_t keyEdits() const { return keyEdits_; }

    // ------------------------------------------------------- graph editor
    // `edit` opens the graph editor on one envelope: the list becomes that
    // envelope alone. "GE_SetEnvID id 1" adds one (once); flag 0 makes it
    // the only one.
    void editEnvelope(HostChanGroup group, HostEnvelope envelope, int flags, void *data);
    const std::vector<EditCall> &editCalls() const { return editCalls_; }
    const std::vector<HostEnvelope> &graphEditorList() const { return graphEditor_; }

    // -------------------------------------------------------------- clock
    // Both send event 2 to every instance after the clock moved, also when
    // the time is the same as before (a host redraw at the same frame).
    void setTime(double seconds);
    void goToFrame(int frame);
    double time() const { return timeInfo_.time; }
    int frame() const { return timeInfo_.frame; }
    void setFramesPerSecond(double fps);  // sends nothing
    double framesPerSecond() const { return sceneInfo_.framesPerSecond; }
    // The records the services hand out; the host keeps them current.
    TimeInfo *timeInfo() { return &timeInfo_; }
    // The frame range a new scene has (its render range: where a timeline
    // and playback begin and end).
    static constexpr int DEFAULT_FRAME_START = 0;
    static constexpr int DEFAULT_FRAME_END = 60;
    SceneInfo *sceneInfo() { return &sceneInfo_; }

    // ------------------------------------------------------------ happenings
    // Sends code 0 to the channel's callbacks, then the channel and its
    // envelope are gone.
    void destroyChannel(HostChannel channel);
    // Renames in place: handles stay, code 9 goes to the callbacks of every
    // channel at or below the renamed thing.
    void renameChannel(HostChannel channel, const char *name);
    void renameGroup(HostChanGroup group, const char *name);
    // The item and its group (when the group carries the item's old name).
    void renameItem(HostItem item, const char *name);
    // A rename that rebuilds the item's channels: the item keeps its handle
    // and its groups; every channel below its group is destroyed (code 0)
    // and made again with a new handle, the same name, type and keys, under
    // the renamed group.
    void renameItemRebuild(HostItem item, const char *name);
    // Deletes the item (an object with its bones). Its channels are
    // destroyed first (code 0), its groups removed, children re-parented to
    // its parent; the items after it are renumbered and every instance gets
    // changeID with (deleted, none) pairs first, then (old, new) pairs in
    // ascending order, ended by a null old handle; then event 278.
    void deleteItem(HostItem item);
    // Sends event 278 to every instance (e.g. a finished scene load).
    void notifyItemsChanged();

    // Executes one command line; returns 1 when done, 0 when refused. Every
    // command that was done sends event 1 with its text to every instance,
    // then its effect happens. Understood: "GoToFrame N", "GE_SetEnvID id
    // flag", "Quit", "RenameItem ID NAME", "DeleteItem ID", "AddObject
    // NAME", "AddChannel ID NAME TYPE", "LoadItemsFrom FILE" (with an
    // items loader installed; hostsim/README.md). Every line is logged.
    int executeCommand(const char *line);
    const std::vector<CommandRecord> &commandLog() const { return commandLog_; }
    void clearCommandLog() { commandLog_.clear(); }

    // "LoadItemsFrom FILE" merges a scene file's items and banks into this
    // scene. The scene knows nothing of files: whoever reads them (the
    // module session) installs the loader. It is asked with FILE (the rest
    // of the line) before the command is done, and answers "" with *apply
    // set when the file can be merged, else the status the command is
    // refused with. *apply runs after event 1 and answers "" or why the
    // merge failed (then logged as the command's status, result 0). Without
    // a loader the command is refused with "no scene loader".
    using ItemsLoader =
        std::function<std::string(const std::string &file, std::function<std::string()> *apply)>;
    void setItemsLoader(ItemsLoader loader) { itemsLoader_ = std::move(loader); }

    // ------------------------------------------------ per-channel callbacks
    // The Channel Info `setChannelEvent`: installs (fn non-null) or
    // withdraws (fn null) the callback of the pair (channel, data).
    // Returns 1, or 0 for a null or stale channel.
    int setChannelEvent(HostChannel channel, ChannelEventFunc *fn, void *data);
    // Installed callbacks whose data is `data` (withdrawn and orphaned ones
    // not counted).
    int callbackCount(void *data) const;
    int callbackCountOn(HostChannel channel) const;
    // Marks every callback whose data is `data` as belonging to a destroyed
    // instance: it is never delivered again (an attempt is misuse). Returns
    // how many there were; `where`, when given, gets their channels.
    int orphanCallbacks(void *data, std::vector<HostChannel> *where = nullptr);

private:
    struct Impl;
    Host &host_;
    std::unique_ptr<Impl> impl_;
    TimeInfo timeInfo_{0.0, 0};
    SceneInfo sceneInfo_{"untitled", 30.0, DEFAULT_FRAME_START, DEFAULT_FRAME_END};
    std::vector<EditCall> editCalls_;
    std::vector<HostEnvelope> graphEditor_;
    std::vector<CommandRecord> commandLog_;
    ItemsLoader itemsLoader_;
    uint64_t keyEdits_ = 0;
};

}  // namespace hostsim

#endif
