/* "LW Viewport Info 5": viewports and the pixel / world mapping. */
#ifndef PLINQ_HOST_VIEWPORT_INFO_H
#define PLINQ_HOST_VIEWPORT_INFO_H

/* The name the host's global lookup gives this service under; its last
 * number is the service's version. */
#define SERVICE_VIEWPORT_INFO "LW Viewport Info 5"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct ViewportInfo {
    int (*numViewports)(void);
    /* Pixel rectangle of viewport `view` into the four outputs, none of
     * which may be null. Returns 1, or 0 (outputs untouched) for an
     * unknown viewport. */
    int (*rect)(int view, int *left, int *top, int *width, int *height);
    /* World position -> pixel x, y (origin top-left, y down) and depth.
     * Returns 1, or 0 for an unknown viewport. */
    int (*project)(int view, const double world[3], double *px, double *py, double *depth);
    /* Pixel x, y and depth -> world position; the inverse of project.
     * Returns 1, or 0 for an unknown viewport. */
    int (*unproject)(int view, double px, double py, double depth, double world[3]);
} ViewportInfo;

#ifdef __cplusplus
}
#endif

#endif
