// Layout of a bank in viewport pixels and the positions of its handles.
#include <math.h>

#include "runtime/host_services.h"
#include "bank/bank_geometry.h"
#include "gizmo/bank_gizmo.h"

namespace plinq {

void layoutBank(SliderBank *bank, int view) {
    if (!bank) return;
    bool sizeKnown = false;
    const ViewportInfo *viewports = hostServices.viewportInfo;
    if (viewports && viewports->rect) {
        // Only the size is used, but the host fills all four outputs.
        int left = 0, top = 0, w = 0, h = 0;
        if (viewports->rect(view, &left, &top, &w, &h)) {
            bank->viewW = w;
            bank->viewH = h;
            sizeKnown = true;
        }
    }

    // Lower bounds first: in a viewport narrower or lower than a button the
    // corner ends up negative, keeping the move button's right edge visible.
    if (bank->x < 0) bank->x = 0;
    if (bank->y < 0) bank->y = 0;
    // A viewport of unknown size must not push the bank off to -16.
    if (sizeKnown || bank->viewW > 0 || bank->viewH > 0) {
        if (bank->x + BUTTON_SIZE > bank->viewW) bank->x = bank->viewW - BUTTON_SIZE;
        if (bank->y + BUTTON_SIZE > bank->viewH) bank->y = bank->viewH - BUTTON_SIZE;
    }

    if (bank->collapsed) {
        bank->height = TITLE_HEIGHT;
    } else {
        bank->expandedHeight = ROW_TOP + ROW_STEP * usedSliders(bank);
        bank->height = bank->expandedHeight;
    }
    updateTrackGeometry(bank);
}

double knobLeft(const SliderBank *bank, const SliderEntry *slider) {
    double v = slider->value;
    // A value that is no number (the host evaluates an envelope whose keys
    // overflow to NaN) is held like one below the range: at the track's start.
    if (!(v >= slider->rangeMin)) v = slider->rangeMin;
    if (v > slider->rangeMax) v = slider->rangeMax;
    double range = slider->rangeMax - slider->rangeMin;
    double k = bank->trackX + bank->trackLength / range * (v - slider->rangeMin) - 4.0;
    // A range so narrow (a denormal) that trackLength / range overflows gives
    // infinity times a small or zero offset; the same point computed the
    // other way round stays on the track.
    if (!isfinite(k)) k = bank->trackX + bank->trackLength * ((v - slider->rangeMin) / range) - 4.0;
    // Ranges without end make no number either; the knob still has a place.
    return isfinite(k) ? k : bank->trackX - 4.0;
}

int gizmoCount(const SliderBank *bank) {
    return 3 * usedSliders(bank) + 4;
}

bool handlePixel(const SliderBank *bank, int index, double *px, double *py, double *depth) {
    if (!bank) return false;
    const int n = usedSliders(bank);
    if (index < 0 || index >= 3 * n + 4) return false;
    const double trackEnd = bank->trackX + bank->trackLength;

    if (index < 3 * n) {
        const int i = index / 3;
        const SliderEntry &slider = bank->sliders[i];
        const double baseline = bank->y + ROW_TOP + ROW_STEP * i;
        switch (index % 3) {
            case 0: {
                // A slider without a proper range has no knob on screen; its
                // handle still needs a place, and the track's start is the one.
                const bool ranged = slider.rangeMax - slider.rangeMin > 0;
                double k = ranged ? knobLeft(bank, &slider) : 0.0;
                if (k < bank->trackX) k = bank->trackX;
                if (k > trackEnd) k = trackEnd;
                *px = k;
                *py = ranged ? baseline : 0.0;
                *depth = ranged ? HANDLE_DEPTH : 0.0;
                return true;
            }
            case 1:
                *px = trackEnd + 14;
                break;
            default:
                *px = trackEnd + 29;
                break;
        }
        *py = baseline;
        *depth = HANDLE_DEPTH;
        return true;
    }

    // Title buttons: the centres of their 16 x 16 squares.
    *py = bank->y + BUTTON_SIZE / 2;
    *depth = 0.0;
    switch (index - 3 * n) {
        case HANDLE_RESIZE:
            *px = bank->x + bank->width - 8;
            break;
        case HANDLE_MOVE:
            *px = bank->x + 8;
            break;
        case HANDLE_COLLAPSE:
            *px = bank->x + bank->width - 24;
            break;
        default:
            *px = bank->x + bank->width - 40;
            break;
    }
    return true;
}

int gizmoHandle(const SliderBank *bank, const ToolEvent *event, int index, double pos[3]) {
    double px, py, depth;
    if (!pos || !handlePixel(bank, index, &px, &py, &depth)) return -1;
    const ViewportInfo *viewports = hostServices.viewportInfo;
    if (!viewports || !viewports->unproject) return -1;
    double world[3];
    if (!viewports->unproject(event ? event->view : 0, px, py, depth, world)) return -1;
    pos[0] = world[0];
    pos[1] = world[1];
    pos[2] = world[2];
    return index + 1;
}

}  // namespace plinq
