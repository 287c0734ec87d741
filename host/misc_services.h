/* Services the module requires to exist but never calls: "Instance Update"
 * and "LW Interface Info 7". Only their presence matters to the module, so
 * they are declared as the host's own opaque records. */
#ifndef PLINQ_HOST_MISC_SERVICES_H
#define PLINQ_HOST_MISC_SERVICES_H

/* The names the host's global lookup gives these services under; a last
 * number is the service's version. */
#define SERVICE_INSTANCE_UPDATE "Instance Update"
#define SERVICE_INTERFACE_INFO "LW Interface Info 7"

#ifdef __cplusplus
extern "C" {
#endif

/* "Instance Update": asks the host to refresh what depends on an instance. */
typedef void InstanceUpdateFunc(const char *className, void *inst);

/* "LW Interface Info 7": user-interface state; opaque to the module. */
typedef struct InterfaceInfo InterfaceInfo;

#ifdef __cplusplus
}
#endif

#endif
