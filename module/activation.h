// The module's three server activations and its startup and shutdown.
#ifndef PLINQ_MODULE_ACTIVATION_H
#define PLINQ_MODULE_ACTIVATION_H

#include "host/module_descriptor.h"

namespace plinq {

constexpr const char *SERVER_NAME = "plinq_Sliders";
constexpr unsigned int HANDLER_FLAGS = 2;  // asks the host for notification 278 too

int32_t activateHandler(int32_t version, HostGlobalFunc *global, void *local, void *serverData);
int32_t activateInterface(int32_t version, HostGlobalFunc *global, void *local, void *serverData);
int32_t activateGizmo(int32_t version, HostGlobalFunc *global, void *local, void *serverData);

void *moduleStartup();
void moduleShutdown(void *moduleValue);

// The server table, ended by a null class.
extern const ServerRecord serverTable[4];

}  // namespace plinq

#endif
