// State round trips: random full banks (64 sliders, 24-name paths, names
// of 255 bytes, every flag bit) loaded, saved, loaded into a fresh bank and
// saved again: the values must come back as given, value for value (but a
// stored owner the scene does not hold, which load drops). Then
// the scene with its banks is written in both encodings, loaded by a fresh
// host and written again: the bytes must be the same. Scene files made by
// the other build (--scenes) must load to the same scene, each bank bound
// as the path rules say its record binds.
#include <dirent.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "hostsim/files/scene_file.h"
#include "hostsim/validate/binding_model.h"
#include "hostsim/validate/module_host.h"
#include "hostsim/validate/random_world.h"
#include "hostsim/world/scene.h"

namespace hostsim {
namespace validate {

namespace {

bool readBytes(const std::string &path, std::string *bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream out;
    out << in.rdbuf();
    *bytes = out.str();
    return true;
}

// Byte offset of the first difference, for the report.
size_t firstByteDifference(const std::string &a, const std::string &b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return i;
    return n;
}

class RoundTripCheck {
public:
    explicit RoundTripCheck(CheckContext &ctx) : ctx_(ctx) {}

    void run() {
        SceneDocument doc;
        if (!banks(&doc)) return;
        for (SceneEncoding encoding : {SceneEncoding::Text, SceneEncoding::Binary})
            if (!encoded(doc, encoding)) return;
        for (int odd = 0; odd < ODD_SCENES; ++odd)
            if (!oddScene(odd)) return;
        if (!ctx_.options().scenesDir.empty()) otherBuild(ctx_.options().scenesDir);
    }

private:
    // Rounds of load, save, load into a fresh bank, save; the scene with the
    // last round's banks is captured into `doc` for the encodings.
    bool banks(SceneDocument *doc) {
        ModuleHost mh(ctx_);
        ctx_.phase("opening the module");
        if (!mh.open()) return false;
        mh.setWellFormedRecords(true);
        SceneShape shape;
        shape.longNames = true;
        const std::vector<HostChannel> channels = buildRandomScene(ctx_, mh.scene(), shape);
        const long rounds = ctx_.scaled(10);
        for (long r = 0; r < rounds; ++r) {
            ctx_.phase("round trip " + std::to_string(r));
            BankShape full;
            full.sliders = 64;
            full.fullTexts = true;
            full.unboundPercent = static_cast<int>(r % 3) * 10;
            const BankRecordDesc desc = randomBank(ctx_, mh.scene(), channels, full);
            // Every fourth round a version-1 record of the bank, made here:
            // it stores no items, and until a time change or notification
            // the bank holds none (the host may yet remap ids), so it saves
            // them as 0. In the others, a stored owner the scene does not
            // hold is kept until then and saved as stored. Both are what the
            // model of its bindings says; every other value comes back as
            // given.
            const bool versionOne = r % 4 == 3;
            InstanceRecord given = versionOne ? versionOneRecordOf(desc) : recordOf(desc);
            given.server = mh.server();
            BankRecordDesc read;
            readBankRecord(given, &read);
            BindingModel model(mh.scene());
            model.load(read);
            const std::vector<RecordValue> expected = model.saved();
            kept_.push_back(given);
            void *first = mh.createLoaded(given);
            if (!first) return false;
            const InstanceRecord once = mh.save(first);
            std::string d = firstNonFiniteFloat(once.values);
            if (!d.empty())
                return ctx_.fail("a loaded bank saves a float that is not a number: " + d);
            d = firstDifference(expected, once.values);
            if (!d.empty())
                return ctx_.fail(
                    std::string(versionOne ? "a loaded version-1 record" : "a loaded bank") +
                    " saves other values than it was given: " + d);
            void *second = mh.createLoaded(once);
            if (!second) return false;
            const InstanceRecord twice = mh.save(second);
            d = firstDifference(once.values, twice.values);
            if (!d.empty())
                return ctx_.fail("saved, loaded into a fresh bank and saved again: " + d);
            ctx_.add(COUNT_ROUND_TRIPS);
            if (!mh.noMisuse("in a round trip")) return false;
            if (r + 1 < rounds) {
                mh.destroy(first);
                mh.destroy(second);
                if (!mh.noLeak("after a round trip's banks were destroyed")) return false;
            }
        }
        // A host saves a scene it has finished loading: the notification
        // that ends a load has been sent, as the reload below sends it.
        ctx_.phase("notifying the banks that the scene is loaded");
        mh.scene().notifyItemsChanged();
        if (!mh.noMisuse("at the notification after the round trips")) return false;
        ctx_.phase("capturing the scene with its banks");
        std::string error;
        if (!mh.session().saveScene(doc, &error))
            return ctx_.fail("the scene cannot be captured: " + error);
        return mh.finish();
    }

