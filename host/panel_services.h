/* "LWPanelServices 2": modal panels, their controls and text measurement. */
#ifndef PLINQ_HOST_PANEL_SERVICES_H
#define PLINQ_HOST_PANEL_SERVICES_H

#include <stdint.h>

/* The name the host's global lookup gives this service under; its last
 * number is the service's version. */
#define SERVICE_PANELS "LWPanelServices 2"

#ifdef __cplusplus
extern "C" {
#endif

/* Value kinds (LWValue.type) and control description codes (LWPanControlDesc.type). */
enum {
    LWT_STRING = 1,
    LWT_INTEGER = 2,
    LWT_FLOAT = 3,
    LWT_VINT = 5,
    LWT_CHOICE = 9,
    LWT_POPUP = 18,
    LWT_AREA = 19,
    LWT_POINTER = 23
};

/* Control attributes of get / set. */
enum {
    CTL_X = 0,
    CTL_Y = 1,
    CTL_W = 2,
    CTL_H = 3,
    CTL_VALUE = 4,
    CTL_LABELWIDTH = 9,
    CTL_USEREVENT = 14,
    CTL_USERDATA = 16
};

/* Panel attributes of panel set / get. */
enum { PAN_W = 2, PAN_H = 3 };

/* Panel open flags. */
enum { PANF_BLOCKING = 1 };

/* Control draw modes. */
enum { DR_RENDER = 1 };

/* Pop-down style of a choice description. */
enum { CHOICE_STYLE_POPDOWN = 2 };

/* A value exchanged with a control: a kind code and its payload. */
typedef struct LWValue {
    int type; /* LWT_* */
    union {
        int32_t intv;      /* LWT_INTEGER */
        int32_t vint[3];   /* LWT_VINT: colour components 0..255 */
        double fltv;       /* LWT_FLOAT */
        struct {
            char *buf;     /* LWT_STRING: caller's buffer; get fills, set reads */
            int bufLen;    /* its length in bytes */
        } str;
        void *ptr;         /* LWT_POINTER (and CTL_USERDATA / CTL_USEREVENT) */
    } v;
} LWValue;

typedef struct PanelControl PanelControl;
typedef struct HostPanelTag *HostPanel;

/* Event callback of a control, called inside a blocking open with the
 * control and its user data whenever the user changes the control. */
typedef void ControlEventFunc(PanelControl *control, void *userData);
/* List callbacks: row count and row text (row text valid until the next call). */
typedef int ListCountFunc(void *userData);
typedef const char *ListNameFunc(void *userData, int row);

/* Description of a control to create: a code and its members. */
typedef struct LWPanControlDesc {
    int type; /* LWT_* description code */
    union {
        struct { int width; } string;                   /* LWT_STRING: width in characters */
        struct { int width, height; } area;             /* LWT_AREA: pixels; height 0: one text line */
        struct {
            int width;                                  /* pixels */
            int visItems;                               /* visible rows */
            int top;                                    /* first visible row */
            ListCountFunc *countFn;
            ListNameFunc *nameFn;
        } popup;                                        /* LWT_POPUP: list box */
        struct {
            const char **items;                         /* ended by a null entry; kept by reference */
            int style;                                  /* CHOICE_STYLE_* */
        } choice;                                       /* LWT_CHOICE: pop-down */
    } d;
} LWPanControlDesc;

/* A control made by addControl; owned by its panel, freed by panel destroy. */
struct PanelControl {
    /* Fills `value` with attribute `attr` in value->type's kind. */
    void (*get)(PanelControl *control, int attr, LWValue *value);
    /* Sets attribute `attr` from `value`. CTL_USERDATA and CTL_USEREVENT take
     * value->v.ptr (user data; ControlEventFunc * as a data pointer). */
    void (*set)(PanelControl *control, int attr, const LWValue *value);
    /* Redraws the control with its current value (DR_RENDER). */
    void (*draw)(PanelControl *control, int mode);
    void *priv; /* host's own */
};

/* Drawing helpers of the panel service. */
typedef struct PanelDrawFuncs {
    /* Pixel width of `text` as panels draw it; `panel` may be null. 0 for null text. */
    int (*textWidth)(HostPanel panel, const char *text);
} PanelDrawFuncs;

typedef struct PanelServices {
    /* A new, empty, hidden panel titled `title` (copied), or null. */
    HostPanel (*create)(const char *title, void *userData);
    /* Removes the panel and all its controls; null is allowed. */
    void (*destroy)(HostPanel panel);
    /* Shows the panel. With PANF_BLOCKING returns when it closes: nonzero
     * when the user confirmed, 0 when not. Control events run meanwhile. */
    int (*open)(HostPanel panel, int flags);
    void (*set)(HostPanel panel, int attr, const void *value); /* PAN_*: value points at an int */
    void (*get)(HostPanel panel, int attr, void *value);       /* PAN_*: value points at an int */
    /* A new control of type `typeName` (e.g. "EditControl") with `label`
     * (both copied), placed by the service; null when refused. `desc` is
     * read during the call only, except a choice's item list. */
    PanelControl *(*addControl)(HostPanel panel, const char *typeName,
                                const LWPanControlDesc *desc, const char *label);
    const PanelDrawFuncs *drawFuncs;
} PanelServices;

#ifdef __cplusplus
}

static_assert(sizeof(int32_t) * 3 <= sizeof(LWValue) - sizeof(int), "LWValue holds three ints");
#endif

#endif
