/* Gizmo protocol: tool events, the custom-object drawing access and the
 * gizmo function table. */
#ifndef PLINQ_HOST_GIZMO_H
#define PLINQ_HOST_GIZMO_H

#include "host_types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define MASTER_GIZMO_CLASS "MasterGizmo"

/* Coordinate system of drawing calls: viewport pixels, origin top-left,
 * y downward, third coordinate the depth (smaller is nearer). */
enum { CSYS_VIEWPORT_PIXELS = 3 };

/* Line pattern code of the slider tracks. */
enum { LPAT_TRACK = 3 };

/* Text justification. */
enum { TJUST_LEFT = 0, TJUST_CENTER = 1, TJUST_RIGHT = 2 };

/* A pointer event of the host's tool protocol. */
typedef struct ToolEvent {
    double pos[3]; /* world position of the pointer */
    int dx, dy;    /* pointer displacement in whole pixels since the button went down */
    int view;      /* index of the viewport the pointer is in */
} ToolEvent;

/* Custom-object drawing access, valid only during one `draw` call. Every
 * drawing call takes `dispData` first. Positions are three doubles in the
 * given coordinate system; the host copies whatever it keeps. */
typedef struct CustomObjAccess {
    int view;       /* the viewport being drawn */
    void *dispData; /* host's drawing context */
    void (*setColor)(void *dispData, const float rgba[4]);  /* current colour for what follows */
    void (*setPattern)(void *dispData, int pattern);        /* line pattern for later lines */
    /* Texture for later quads: `size` texels per row, RGBA bytes, rows top
     * first. size 0 with null pixels switches texturing off. The pixels must
     * stay valid until texturing is switched off or replaced. */
    void (*setTexture)(void *dispData, int size, const unsigned char *pixels);
    /* Texture coordinates (u, v) of the next quads' four corners, P0 to P3. */
    void (*setUVs)(void *dispData, const double uv0[2], const double uv1[2], const double uv2[2],
                   const double uv3[2]);
    void (*line)(void *dispData, const double a[3], const double b[3], int csys);
    void (*quad)(void *dispData, const double p0[3], const double p1[3], const double p2[3],
                 const double p3[3], int csys);
    /* Draws `text` (8-bit host charset, NUL-terminated; copied) at `pos`. */
    void (*text)(void *dispData, const double pos[3], const char *text, int just, int csys);
} CustomObjAccess;

/* Gizmo operations, in the host's slot order. `inst` is the instance the
 * gizmo works on; every event pointer is valid for the call only. */
typedef struct GizmoFuncs {
    void (*done)(void *inst);                                 /* the host drops the gizmo */
    void (*draw)(void *inst, CustomObjAccess *access);        /* paint over one viewport */
    const char *(*help)(void *inst, ToolEvent *event);        /* static help text or null */
    int (*dirty)(void *inst);                                 /* nonzero: redraw wanted */
    int (*count)(void *inst, ToolEvent *event);               /* number of handles */
    /* World position of handle `index` into pos; returns index + 1, or a
     * negative value (pos untouched) when there is no such handle. */
    int (*handle)(void *inst, ToolEvent *event, int index, double pos[3]);
    int (*start)(void *inst, ToolEvent *event);               /* a handle drag begins */
    int (*adjust)(void *inst, ToolEvent *event, int index);   /* one drag step of a handle */
    int (*down)(void *inst, ToolEvent *event); /* press; 1: the gizmo drags itself via move */
    void (*move)(void *inst, ToolEvent *event);               /* motion of a press down took */
    void (*up)(void *inst, ToolEvent *event);                 /* release */
} GizmoFuncs;

/* The gizmo's local record. The host sets `inst` and points `gizmo` at a
 * table it owns; the activation fills the table. */
typedef struct GizmoRecord {
    void *inst;
    GizmoFuncs *gizmo;
} GizmoRecord;

#ifdef __cplusplus
}
#endif

#endif
