// PLACEHOLDER: see placeholder_services.cpp.
#ifndef HOSTSIM_PLACEHOLDER_SERVICES_H
#define HOSTSIM_PLACEHOLDER_SERVICES_H
namespace hostsim {
class ServiceRegistry;
void registerPlaceholderServices(ServiceRegistry &registry);
}  // namespace hostsim
#endif
