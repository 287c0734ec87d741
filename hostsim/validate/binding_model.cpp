#include "hostsim/validate/binding_model.h"

#include <algorithm>

#include "hostsim/validate/expectations.h"
#include "hostsim/world/scene.h"

namespace hostsim {
namespace validate {

const std::string MISSING_NAME(1, '\0');

namespace {

// A stored item as load widens it: the low 32 bits taken as signed.
HostItem widened(uint32_t stored) {
    return reinterpret_cast<HostItem>(static_cast<intptr_t>(static_cast<int32_t>(stored)));
}

std::string cut(const std::string &text, size_t max) {
    return text.size() > max ? text.substr(0, max) : text;
}

bool failsAt(const Failing &failing, long k) {
    return failing && failing(k);
}

}  // namespace

int BindingModel::boundCount() const {
    int n = 0;
    for (const ModelSlider &s : sliders_) n += s.channel != nullptr;
    return n;
}

bool BindingModel::heldByOther(size_t self, HostChannel channel) const {
    if (!expect::ONE_SLIDER_PER_CHANNEL) return false;
    for (size_t i = 0; i < sliders_.size(); ++i)
        if (i != self && sliders_[i].channel == channel) return true;
    return false;
}

void BindingModel::refreshLabel(ModelSlider &slider) const {
    if (!slider.channel || (slider.flags & RECORD_SLIDER_CUSTOM_LABEL)) return;
    slider.label = cut(channelTitle(scene_, slider.channel), expect::MAX_LABEL);
}

long BindingModel::load(const BankRecordDesc &desc, const Failing &failing) {
    head_ = desc;
    head_.name = cut(desc.name, expect::MAX_BANK_NAME);
    sliders_.clear();
    long k = 0;
    const size_t count = desc.sliders.size() < static_cast<size_t>(expect::MAX_SLIDERS)
                             ? desc.sliders.size()
                             : static_cast<size_t>(expect::MAX_SLIDERS);
    for (size_t i = 0; i < count; ++i) {
        const BankRecordSlider &r = desc.sliders[i];
        ModelSlider s;
        // Names past the slots are read and dropped without a copy; a name
        // whose copy fails leaves its slot to the next name.
        // Either way the path is incomplete: it never resolves.
        for (const std::string &name : r.path) {
            if (s.path.size() >= static_cast<size_t>(expect::PATH_SLOTS) || failsAt(failing, ++k)) {
                s.incomplete = true;
                continue;
            }
            s.path.push_back(cut(name, expect::MAX_PATH_NAME));
        }
        // Kept whether or not the scene holds it: the first rebind pass
        // decides.
        s.item = widened(r.item);
        sliders_.push_back(s);
        ModelSlider &m = sliders_.back();
        m.label = cut(r.label, expect::MAX_LABEL);
        m.flags = static_cast<uint32_t>(r.flags);
        m.range[0] = r.rangeMin;
        m.range[1] = r.rangeMax;
        for (int c = 0; c < 3; ++c) m.color[c] = r.color[c];
    }
    head_.sliders.clear();
    k += bindUnbound(Stage::LOAD, failing, k);
    ownersPending_ = true;
    return k;
}

long BindingModel::copyFrom(const BindingModel &source, const Failing &failing) {
    head_ = source.head_;
    sliders_ = source.sliders_;
    ownersPending_ = source.ownersPending_;
    long k = 0;
    for (ModelSlider &s : sliders_)
        for (std::string &name : s.path)
            if (name != MISSING_NAME && failsAt(failing, ++k)) {
                name = MISSING_NAME;
                s.incomplete = true;
                s.firstNameLost = false;
            }
    return k;
}

// Of two sliders that want one channel, the one whose owner the scene holds
// and holds that channel binds it (the owner-name repair counts as the
// owner's); then those that bind by path alone take what is left; lower
// indexes first within each. A stored owner the scene does not hold waits
// at load, is dropped at the first pass after it, and is kept by later
// passes until its slider binds by path. The first pass also lets go of
// what load bound to an item other than the slider's (remapped) owner.
// Allocation numbers continue from `before`.
long BindingModel::bindUnbound(Stage stage, const Failing &failing, long before) {
    long k = 0;
    if (stage == Stage::FIRST)
        for (ModelSlider &s : sliders_) {
            if (!s.channel) continue;
            const HostItem owner = channelOwner(scene_, s.channel);
            if (!s.item)
                s.item = owner;  // bound by path at load: its owner comes now
            else if (owner != s.item)
                s.channel = nullptr;
        }
    struct Candidate {
        size_t slider;
        HostChannel channel;
        bool waits;
    };
    std::vector<Candidate> byPath;
    for (size_t i = 0; i < sliders_.size(); ++i) {
        ModelSlider &s = sliders_[i];
        if (s.channel || (s.incomplete && !s.firstNameLost)) continue;
        bool ownerHere = itemInScene(scene_, s.item);
        HostChannel channel =
            s.incomplete ? nullptr : resolveForOwner(scene_, s.path, s.item, &ownerHere);
        if (!ownerHere) {
            // At load a slider whose owner is not there yet waits, and
            // keeps its path's channel from the by-path sliders after it.
            const bool waits = s.item && stage == Stage::LOAD;
            if (s.item && stage == Stage::FIRST) s.item = nullptr;
            if (channel) byPath.push_back({i, channel, waits});
            continue;
        }
        if (channel) {
            if (!heldByOther(i, channel)) s.channel = channel;
            continue;
        }
        if (s.path.empty() || s.path[0] == MISSING_NAME) continue;
        const char *name = ownerName(scene_, s.item);
        if (!name || !*name || s.path[0] == name) continue;
        if (failsAt(failing, before + ++k)) continue;
        s.path[0] = name;
        s.incomplete = s.firstNameLost = false;
        channel = resolvePathHeldBy(scene_, s.path, s.item);
        if (!channel || heldByOther(i, channel)) continue;
        s.channel = channel;
        refreshLabel(s);
    }
    std::vector<HostChannel> reserved;
    for (const Candidate &c : byPath) {
        if (heldByOther(c.slider, c.channel)) continue;
        if (expect::ONE_SLIDER_PER_CHANNEL &&
            std::find(reserved.begin(), reserved.end(), c.channel) != reserved.end())
            continue;
        if (c.waits) {
            reserved.push_back(c.channel);
            continue;
        }
        sliders_[c.slider].channel = c.channel;
        if (stage != Stage::LOAD) sliders_[c.slider].item = channelOwner(scene_, c.channel);
    }
    return k;
}

long BindingModel::rebind(const Failing &failing) {
    const long k = bindUnbound(ownersPending_ ? Stage::FIRST : Stage::LATER, failing, 0);
    ownersPending_ = false;
    return k;
}

void BindingModel::channelDestroyed(HostChannel channel) {
    for (ModelSlider &s : sliders_)
        if (s.channel == channel) s.channel = nullptr;
}

void BindingModel::channelRenamed(HostChannel channel) {
    for (ModelSlider &s : sliders_) {
        if (s.channel != channel) continue;
        // Rebuilt from the live channel: a level too deep for the slots or a
        // name the host does not give leaves it incomplete.
        s.path = channelPath(scene_, channel);
        s.incomplete = s.path.size() > static_cast<size_t>(expect::PATH_SLOTS);
        if (s.incomplete) s.path.resize(static_cast<size_t>(expect::PATH_SLOTS));
        size_t empty = 0;
        for (const std::string &name : s.path)
            if (name.empty()) ++empty;
        // Only an empty first name, every other name in its slot: the
        // owner's name can take its place.
        s.firstNameLost = !s.incomplete && empty == 1 && s.path.size() >= 2 && s.path[0].empty();
        if (empty) s.incomplete = true;
        refreshLabel(s);
    }
}

void BindingModel::quit() {
    for (ModelSlider &s : sliders_) s.channel = nullptr;
}

void BindingModel::changeID(const std::vector<HostItem> &pairs) {
    for (size_t p = 0; p + 1 < pairs.size() && pairs[p]; p += 2)
        for (ModelSlider &s : sliders_) {
            if (s.item != pairs[p]) continue;
            s.item = pairs[p + 1];
            refreshLabel(s);
        }
}

std::vector<RecordValue> BindingModel::saved() const {
    BankRecordDesc desc = head_;
    desc.sliders.clear();
    for (const ModelSlider &s : sliders_) {
        BankRecordSlider r;
        if (s.channel) {
            // The live channel's names, or none when the host does not give
            // one of them or the chain is deeper than a path holds: a
            // shorter path could name another channel.
            const Names live = channelPath(scene_, s.channel);
            if (live.size() <= static_cast<size_t>(expect::PATH_SLOTS))
                r.path = expect::savedNamesOfUnbound(live, false);
        } else {
            r.path = expect::savedNamesOfUnbound(s.path, s.incomplete);
        }
        r.item = storedItem(s.item);
        r.rangeMin = s.range[0];
        r.rangeMax = s.range[1];
        for (int c = 0; c < 3; ++c) r.color[c] = s.color[c];
        r.flags = static_cast<int32_t>(s.flags);
        r.label = s.label;
        desc.sliders.push_back(r);
    }
    return bankRecord(desc).values;
}

}  // namespace validate
}  // namespace hostsim
