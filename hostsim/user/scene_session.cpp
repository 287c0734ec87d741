/*
 * Joins a host and one module so that scenes can be loaded and saved. open comes first: it
 * registers the handler and sets server_, which load and save pass on to the scene functions.
 */
#include "hostsim/user/scene_session.h"

#include "host/master_handler.h"
#include "host/module_descriptor.h"
#include "hostsim/core/module_file.h"
#include "hostsim/world/instances.h"

namespace hostsim {

SceneSession::~SceneSession() {
    // Members are destroyed in reverse order, so module_ would close before host_ ends; the
    // explicit shutdown has to come first.
    if (module_) host_.shutdown();
}

// error must not be null, as it is dereferenced at once.
bool SceneSession::open(const std::string &modulePath, std::string *error) {
    module_ = LoadedModule::open(modulePath, *error);
    if (!module_) return false;
    const ServerInfo *server = module_->findServer(MASTER_HANDLER_CLASS);
    if (!server) {
        *error = modulePath + ": no " MASTER_HANDLER_CLASS " server";
        return false;
    }
    server_ = server->serverName;
    int result =
        module_->activate(MASTER_HANDLER_CLASS, MASTER_HANDLER_VERSION, &handler_.record, error);
    if (result != AFUNC_OK) {
        // A negative result leaves error as activate left it.
        if (result >= 0)
            *error = MASTER_HANDLER_CLASS " activation: result " + activationResultName(result);
        return false;
    }
    host_.instances().setHandler(handler_.record);
    return true;
}

bool SceneSession::load(const SceneDocument &doc, std::string *error) {
    return loadScene(doc, host_, server_, error);
}

bool SceneSession::loadFile(const std::string &path, std::string *error) {
    SceneDocument doc;
    if (!readSceneFile(path, &doc, error)) return false;
    if (load(doc, error)) return true;
    *error = path + ": " + *error;
    return false;
}

bool SceneSession::save(SceneDocument *doc, std::string *error) {
    return captureScene(host_, server_, doc, error);
}

bool SceneSession::saveFile(const std::string &path, SceneEncoding encoding, std::string *error) {
    SceneDocument doc;
    // Captured before anything is written, so a failed capture does not touch the file.
    if (!save(&doc, error)) return false;
    return writeSceneFile(path, doc, encoding, error);
}

std::string moduleBesideProgram() { return programFolder() + "/" + moduleFileName(); }

}  // namespace hostsim
