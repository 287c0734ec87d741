// What the host's scene answered, kept for one call from the host: the
// rebind pass of one event, or one bank's load. Resolving 64 paths one by
// one walks the same group levels 64 times, and each owner search walks the
// items again; within one call the scene cannot change, so each level and
// the item list are walked at most once, and only as far as a question
// needs.
//
// The answers are exactly those of resolveChannelPath and findChannelOwner:
// the walks run in the host's order and keep the first child of each name
// and the first owner of each group, and names that are missing match
// nothing. Nothing outlives the memo: a later call may see another scene.
//
// The tables are allocated through the allocation seam on first use, so a
// memo that is never asked anything costs nothing. When memory cannot be
// had the memo lets go of its tables and answers every later question with
// the plain per-path operations, which give the same answers.
#ifndef PLINQ_BINDING_SCENE_MEMO_H
#define PLINQ_BINDING_SCENE_MEMO_H

#include <stdint.h>

#include "binding/item_walk.h"
#include "host/host_types.h"

namespace plinq {

// An append-only array of entries with an open-addressing hash index over
// some of them. Entries carry their own `hash`; equal keys are never
// indexed twice.
template <typename Entry>
struct MemoTable {
    Entry *entries = nullptr;
    uint32_t count = 0;
    uint32_t capacity = 0;
    uint32_t *slots = nullptr;  // entry index + 1; 0 is an empty slot
    uint32_t slotCount = 0;     // a power of two, at least twice `indexed`
    uint32_t indexed = 0;       // entries in the index

    // The index of the indexed entry with `hash` for which `same` holds, or -1.
    template <typename Same>
    int32_t find(uint32_t hash, Same same) const {
        if (!slots) return -1;
        for (uint32_t i = hash & (slotCount - 1); slots[i]; i = (i + 1) & (slotCount - 1)) {
            const Entry &entry = entries[slots[i] - 1];
            if (entry.hash == hash && same(entry)) return static_cast<int32_t>(slots[i] - 1);
        }
        return -1;
    }
    // Appends `entry` (unindexed); false when the memory cannot be had.
    bool append(const Entry &entry);
    // Puts entry `at` into the index under its hash; false likewise.
    bool index(uint32_t at);
    // append, then index.
    bool add(const Entry &entry) { return append(entry) && index(count - 1); }
    void release();
};

class SceneMemo {
public:
    SceneMemo() = default;
    // A memo that was never asked anything holds nothing to release: the
    // rebind pass of a bank whose sliders are all bound pays nothing here.
    ~SceneMemo() {
        if (levels_.entries || children_.entries || owners_.entries || walked_.entries) release();
    }
    SceneMemo(const SceneMemo &) = delete;
    SceneMemo &operator=(const SceneMemo &) = delete;

    // resolveChannelPath(names, count), from the levels walked so far.
    HostChannel resolve(char *const *names, int count);
    // findChannelOwner(channel), from the items walked so far.
    HostItem owner(HostChannel channel);
    // itemInScene(item), from the items walked so far.
    bool hasItem(HostItem item);
    // resolveChannelPathHeldBy(names, count, owner); `owner` must be in
    // the scene.
    HostChannel resolveHeld(char *const *names, int count, HostItem owner);
    // The channel a slider binds by its path and stored owner. While the
    // owner is one of the scene's items only a channel it holds will do
    // (of same-named items, the path alone would name the first one's);
    // without an owner, or with one the scene no longer holds, the path's
    // channel. `ownerHere` tells which rule answered.
    HostChannel resolveFor(char *const *names, int count, HostItem owner, bool *ownerHere);

    // True once an allocation failed: every answer since came from the
    // plain operations.
    bool failed() const { return failed_; }

    // One level of the channel tree: the child groups of `parent` (null:
    // the top level), or the channels of the group `parent`. A level asked
    // once is only walked, its named children chained in host order; from
    // its second question on they are indexed by name.
    struct Level {
        const void *parent;
        const void *cursor;  // the child walked last; null: none yet
        uint32_t hash;
        uint32_t first;    // first chained child + 1; 0: none
        uint32_t last;     // last chained child + 1
        uint8_t channels;  // 1: the level lists channels
        uint8_t complete;  // 1: every child has been walked
        uint8_t asked;     // 1: asked before
        uint8_t indexed;   // 1: its children are indexed by name
    };
    // A named child of a level. The name is the host's text, valid while
    // the child lives, so for the whole call. Of children sharing a name
    // only the first is indexed.
    struct Child {
        const void *child;
        const char *name;
        uint32_t level;  // index into the level table
        uint32_t hash;   // set when indexed
        uint32_t next;   // next chained child of the level + 1; 0: none
    };
    // The first item, in the owner search's order, whose group this is.
    struct Owner {
        HostChanGroup group;
        HostItem item;
        uint32_t hash;
    };
    // An item the walk has given.
    struct Walked {
        HostItem item;
        uint32_t hash;
    };

private:
    // The level's first child named `name`, or null; `ok` false when memory
    // ran out (the answer is then unknown).
    const void *child(bool channels, const void *parent, const char *name, bool &ok);
    int32_t level(bool channels, const void *parent);
    // Indexes the children chained so far, the first of each name; false
    // when memory ran out.
    bool indexLevel(uint32_t level);
    int32_t indexedChild(uint32_t level, const char *name, uint32_t hash) const;
    // findItemByGroup(group) from the owner table.
    HostItem itemByGroup(HostChanGroup group, bool &ok);
    // Takes the walk's next item into the item and owner tables; null once
    // every item is in, or when memory ran out (`ok` false).
    HostItem walkItem(bool &ok);
    // resolveBelow(group, names, count) through the level tables; `ok`
    // false when memory ran out.
    const void *walkPath(const void *group, char *const *names, int count, bool &ok);
    void fail();
    void release();

    MemoTable<Level> levels_;
    MemoTable<Child> children_;
    MemoTable<Owner> owners_;
    MemoTable<Walked> walked_;
    ItemWalk items_;  // how far the owner table has been filled
    bool itemsDone_ = false;
    bool failed_ = false;
};

}  // namespace plinq

#endif
