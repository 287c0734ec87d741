// The substitute host: the registry of global services, the misuse log and
// the services themselves, owned by one Host object.
//
// Only the Host's shape lives here, with its parts declared ahead: the
// world and the services are layers above this one, so the Host is made
// and wired in services/host_wiring.cpp.
//
// The module reaches services through a plain C lookup function with no
// context argument, so one Host is "current" at a time; every service entry
// point finds its state through Host::current().
#ifndef HOSTSIM_CORE_HOST_H
#define HOSTSIM_CORE_HOST_H

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/host_types.h"

namespace hostsim {

class Messages;
class Viewports;
class Scene;
class Instances;
class PanelService;

// Global services by name, with names that can be withheld to play a host
// without them.
class ServiceRegistry {
public:
    void add(const std::string &name, void *service);
    void withhold(const std::string &name) { withheld_.insert(name); }
    bool isWithheld(const std::string &name) const { return withheld_.count(name) != 0; }
    // What the module gets for `name`: null when withheld or unknown.
    void *find(const std::string &name) const;
    bool knows(const std::string &name) const { return services_.count(name) != 0; }
    // Every name asked for through the lookup function, in order.
    const std::vector<std::string> &asked() const { return asked_; }
    void noteAsked(const std::string &name) { asked_.push_back(name); }
    void clearAsked() { asked_.clear(); }

private:
    std::map<std::string, void *> services_;
    std::set<std::string> withheld_;
    std::vector<std::string> asked_;
};

class Host {
public:
    Host();
    ~Host();
    Host(const Host &) = delete;
    Host &operator=(const Host &) = delete;

    // The host the lookup function and every service entry point use.
    static Host *current();

    // The lookup function handed to the module's activations.
    static void *globalLookup(const char *serviceName, int useMode);
    HostGlobalFunc *globalFunc() const { return &Host::globalLookup; }

    ServiceRegistry &services() { return services_; }
    Messages &messages() { return *messages_; }
    Viewports &viewports() { return *viewports_; }
    // The living scene (items, channels, envelopes, clock, command line)
    // and the master handler instances it delivers its happenings to.
    Scene &scene() { return *scene_; }
    Instances &instances() { return *instances_; }
    // "LWPanelServices 2": the panels the module builds and the user at them.
    PanelService &panels() { return *panels_; }

    // Shuts the host down as a real one does: executes "Quit" (event 1 to
    // every instance), then destroys every live instance.
    void shutdown();

    // Misbehaviour of the module, recorded instead of crashed on: each entry
    // names the call and what was wrong.
    void misuse(const std::string &what) { misuse_.push_back(what); }
    const std::vector<std::string> &misuseLog() const { return misuse_; }
    // The same on the current host, for the C entry points that reach
    // their host only through current(); nothing when there is none.
    static void misuseOnCurrent(const std::string &what);

private:
    // Makes this the current host, remembering the one before; stepDown
    // gives the place back. Paired by the constructor and destructor.
    void becomeCurrent();
    void stepDown();

    ServiceRegistry services_;
    std::unique_ptr<Messages> messages_;
    std::unique_ptr<Viewports> viewports_;
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<Instances> instances_;
    std::unique_ptr<PanelService> panels_;
    std::vector<std::string> misuse_;
    Host *previous_ = nullptr;
};

}  // namespace hostsim

#endif
