/* "LW Time Info": the scene clock, kept current by the host. */
#ifndef PLINQ_HOST_TIME_INFO_H
#define PLINQ_HOST_TIME_INFO_H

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
