/* "Info Messages 3": modal message dialogs of two text lines. */
#ifndef PLINQ_HOST_MESSAGES_H
#define PLINQ_HOST_MESSAGES_H

/* The name the host's global lookup gives this service under; its last
 * number is the service's version. */
#define SERVICE_MESSAGES "Info Messages 3"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct MessageFuncs {
    /* Error dialog; blocks until dismissed. Either line may be null. The
     * host copies both texts. */
    void (*error)(const char *line1, const char *line2);
    /* Warning dialog, same rules as error. */
    void (*warning)(const char *line1, const char *line2);
    /* OK / Cancel question titled `title`; returns 1 for OK, 0 for Cancel.
     * Any argument may be null. */
    int (*okCancel)(const char *title, const char *line1, const char *line2);
} MessageFuncs;

#ifdef __cplusplus
}
#endif

#endif