    bool encoded(const SceneDocument &doc, SceneEncoding encoding) {
        const char *name = encoding == SceneEncoding::Text ? "text" : "binary";
        ctx_.phase(std::string("the scene file in the ") + name + " encoding");
        const std::string bytes = writeScene(doc, encoding);
        return sameBytesAfterReload(bytes,
                                    std::string("a scene file in the ") + name + " encoding");
    }

    // Loads `bytes` as a scene file into a fresh host and saves it again in
    // the same encoding: the bytes must be the same.
    bool sameBytesAfterReload(const std::string &bytes, const std::string &what) {
        SceneDocument read;
        std::string error;
        if (!parseScene(bytes, &read, &error)) return ctx_.fail(what + " cannot be read: " + error);
        ModuleHost mh(ctx_);
        if (!mh.open()) return false;
        if (!mh.loadScene(read, what)) return false;
        SceneDocument again;
        if (!mh.session().saveScene(&again, &error))
            return ctx_.fail(what + ", loaded, cannot be captured: " + error);
        const std::string rewritten = writeScene(again, detectSceneEncoding(bytes));
        if (rewritten != bytes)
            return ctx_.fail(what + ", loaded and saved again, differs from byte " +
                             std::to_string(firstByteDifference(bytes, rewritten)) + " on (" +
                             std::to_string(bytes.size()) + " and " +
                             std::to_string(rewritten.size()) + " bytes)");
        ctx_.add(COUNT_ROUND_TRIPS);
        return mh.finish();
    }

    void otherBuild(const std::string &dir) {
        ctx_.phase("listing the other build's scene files in " + dir);
        DIR *d = opendir(dir.c_str());
        if (!d) {
            ctx_.fail("--scenes: cannot read " + dir);
            return;
        }
        std::vector<std::string> files;
        while (dirent *e = readdir(d)) {
            const std::string n = e->d_name;
            auto endsWith = [&](const char *suffix) {
                const std::string s = suffix;
                return n.size() > s.size() && n.compare(n.size() - s.size(), s.size(), s) == 0;
            };
            if (endsWith(".scene") || endsWith(".bscene")) files.push_back(n);
        }
        closedir(d);
        std::sort(files.begin(), files.end());
        if (files.empty()) {
            ctx_.fail("--scenes: " + dir + " holds no .scene or .bscene file");
            return;
        }
        for (const std::string &f : files) {
            const std::string path = dir + "/" + f;
            ctx_.phase("the other build's scene file " + path);
            if (!loadsTheSame(path)) return;
        }
    }

