/* "LW Command Interface": the global itself is the host's command function. */
#ifndef PLINQ_HOST_COMMAND_H
#define PLINQ_HOST_COMMAND_H

/* The name the host's global lookup gives this service under (it carries
 * no version). */
#define SERVICE_COMMAND "LW Command Interface"

#ifdef __cplusplus
extern "C" {
#endif

/* Executes one command line (NUL-terminated, copied by the host) and returns
 * the host's result code. May be called from any module call on the host's
 * thread; the host may deliver events to instances before it returns. */
typedef int CommandFunc(const char *line);

#ifdef __cplusplus
}
#endif

#endif
