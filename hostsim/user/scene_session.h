// A host with the module loaded and its master handler active, ready to
// load scene files into and save them from: what `hostsim scene` and the
// scene-file tests use.
#ifndef HOSTSIM_SCENE_SESSION_H
#define HOSTSIM_SCENE_SESSION_H

#include <memory>
#include <string>

#include "hostsim/files/scene_file.h"
#include "hostsim/core/host.h"
#include "hostsim/core/module_loader.h"

namespace hostsim {

class SceneSession {
public:
    SceneSession() = default;
    // Shuts the host down ("Quit", then every instance destroyed) before
    // the module file is closed.
    ~SceneSession();
    SceneSession(const SceneSession &) = delete;
    SceneSession &operator=(const SceneSession &) = delete;

    // Opens the module file and activates its "MasterHandler". False with
    // a one-line error naming the call that failed.
    bool open(const std::string &modulePath, std::string *error);

    // Loads a document or a file (either encoding) into the empty scene.
    bool load(const SceneDocument &doc, std::string *error);
    bool loadFile(const std::string &path, std::string *error);
    // The scene and every instance as a document, or a file.
    bool save(SceneDocument *doc, std::string *error);
    bool saveFile(const std::string &path, SceneEncoding encoding, std::string *error);

    Host &host() { return host_; }
    // The handler's server name, e.g. "plinq_Sliders".
    const std::string &server() const { return server_; }

private:
    Host host_;
    std::unique_ptr<LoadedModule> module_;
    HandlerTables handler_;
    std::string server_;
};

// The module file of this build that sits beside the running program
// (plinq_Vorelith_64.so or plinq_Vorelith_32.so), or "" when unknown.
std::string moduleBesideProgram();

}  // namespace hostsim

#endif
