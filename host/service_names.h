/* The names under which the host registers its global services. */
#ifndef PLINQ_HOST_SERVICE_NAMES_H
#define PLINQ_HOST_SERVICE_NAMES_H

/* Gathers the lookup strings of the host's global services. Where a service's own header defines
   the same macro, both must spell it identically, because the preprocessor accepts a repeated
   definition only when it matches. */
#define SERVICE_MESSAGES "Info Messages 3"
#define SERVICE_TIME_INFO "LW Time Info"
#define SERVICE_ITEM_INFO "LW Item Info 6"
#define SERVICE_INSTANCE_UPDATE "Instance Update"
#define SERVICE_CHANNEL_INFO "Channel Info 2"
#define SERVICE_ENVELOPES "Animation Envelopes"
#define SERVICE_INTERFACE_INFO "LW Interface Info 7"
#define SERVICE_VIEWPORT_INFO "LW Viewport Info 5"
#define SERVICE_PANELS "LWPanelServices 2"
#define SERVICE_SCENE_INFO "LW Scene Info 9"
#define SERVICE_COMMAND "LW Command Interface"

#endif
