// The custom-object drawing access the host hands to a gizmo's draw, as a
// recorder: every call is kept in order with its kind and arguments, so
// tests read a draw back and the rasteriser paints it afterwards.
//
// Like a validating host, the recorder notes misuse on the current Host
// instead of failing: a call with another access's dispData, a coordinate
// system other than viewport pixels, a null position or text, a texture
// with a size but no pixels, an unknown justification.
#ifndef HOSTSIM_DRAW_RECORDER_H
#define HOSTSIM_DRAW_RECORDER_H

#include <string>
#include <vector>

#include "host/gizmo.h"

namespace hostsim {

enum class DrawKind { SetColor, SetPattern, SetTexture, SetUVs, Line, Quad, Text };

const char *drawKindName(DrawKind kind);

// One recorded call. Only the members of its kind are meaningful.
struct DrawCall {
    DrawKind kind = DrawKind::SetColor;
    float color[4] = {0, 0, 0, 0};           // SetColor
    int pattern = 0;                         // SetPattern
    int textureSize = 0;                     // SetTexture: texels per row, 0 = off
    const unsigned char *texture = nullptr;  // SetTexture: the module's pixels
    double uv[4][2] = {};                    // SetUVs: corners P0..P3
    double pos[4][3] = {};                   // Line: 0..1, Quad: 0..3, Text: 0
    int csys = 0;                            // Line, Quad, Text
    std::string text;                        // Text: the bytes as given
    int just = 0;                            // Text
};

class DrawRecorder {
public:
    // An access for viewport `view`.
    explicit DrawRecorder(int view = 0);
    ~DrawRecorder();
    DrawRecorder(const DrawRecorder &) = delete;
    DrawRecorder &operator=(const DrawRecorder &) = delete;

    // What a draw call gets: valid while the recorder lives.
    CustomObjAccess *access() { return &access_; }
    int view() const { return access_.view; }
    void setView(int view) { access_.view = view; }

    const std::vector<DrawCall> &calls() const { return calls_; }
    void clear() { calls_.clear(); }

    // The calls of one kind, in order (for tests).
    std::vector<const DrawCall *> callsOf(DrawKind kind) const;

    // A compact one-line-per-call listing ("quad (0,0,0.03) ... csys 3"),
    // for diagnostics and the CLI's --trace output.
    std::string listing() const;

private:
    static DrawRecorder *from(void *dispData, const char *call);
    DrawCall &append(DrawKind kind);

    CustomObjAccess access_{};
    std::vector<DrawCall> calls_;
};

}  // namespace hostsim

#endif
