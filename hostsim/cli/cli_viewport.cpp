#include "hostsim/cli/cli_viewport.h"

#include <limits.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include "hostsim/core/host.h"
#include "hostsim/core/module_file.h"
#include "hostsim/session/module_session.h"
#include "hostsim/user/viewport_user.h"
#include "hostsim/world/scene.h"

namespace hostsim {

namespace {

bool parseInt(const std::string &text, int *out) {
    if (text.empty()) return false;
    char *end = nullptr;
    long v = strtol(text.c_str(), &end, 10);
    if (*end || v < INT_MIN / 2 || v > INT_MAX / 2) return false;
    *out = static_cast<int>(v);
    return true;
}

}  // namespace

std::string defaultModulePath() { return programFolder() + "/" + moduleFileName(); }

bool parseSize(const std::string &text, int *w, int *h) {
    size_t x = text.find('x');
    int a, b;
    if (x == std::string::npos || !parseInt(text.substr(0, x), &a) ||
        !parseInt(text.substr(x + 1), &b))
        return false;
    if (a < 1 || b < 1 || a > 8192 || b > 8192) return false;
    *w = a;
    *h = b;
    return true;
}

bool parsePoint(const std::string &text, int *x, int *y) {
    size_t comma = text.find(',');
    int a, b;
    if (comma == std::string::npos || !parseInt(text.substr(0, comma), &a) ||
        !parseInt(text.substr(comma + 1), &b))
        return false;
    *x = a;
    *y = b;
    return true;
}

bool parseTime(const std::string &text, double *t) {
    if (text.empty()) return false;
    char *end = nullptr;
    double v = strtod(text.c_str(), &end);
    if (*end || !isfinite(v)) return false;
    *t = v;
    return true;
}

int takeViewportOption(const Args &args, size_t *i, ViewportOptions *o, std::string *error) {
    const std::string &a = args[*i];
    const bool known = a == "--time" || a == "--size" || a == "-o" || a == "--module";
    if (!known) return 0;
    if (*i + 1 >= args.size()) {
        *error = a + " needs a value";
        return -1;
    }
    const std::string &v = args[++*i];
    if (a == "--time") {
        if (!parseTime(v, &o->time)) {
            *error = "--time wants seconds, not \"" + v + "\"";
            return -1;
        }
        o->timeGiven = true;
    } else if (a == "--size") {
        if (!parseSize(v, &o->width, &o->height)) {
            *error = "--size wants WxH (1 to 8192 each), not \"" + v + "\"";
            return -1;
        }
    } else if (a == "-o") {
        o->output = v;
    } else {
        o->module = v;
    }
    return 1;
}

bool openViewportUser(ViewportUser &user, const ViewportOptions &o, std::string *error) {
    const std::string module = o.module.empty() ? defaultModulePath() : o.module;
    const std::string scene = o.scene.empty() ? "demo" : o.scene;
    if (!user.open(module, scene, o.width, o.height, error)) return false;
    // A time change, as the host sends when the user moves the clock: the
    // banks take the time and read their values at it.
    if (o.timeGiven) user.session().host().scene().setTime(o.time);
    return true;
}

void printMisuse(const Host &host) {
    for (const std::string &m : host.misuseLog()) printf("misuse: %s\n", m.c_str());
}

}  // namespace hostsim