    // A scene file the other build wrote loads here to the same scene, and
    // each of its banks to what the path rules make of its record: what
    // the bank then saves is what the model of its bindings says.
    bool loadsTheSame(const std::string &path) {
        std::string bytes, error;
        SceneDocument file;
        if (!readBytes(path, &bytes)) return ctx_.fail("cannot read " + path);
        if (!parseScene(bytes, &file, &error)) return ctx_.fail(path + " cannot be read: " + error);
        ModuleHost mh(ctx_);
        if (!mh.open()) return false;
        if (!mh.loadScene(file, path)) return false;
        SceneDocument loaded;
        if (!mh.session().saveScene(&loaded, &error))
            return ctx_.fail(path + ", loaded, cannot be captured: " + error);
        if (loaded.instances.size() != file.instances.size())
            return ctx_.fail(path + " holds " + std::to_string(file.instances.size()) +
                             " banks; loaded, the host has " +
                             std::to_string(loaded.instances.size()));
        for (size_t i = 0; i < file.instances.size(); ++i) {
            BankRecordDesc desc;
            if (!readBankRecord(file.instances[i], &desc))
                return ctx_.fail(path + ": bank " + std::to_string(i) +
                                 " is no well-formed record");
            // Loading ends with event 278, which runs the rebind pass.
            BindingModel model(mh.scene());
            model.load(desc);
            model.rebind();
            const std::string d = firstDifference(model.saved(), loaded.instances[i].values);
            if (!d.empty())
                return ctx_.fail(path + ": bank " + std::to_string(i) +
                                 " does not load as its record says: " + d);
        }
        SceneDocument scene = loaded;
        scene.instances = file.instances;
        if (scene != file) return ctx_.fail(path + " loads to another scene");
        ctx_.add(COUNT_ROUND_TRIPS);
        return mh.finish();
    }

    // Scenes the random world never makes, where a bank finds nothing (or
    // nothing by name) and every table the module builds over the scene
    // is empty or odd.
    static constexpr int ODD_SCENES = 3;
    static const char *oddSceneName(int odd) {
        static const char *const names[] = {"a scene with no items", "a scene with no named groups",
                                            "a scene of only lights and cameras"};
        return names[odd];
    }
    static void buildOddScene(Scene &scene, int odd) {
        scene.holdItemEvents();
        if (odd == 1) {
            HostChanGroup unnamed = scene.addGroup(nullptr, "");
            scene.addChannel(unnamed, "Position.X");
            scene.addChannel(scene.addGroup(unnamed, ""), "Smile");
            scene.addChannel(scene.addGroup(nullptr, ""), "");
        } else if (odd == 2) {
            scene.addStandardChannels(scene.addLight("Lamp"));
            scene.addStandardChannels(scene.addCamera("Cam"));
            scene.addStandardChannels(scene.addLight("Face"));
        }
        scene.releaseItemEvents();
    }

    // Every record the rounds loaded, loaded again into an odd scene: each
    // bank saves what the model of its bindings says there, and nothing is
    // left behind when the host shuts down.
    bool oddScene(int odd) {
        const std::string where = oddSceneName(odd);
        ctx_.phase("loading the round trips' records into " + where);
        ModuleHost mh(ctx_);
        if (!mh.open()) return false;
        mh.setWellFormedRecords(true);
        // The records name items of the scene they were saved in; here
        // those items are missing. A stored owner is looked for among the
        // scene's items, never asked about: a question about a missing
        // item is misuse like any other.
        buildOddScene(mh.scene(), odd);
        for (size_t k = 0; k < kept_.size(); ++k) {
            BankRecordDesc desc;
            readBankRecord(kept_[k], &desc);
            BindingModel model(mh.scene());
            model.load(desc);
            void *bank = mh.createLoaded(kept_[k]);
            if (!bank) return false;
            mh.scene().setTime(0.25 * static_cast<double>(k));
            model.rebind();
            const InstanceRecord saved = mh.save(bank);
            const std::string d = firstDifference(model.saved(), saved.values);
            if (!d.empty())
                return ctx_.fail("record " + std::to_string(k) + " loaded into " + where +
                                 " saves other values than its model: " + d);
            if (!mh.noMisuse("loading into " + where)) return false;
            ctx_.add(COUNT_ROUND_TRIPS);
            if (k % 2 && !mh.destroy(bank)) return false;
        }
        return mh.finish();
    }

    CheckContext &ctx_;
    std::vector<InstanceRecord> kept_;  // the records the rounds loaded
};

void checkRoundTrips(CheckContext &ctx) {
    RoundTripCheck(ctx).run();
}

}  // namespace

// From level 1: a tenth of a second there, and the smoke run must find a
// round trip that changes values and a stored item read from a version-1
// record (the planted faults of validate_test.cpp).
VALIDATE_CHECK(30, "round-trip", 1,
               "random full banks saved, loaded and saved again byte-identical, in both encodings",
               checkRoundTrips);

}  // namespace validate
}  // namespace hostsim
