// Passes 1 and 2 of the rig import (rig_passes.h): the animation taken,
// how long its tick is, and the scene's frames per second.
#include <stdlib.h>

#include <cmath>
#include <string>

#include "hostsim/core/quote.h"
#include "hostsim/rig/rig_passes.h"

namespace hostsim {
namespace rig {

namespace {

// File rates that make no sense as a scene's frames per second.
constexpr double MIN_FILE_FPS = 1, MAX_FILE_FPS = 1000;

// The frame rate an FBX file names (its "FrameRate" time mode), 0 for
// none or a custom one.
double fbxModeRate(int mode) {
    switch (mode) {
        case 1:
            return 120;
        case 2:
            return 100;
        case 3:
            return 60;
        case 4:
            return 50;
        case 5:
            return 48;
        case 6:
            return 30;
        case 7:
            return 30;
        case 8:
            return 30000.0 / 1001;
        case 9:
            return 30000.0 / 1001;
        case 10:
            return 25;
        case 11:
            return 24;
        case 12:
            return 1000;
        case 13:
            return 24000.0 / 1001;
        case 15:
            return 96;
        case 16:
            return 72;
        case 17:
            return 60000.0 / 1001;
        case 18:
            return 120000.0 / 1001;
        default:
            return 0;
    }
}

// The index of the animation `want` names (by name first, then by
// number), or -1.
int animationNamed(const aiScene &s, const std::string &want) {
    if (want.empty()) return 0;
    int index = -1;
    char *end = nullptr;
    const long n = strtol(want.c_str(), &end, 10);
    const bool number = !want.empty() && *end == '\0' && want[0] != '+' && want[0] != '-';
    for (unsigned i = 0; i < s.mNumAnimations && index < 0; ++i)
        if (s.mAnimations[i] && want == s.mAnimations[i]->mName.C_Str())
            index = static_cast<int>(i);
    if (index < 0 && number && n >= 0 && static_cast<unsigned long>(n) < s.mNumAnimations)
        index = static_cast<int>(n);
    return index;
}

}  // namespace

bool chooseAnimation(RigBuild &b, std::string *error) {
    const aiScene &s = b.s;
    b.report->animations = static_cast<int>(s.mNumAnimations);
    const std::string &want = b.options.animation;
    if (s.mNumAnimations == 0) {
        if (!want.empty()) {
            *error = "the file has no animation " + quoted(want);
            return false;
        }
        return true;
    }
    const int index = animationNamed(s, want);
    if (index < 0) {
        *error = "no animation " + quoted(want) + " (the file has " +
                 std::to_string(s.mNumAnimations) + ", numbered from 0)";
        return false;
    }
    b.anim = s.mAnimations[index];
    b.report->animationIndex = index;
    b.report->animation = b.anim->mName.C_Str();
    b.ticksGiven = std::isfinite(b.anim->mTicksPerSecond) && b.anim->mTicksPerSecond > 0;
    if (b.ticksGiven) b.ticksPerSecond = b.anim->mTicksPerSecond;
    return true;
}

void chooseFrameRate(RigBuild &b) {
    if (b.options.framesPerSecond > 0) {
        b.fps = b.options.framesPerSecond;
        return;
    }
    double rate = 0;
    if (b.bvh && b.ticksGiven) {
        rate = b.ticksPerSecond;  // one tick per frame: 1 / frame time
    } else if (b.hasRateMode) {
        rate = fbxModeRate(static_cast<int>(b.rateMode));
        if (rate == 0 && b.hasCustomRate) rate = b.customRate;
    }
    if (rate >= MIN_FILE_FPS && rate <= MAX_FILE_FPS) {
        b.fps = rate;
    } else if (rate != 0) {
        b.note("the file's rate of " + std::to_string(rate) + " frames per second is not used; " +
               "the scene runs at " + std::to_string(int(DEFAULT_RIG_FPS)));
    }
}

}  // namespace rig
}  // namespace hostsim
