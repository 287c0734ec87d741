/* "LW Scene Info 9": facts about the loaded scene. */
#ifndef PLINQ_HOST_SCENE_INFO_H
#define PLINQ_HOST_SCENE_INFO_H

/* The name the host's global lookup gives this service under; its last
 * number is the service's version. */
#define SERVICE_SCENE_INFO "LW Scene Info 9"

#ifdef __cplusplus
extern "C" {
#endif

/* Plain data the host keeps current. */
typedef struct SceneInfo {
    const char *name;       /* scene name; host-owned */
    double framesPerSecond; /* playback rate */
    int frameStart;         /* first frame of the render range */
    int frameEnd;           /* last frame of the render range */
} SceneInfo;

#ifdef __cplusplus
}
#endif

#endif
