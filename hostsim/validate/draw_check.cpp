/*
 * Judges one draw by letting the bank's gizmo draw into a recorder and then testing what came of
 * it. The tests run in a fixed order, and the first finding ends the judgement: allocation calls
 * made during the draw, misuse the host noted, then numbers that are not finite. Two helpers serve
 * the last test, one naming the bad field and one printing the call it sits in.
 */
#include "hostsim/validate/draw_check.h"

#include <math.h>
#include <stdio.h>

#include "hostsim/picture/draw_recorder.h"
#include "hostsim/validate/alloc_intercept.h"
#include "hostsim/validate/check.h"
#include "hostsim/validate/module_host.h"

namespace hostsim {
namespace validate {

namespace {

// The first non-finite number a call carries, named; "" when all are finite.
std::string nonFinite(const DrawCall &call) {
    // Rejects NaN and both infinities; a float widened to double keeps either, so one test serves
    // colours and positions.
    auto bad = [](double v) { return !isfinite(v); };
    switch (call.kind) {
        case DrawKind::SetColor:
            for (float c : call.color)
                if (bad(c)) return "a colour component";
            break;
        case DrawKind::SetUVs:
            for (const auto &uv : call.uv)
                if (bad(uv[0]) || bad(uv[1])) return "a texture coordinate";
            break;
        case DrawKind::Line:
        case DrawKind::Quad:
        case DrawKind::Text: {
            // Only the points this kind uses are judged: 2 for a line, 4 for a quad, 1 for a text.
            const int points = call.kind == DrawKind::Line   ? 2
                               : call.kind == DrawKind::Quad ? 4
                                                             : 1;
            for (int p = 0; p < points; ++p)
                for (double v : call.pos[p])
                    if (bad(v)) return "a position";
            break;
        }
        // Calls of other kinds pass without a look at their numbers.
        default:
            break;
    }
    return "";
}

// The call's kind and numbers, for the report.
std::string callText(const DrawCall &call) {
    std::string text = drawKindName(call.kind);
    // Long enough for any double: %g gives six significant digits, so the longest piece is like
    // ",-1.79769e+308", 14 characters.
    char number[40];
    // Appends one bracketed group, so 1, 0.5, 0 becomes " (1,0.5,0)".
    auto add = [&](const double *v, int n) {
        text += " (";
        for (int i = 0; i < n; ++i) {
            snprintf(number, sizeof number, "%s%g", i ? "," : "", v[i]);
            text += number;
        }
        text += ")";
    };
    switch (call.kind) {
        case DrawKind::SetColor: {
            // The components are copied because add takes doubles.
            const double rgba[4] = {call.color[0], call.color[1], call.color[2], call.color[3]};
            add(rgba, 4);
            break;
        }
        case DrawKind::SetUVs:
            for (const auto &uv : call.uv) add(uv, 2);
            break;
        case DrawKind::Line:
        case DrawKind::Quad:
        case DrawKind::Text:
            // These point counts must match those in nonFinite, or a report could leave out the
            // very point it complains of.
            for (int p = 0; p < (call.kind == DrawKind::Line   ? 2
                                 : call.kind == DrawKind::Quad ? 4
                                                               : 1);
                 ++p)
                add(call.pos[p], 3);
            break;
        default:
            break;
    }
    return text;
}

}  // namespace

bool drawAndJudge(CheckContext &ctx, ModuleHost &mh, void *bank, int view,
                  const std::string &what) {
    GizmoProxy *gizmo = mh.gizmo(bank);
    // The module host has already made the finding, so false is enough.
    if (!gizmo) return false;
    DrawRecorder recorder(view);
    // Read after the recorder is built and again right after the draw, so that the difference
    // covers the draw alone.
    const long before = intercept::calls();
    gizmo->draw(recorder.access());
    const long allocations = intercept::calls() - before;
    ctx.add(COUNT_DRAWS);
    // Calls are counted, not live blocks, so memory freed again before the draw ends is still a
    // finding.
    if (allocations)
        return ctx.fail("draw " + what + " made " + std::to_string(allocations) +
                        " allocation call(s)");
    if (!mh.noMisuse("while drawing " + what)) return false;
    // The index in the report counts from 0 and includes calls of every kind.
    for (size_t i = 0; i < recorder.calls().size(); ++i) {
        const DrawCall &call = recorder.calls()[i];
        const std::string field = nonFinite(call);
        if (!field.empty()) {
            return ctx.fail("draw " + what + ": call " + std::to_string(i) + " has " + field +
                            " that is not a finite number: " + callText(call));
        }
    }
    return true;
}

}  // namespace validate
}  // namespace hostsim
