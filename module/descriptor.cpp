// The module's one exported symbol. Everything else is hidden.
#include "host/module_descriptor.h"
#include "module/activation.h"

extern "C" {
__attribute__((visibility("default"))) extern const ModuleDescriptor _mod_descrip;
const ModuleDescriptor _mod_descrip = {
    MODULE_SYNC_CODE,          MODULE_DESCRIPTOR_VERSION, MODULE_MACHINE_TYPE,
    plinq::moduleStartup,      plinq::moduleShutdown,     plinq::serverTable,
};
}
