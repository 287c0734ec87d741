// Command lines sent to the host: graph-editor envelopes and frame changes.
#ifndef PLINQ_GIZMO_HOST_COMMANDS_H
#define PLINQ_GIZMO_HOST_COMMANDS_H

#include "host/host_types.h"

namespace plinq {

int sendHostCommand(const char *line);
int commandSetEnvID(HostEnvelope envelope, int flag);
int commandGoToFrame(double time);

}  // namespace plinq

#endif
