/* "LW Time Info": the scene clock, kept current by the host. */
#ifndef PLINQ_HOST_TIME_INFO_H
#define PLINQ_HOST_TIME_INFO_H

/* The name the host's global lookup gives this service under (it carries
 * no version). */
#define SERVICE_TIME_INFO "LW Time Info"

#ifdef __cplusplus
extern "C" {
#endif

/* Plain data the host keeps current; read it at the moment of use. */
typedef struct TimeInfo {
    double time; /* current scene time, seconds */
    int frame;   /* current frame number */
} TimeInfo;

#ifdef __cplusplus
}
#endif

#endif
