/*
 * Records the drawing calls a gizmo makes through a table of callbacks, so that they can be listed
 * or painted later. The constructor fills the table with functions that take the recorder back out
 * of dispData, check the arguments and append a DrawCall. A call with an unknown context or a null
 * colour, coordinate or text is noted on the current Host and dropped; other oddities are noted
 * and still recorded. A shared set of live recorders decides which dispData is known, so each
 * recorder enters it on construction and leaves it on destruction.
 */
#include "hostsim/picture/draw_recorder.h"

#include <stdio.h>

#include <set>

#include "hostsim/core/host.h"

namespace hostsim {

namespace {

// Recorders alive now: a dispData that is none of them is refused.
std::set<const DrawRecorder *> &liveRecorders() {
    // Built on first use, at the latest inside the first recorder's constructor, so even a static
    // recorder still finds the set when it is destroyed.
    static std::set<const DrawRecorder *> live;
    return live;
}

void note(const std::string &what) {
    Host::misuseOnCurrent("draw: " + what);
}

// Only notes the mismatch; the caller still records the call with the system it named.
void checkCsys(const char *call, int csys) {
    if (csys != CSYS_VIEWPORT_PIXELS)
        note(std::string(call) + ": coordinate system " + std::to_string(csys) +
             ", this host draws gizmos in viewport pixels (3)");
}

void copyPos(double dst[3], const double src[3]) {
    dst[0] = src[0];
    dst[1] = src[1];
    dst[2] = src[2];
}

}  // namespace

const char *drawKindName(DrawKind kind) {
    switch (kind) {
        case DrawKind::SetColor:
            return "setColor";
        case DrawKind::SetPattern:
            return "setPattern";
        case DrawKind::SetTexture:
            return "setTexture";
        case DrawKind::SetUVs:
            return "setUVs";
        case DrawKind::Line:
            return "line";
        case DrawKind::Quad:
            return "quad";
        case DrawKind::Text:
            return "text";
    }
    return "?";
}

DrawRecorder::DrawRecorder(int view) {
    access_.view = view;
    // Holds this object's address, so the recorder must stay where it was built: a copied access
    // would still record into the original.
    access_.dispData = this;
    // The lambdas capture nothing, so dispData is their only way to learn which recorder they
    // serve.
    access_.setColor = [](void *d, const float rgba[4]) {
        DrawRecorder *r = from(d, "setColor");
        if (!r) return;
        if (!rgba) return note("setColor: null colour");
        DrawCall &c = r->append(DrawKind::SetColor);
        for (int i = 0; i < 4; ++i) c.color[i] = rgba[i];
    };
    access_.setPattern = [](void *d, int pattern) {
        if (DrawRecorder *r = from(d, "setPattern"))
            r->append(DrawKind::SetPattern).pattern = pattern;
    };
    access_.setTexture = [](void *d, int size, const unsigned char *pixels) {
        DrawRecorder *r = from(d, "setTexture");
        if (!r) return;
        if (size < 0 || (size > 0 && !pixels))
            note("setTexture: size " + std::to_string(size) + " with " +
                 (pixels ? "pixels" : "no pixels"));
        DrawCall &c = r->append(DrawKind::SetTexture);
        // Size 64 without pixels is noted above and then recorded as 0, texture off. Only the
        // pointer is kept, not the pixels, so the module's buffer must last until the record has
        // been painted.
        c.textureSize = pixels ? size : 0;
        c.texture = size > 0 ? pixels : nullptr;
    };
    access_.setUVs = [](void *d, const double uv0[2], const double uv1[2], const double uv2[2],
                        const double uv3[2]) {
        DrawRecorder *r = from(d, "setUVs");
        if (!r) return;
        if (!uv0 || !uv1 || !uv2 || !uv3) return note("setUVs: null coordinate pair");
        DrawCall &c = r->append(DrawKind::SetUVs);
        const double *uv[4] = {uv0, uv1, uv2, uv3};
        for (int i = 0; i < 4; ++i) {
            c.uv[i][0] = uv[i][0];
            c.uv[i][1] = uv[i][1];
        }
    };
    access_.line = [](void *d, const double a[3], const double b[3], int csys) {
        DrawRecorder *r = from(d, "line");
        if (!r) return;
        if (!a || !b) return note("line: null end point");
        checkCsys("line", csys);
        DrawCall &c = r->append(DrawKind::Line);
        copyPos(c.pos[0], a);
        copyPos(c.pos[1], b);
        c.csys = csys;
    };
    access_.quad = [](void *d, const double p0[3], const double p1[3], const double p2[3],
                      const double p3[3], int csys) {
        DrawRecorder *r = from(d, "quad");
        if (!r) return;
        if (!p0 || !p1 || !p2 || !p3) return note("quad: null corner");
        checkCsys("quad", csys);
        DrawCall &c = r->append(DrawKind::Quad);
        copyPos(c.pos[0], p0);
        copyPos(c.pos[1], p1);
        copyPos(c.pos[2], p2);
        copyPos(c.pos[3], p3);
        c.csys = csys;
    };
    access_.text = [](void *d, const double pos[3], const char *text, int just, int csys) {
        DrawRecorder *r = from(d, "text");
        if (!r) return;
        if (!pos || !text) return note("text: null position or text");
        checkCsys("text", csys);
        if (just < TJUST_LEFT || just > TJUST_RIGHT)
            note("text: justification " + std::to_string(just));
        DrawCall &c = r->append(DrawKind::Text);
        copyPos(c.pos[0], pos);
        // The text is copied, unlike texture pixels, so the caller may reuse its buffer after the
        // call.
        c.text = text;
        c.just = just;
        c.csys = csys;
    };
    liveRecorders().insert(this);
}

DrawRecorder::~DrawRecorder() {
    liveRecorders().erase(this);
}

DrawRecorder *DrawRecorder::from(void *dispData, const char *call) {
    auto *r = static_cast<DrawRecorder *>(dispData);
    // The address is only looked up, and not followed, until it is known to be a live recorder. A
    // context whose recorder is gone therefore ends in a note and a null return.
    if (!liveRecorders().count(r)) {
        note(std::string(call) + ": dispData is not a drawing context of this host");
        return nullptr;
    }
    return r;
}

// The reference holds only until the next append, which may move the whole vector. The callbacks
// fill in the record and let go of it before they return.
DrawCall &DrawRecorder::append(DrawKind kind) {
    calls_.emplace_back();
    calls_.back().kind = kind;
    return calls_.back();
}

// The pointers lead into calls_, so a further draw call or clear() makes them stale.
std::vector<const DrawCall *> DrawRecorder::callsOf(DrawKind kind) const {
    std::vector<const DrawCall *> out;
    for (const DrawCall &c : calls_)
        if (c.kind == kind) out.push_back(&c);
    return out;
}

std::string DrawRecorder::listing() const {
    std::string out;
    // A longer line is cut at 255 characters by snprintf, so a long text may lose its tail and
    // closing quote.
    char buf[256];
    for (const DrawCall &c : calls_) {
        switch (c.kind) {
            case DrawKind::SetColor:
                snprintf(buf, sizeof buf, "setColor %.3g %.3g %.3g %.3g", c.color[0], c.color[1],
                         c.color[2], c.color[3]);
                break;
            case DrawKind::SetPattern:
                snprintf(buf, sizeof buf, "setPattern %d", c.pattern);
                break;
            case DrawKind::SetTexture:
                snprintf(buf, sizeof buf, "setTexture %d%s", c.textureSize,
                         c.texture ? "" : " off");
                break;
            case DrawKind::SetUVs:
                snprintf(buf, sizeof buf, "setUVs (%g,%g) (%g,%g) (%g,%g) (%g,%g)", c.uv[0][0],
                         c.uv[0][1], c.uv[1][0], c.uv[1][1], c.uv[2][0], c.uv[2][1], c.uv[3][0],
                         c.uv[3][1]);
                break;
            case DrawKind::Line:
                snprintf(buf, sizeof buf, "line (%g,%g,%g) (%g,%g,%g)", c.pos[0][0], c.pos[0][1],
                         c.pos[0][2], c.pos[1][0], c.pos[1][1], c.pos[1][2]);
                break;
            case DrawKind::Quad:
                // Shows two opposite corners and the first corner's depth, which describes an
                // upright rectangle fully but not a tilted quad.
                snprintf(buf, sizeof buf, "quad (%g,%g) (%g,%g) depth %g", c.pos[0][0], c.pos[0][1],
                         c.pos[2][0], c.pos[2][1], c.pos[0][2]);
                break;
            case DrawKind::Text:
                snprintf(buf, sizeof buf, "text (%g,%g,%g) just %d \"%s\"", c.pos[0][0],
                         c.pos[0][1], c.pos[0][2], c.just, c.text.c_str());
                break;
        }
        out += buf;
        out += '\n';
    }
    return out;
}

}  // namespace hostsim
