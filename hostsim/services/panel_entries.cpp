// The panel service's side that faces the module: the C entry points of
// "LWPanelServices 2" and of its controls, and the service's table of them.
#include <string.h>

#include <algorithm>

#include "hostsim/core/font.h"
#include "hostsim/core/host.h"
#include "hostsim/services/panel_types.h"
#include "hostsim/services/panels.h"

namespace hostsim {

namespace {

// Serves the module's panel calls: it creates and opens panels, adds controls to them and
// exchanges their values, keeping everything as plain state in the current host's PanelService. A
// handle is turned back into its state by livePanel or liveControl, which report a misuse for
// unknown or destroyed ones. Panels are created first, then given controls, then opened, and
// opening runs the service's user callback in place of a person. Destroying only marks the state
// dead, so a later call with the old handle can still be named in the report.
std::string kindName(int kind) {
    switch (kind) {
        case LWT_STRING:
            return "LWT_STRING";
        case LWT_INTEGER:
            return "LWT_INTEGER";
        case LWT_FLOAT:
            return "LWT_FLOAT";
        case LWT_VINT:
            return "LWT_VINT";
        case LWT_CHOICE:
            return "LWT_CHOICE";
        case LWT_POPUP:
            return "LWT_POPUP";
        case LWT_AREA:
            return "LWT_AREA";
        case LWT_POINTER:
            return "LWT_POINTER";
        default:
            // An unknown code keeps its number, so 42 reads as "kind 42" in a misuse message.
            return "kind " + std::to_string(kind);
    }
}

std::string attrName(int attr) {
    switch (attr) {
        case CTL_X:
            return "CTL_X";
        case CTL_Y:
            return "CTL_Y";
        case CTL_W:
            return "CTL_W";
        case CTL_H:
            return "CTL_H";
        case CTL_VALUE:
            return "CTL_VALUE";
        case CTL_LABELWIDTH:
            return "CTL_LABELWIDTH";
        case CTL_USEREVENT:
            return "CTL_USEREVENT";
        case CTL_USERDATA:
            return "CTL_USERDATA";
        default:
            return "attribute " + std::to_string(attr);
    }
}

// Null when no host is current; the entry points then return without recording anything.
PanelService *service() {
    Host *host = Host::current();
    return host ? &host->panels() : nullptr;
}

void misuse(const std::string &what) {
    Host::misuseOnCurrent(what);
}

// Names a control in misuse messages by type and label, such as ListBoxControl "Curves".
std::string describe(const ControlState &c) {
    return c.typeName + " \"" + c.label + "\"";
}

}  // namespace

// The C entry points the module calls. Each finds the service of the
// current host and checks its arguments before it touches anything.
struct PanelEntry {
    // A null title is recorded as misuse but does not stop the call: the panel is made with an
    // empty title. The check comes before the refusal, so it is recorded for a refused panel as
    // well.
    static HostPanel create(const char *title, void *userData) {
        PanelService *s = service();
        if (!s) return nullptr;
        if (!title) misuse("panel create: null title");
        if (s->refuseCreate_) return nullptr;
        auto panel = std::make_unique<PanelState>();
        panel->title = title ? title : "";
        panel->userData = userData;
        // The handle is the address of the state. The state is held through a unique_ptr, so that
        // address stays the same when `panels_` grows.
        PanelState *raw = panel.get();
        s->panels_.push_back(std::move(panel));
        ++s->created_;
        return reinterpret_cast<HostPanel>(raw);
    }

    // Tells an unknown handle from a destroyed panel. The second message reads the title, which
    // works because destroy keeps the PanelState.
    static PanelState *livePanel(PanelService *s, HostPanel handle, const char *call) {
        PanelState *p = s->panel(handle);
        if (!p) {
            misuse(std::string(call) + ": not a panel of this host");
            return nullptr;
        }
        if (p->dead) {
            misuse(std::string(call) + ": panel \"" + p->title + "\" was destroyed");
            return nullptr;
        }
        return p;
    }

    // A null handle is ignored quietly. Destroying an open panel is recorded as misuse but still
    // carried out. A second destroy is stopped by livePanel, so `destroyed_` counts a panel once.
    static void destroy(HostPanel handle) {
        PanelService *s = service();
        if (!s || !handle) return;
        PanelState *p = livePanel(s, handle, "panel destroy");
        if (!p) return;
        if (p->open) misuse("panel destroy: panel \"" + p->title + "\" is still open");
        p->dead = true;
        // The controls are marked as well, because liveControl looks at the control's own flag and
        // not at its panel's.
        for (auto &c : p->controls) c->dead = true;
        ++s->destroyed_;
    }

    // Runs the whole life of an open panel within one call: `open` is true only while the user
    // callback runs, and the callback's result is returned. Without a callback the panel closes at
    // once with 0.
    static int open(HostPanel handle, int flags) {
        PanelService *s = service();
        if (!s) return 0;
        PanelState *p = livePanel(s, handle, "panel open");
        if (!p) return 0;
        if (p->open) {
            misuse("panel open: panel \"" + p->title + "\" is already open");
            return 0;
        }
        if (!(flags & PANF_BLOCKING)) {
            misuse("panel open: this host opens panels with PANF_BLOCKING only");
            return 0;
        }
        p->open = true;
        // Counted before the callback runs. Together with `open` it tells a panel not opened yet
        // (0 opens) from one that has been closed again, which the timing checks depend on.
        ++p->opens;
        int result = s->user_ ? s->user_(*p) : 0;
        p->open = false;
        return result;
    }

    static void set(HostPanel handle, int attr, const void *value) {
        PanelService *s = service();
        if (!s) return;
        PanelState *p = livePanel(s, handle, "panel set");
        if (!p) return;
        if (!value) {
            misuse("panel set: null value");
            return;
        }
        // The attribute's value is read as an int through the pointer, before the attribute itself
        // is checked.
        int v = *static_cast<const int *>(value);
        if (attr == PAN_W)
            p->width = v;
        else if (attr == PAN_H)
            p->height = v;
        else
            misuse("panel set: unknown attribute " + std::to_string(attr));
    }

    static void get(HostPanel handle, int attr, void *value) {
        PanelService *s = service();
        if (!s) return;
        PanelState *p = livePanel(s, handle, "panel get");
        if (!p) return;
        if (!value) {
            misuse("panel get: null value");
            return;
        }
        // The size comes from drawnWidth() and drawnHeight(), not straight from the `width` and
        // `height` that set stores, so a caller need not read back what it wrote.
        if (attr == PAN_W)
            *static_cast<int *>(value) = p->drawnWidth();
        else if (attr == PAN_H)
            *static_cast<int *>(value) = p->drawnHeight();
        else
            misuse("panel get: unknown attribute " + std::to_string(attr));
    }

    // Checks the arguments, builds the control's state, places it under the existing ones and
    // registers it. The returned pointer is the `api` member inside that state. A null label is
    // accepted and becomes an empty one.
    static PanelControl *addControl(HostPanel handle, const char *typeName,
                                    const LWPanControlDesc *desc, const char *label) {
        PanelService *s = service();
        if (!s) return nullptr;
        PanelState *p = livePanel(s, handle, "addControl");
        if (!p) return nullptr;
        // Counts calls, not controls: failed ones count too, so `order` can have gaps. If the
        // second of three calls fails, the controls made get orders 1 and 3.
        ++p->addCalls;
        if (!typeName || !desc) {
            misuse("addControl: null type name or description");
            return nullptr;
        }
        const TypeRule *rule = ruleFor(typeName);
        if (!rule) {
            misuse(std::string("addControl: unknown control type \"") + typeName + "\"");
            return nullptr;
        }
        // The description is a union-like record read by its type code, so a control built from
        // the wrong kind would take its settings from the wrong fields.
        if (desc->type != rule->descType) {
            misuse(std::string("addControl: ") + typeName + " made from a " + kindName(desc->type) +
                   " description, expected " + kindName(rule->descType));
            return nullptr;
        }
        // Refuses one chosen call per panel: with 3, the third addControl returns null without a
        // misuse. Counting starts at 1, so 0 refuses none. Arguments are checked first, so a
        // faulty call is still reported.
        if (s->refuseControl_ == p->addCalls) return nullptr;

        auto c = std::make_unique<ControlState>();
        c->panel = p;
        c->order = p->addCalls;
        c->typeName = typeName;
        c->label = label ? label : "";
        // Copies the description itself, so the caller's struct may go out of scope; whatever its
        // pointers refer to is not copied.
        c->desc = *desc;
        c->api.get = &PanelEntry::controlGet;
        c->api.set = &PanelEntry::controlSet;
        c->api.draw = &PanelEntry::controlDraw;
        c->api.priv = c.get();
        // Row numbers start at 0, so -1 stands for no row until a value is set.
        if (c->typeName == "ListBoxControl") c->index = -1;

        // A new control goes to the left edge under everything placed so far.
        int bottom = 0;
        // Separates an empty panel from one whose controls end at 0. The first control gets y 0;
        // with others ending at 20 and 48, the next gets 48 + GAP. Positions are the current ones,
        // so controls moved through CTL_Y or CTL_H count where they are now.
        bool any = false;
        for (const auto &other : p->controls) {
            bottom = std::max(bottom, other->y + other->h);
            any = true;
        }
        c->x = 0;
        c->y = any ? bottom + PanelService::GAP : 0;
        s->sizeControl(*c);

        ControlState *raw = c.get();
        // The map is keyed by the address of `api`, which is what the module passes back. It stays
        // valid after the move below, since only the unique_ptr moves and not the state it owns.
        s->controls_[&raw->api] = raw;
        p->controls.push_back(std::move(c));
        return &raw->api;
    }

    // The control's counterpart of livePanel: it finds the state by the `api` address and refuses
    // controls whose panel was destroyed.
    static ControlState *liveControl(PanelControl *api, const char *call) {
        PanelService *s = service();
        if (!s) return nullptr;
        ControlState *c = s->control(api);
        if (!c) {
            misuse(std::string(call) + ": not a control of this host");
            return nullptr;
        }
        if (c->dead) {
            misuse(std::string(call) + ": " + describe(*c) + " belongs to a destroyed panel");
            return nullptr;
        }
        return c;
    }

    // The caller must set `value->type` before the call, for a get as well as for a set. It has to
    // equal the control's kind exactly; no conversion is made, so an integer is refused for a
    // float control.
    static bool kindMatches(const ControlState &c, const LWValue *value, const char *call) {
        int kind = c.valueKind();
        if (kind == 0) {
            misuse(std::string(call) + " CTL_VALUE: " + describe(c) + " has no value");
            return false;
        }
        if (value->type != kind) {
            misuse(std::string(call) + " CTL_VALUE of " + describe(c) + " with " +
                   kindName(value->type) + ", expected " + kindName(kind));
            return false;
        }
        return true;
    }

    // Writes into the caller's LWValue only after its type has been checked for sizes and
    // CTL_VALUE. The user data and event attributes go out through `v.ptr` without a type check.
    // On misuse the value is left untouched.
    static void controlGet(PanelControl *api, int attr, LWValue *value) {
        ControlState *c = liveControl(api, "control get");
        if (!c) return;
        if (!value) {
            misuse("control get " + attrName(attr) + " of " + describe(*c) + ": null value");
            return;
        }
        switch (attr) {
            case CTL_X:
            case CTL_Y:
            case CTL_W:
            case CTL_H:
            case CTL_LABELWIDTH: {
                if (value->type != LWT_INTEGER) {
                    misuse("control get " + attrName(attr) + " of " + describe(*c) + " with " +
                           kindName(value->type) + ", expected LWT_INTEGER");
                    return;
                }
                int v = attr == CTL_X   ? c->x
                        : attr == CTL_Y ? c->y
                        : attr == CTL_W ? c->w
                        : attr == CTL_H ? c->h
                                        : c->labelWidth;
                value->v.intv = v;
                return;
            }
            case CTL_VALUE:
                if (!kindMatches(*c, value, "control get")) return;
                switch (value->type) {
                    case LWT_STRING: {
                        if (!value->v.str.buf || value->v.str.bufLen < 0) {
                            misuse("control get CTL_VALUE of " + describe(*c) + ": no buffer");
                            return;
                        }
                        // bufLen counts characters; the NUL goes after them.
                        size_t n =
                            std::min(c->text.size(), static_cast<size_t>(value->v.str.bufLen));
                        // The buffer must have room for bufLen + 1 bytes. With the text "Walk" and
                        // a bufLen of 3, "Wal" is copied and the NUL goes to index 3.
                        memcpy(value->v.str.buf, c->text.data(), n);
                        value->v.str.buf[n] = '\0';
                        return;
                    }
                    case LWT_INTEGER:
                        value->v.intv = c->index;
                        return;
                    case LWT_FLOAT:
                        value->v.fltv = c->real;
                        return;
                    case LWT_VINT:
                        for (int k = 0; k < 3; ++k) value->v.vint[k] = c->rgb[k];
                        return;
                    case LWT_POINTER:
                        value->v.ptr = c->pointer;
                        return;
                }
                return;
            case CTL_USERDATA:
                value->v.ptr = c->userData;
                return;
            case CTL_USEREVENT:
                // The callback travels as a plain pointer in the value; controlSet casts it back
                // to the same function type.
                value->v.ptr = reinterpret_cast<void *>(c->event);
                return;
            default:
                misuse("control get of " + describe(*c) + ": unknown " + attrName(attr));
                return;
        }
    }

    // Whether the control's panel has been open and closed again, or is
    // not open now (for a draw), while the service checks the timing.
    static bool closedAfterOpen(const ControlState &c) {
        PanelService *s = service();
        return s && s->checkTiming_ && c.panel && !c.panel->open && c.panel->opens > 0;
    }
    // Unlike closedAfterOpen this is also true before the first open: values may be set on a panel
    // that has yet to open, but drawing needs it open now.
    static bool notOpen(const ControlState &c) {
        PanelService *s = service();
        return s && s->checkTiming_ && c.panel && !c.panel->open;
    }

    // Mirrors controlGet for what can be written. Setting a value only stores it: the control's
    // event callback is not called from here.
    static void controlSet(PanelControl *api, int attr, const LWValue *value) {
        ControlState *c = liveControl(api, "control set");
        if (!c) return;
        // Recorded but not refused: the value is still stored afterwards.
        if (closedAfterOpen(*c))
            misuse("control set " + attrName(attr) + " of " + describe(*c) + ": panel \"" +
                   c->panel->title + "\" is no longer open");
        if (!value) {
            misuse("control set " + attrName(attr) + " of " + describe(*c) + ": null value");
            return;
        }
        switch (attr) {
            case CTL_X:
            case CTL_Y:
            case CTL_W:
            case CTL_H: {
                if (value->type != LWT_INTEGER) {
                    misuse("control set " + attrName(attr) + " of " + describe(*c) + " with " +
                           kindName(value->type) + ", expected LWT_INTEGER");
                    return;
                }
                int v = value->v.intv;
                if (attr == CTL_X) c->x = v;
                if (attr == CTL_Y) c->y = v;
                if (attr == CTL_W) c->w = v;
                if (attr == CTL_H) c->h = v;
                return;
            }
            case CTL_VALUE:
                if (!kindMatches(*c, value, "control set")) return;
                switch (value->type) {
                    case LWT_STRING: {
                        const char *buf = value->v.str.buf;
                        if (!buf || value->v.str.bufLen < 0) {
                            misuse("control set CTL_VALUE of " + describe(*c) + ": no buffer");
                            return;
                        }
                        // Takes the text up to its NUL or bufLen characters, whichever comes
                        // first, so the buffer needs no NUL when it is full. "abc" with a bufLen
                        // of 8 gives three characters.
                        c->text.assign(buf, strnlen(buf, static_cast<size_t>(value->v.str.bufLen)));
                        return;
                    }
                    case LWT_INTEGER:
                        c->index = value->v.intv;
                        return;
                    case LWT_FLOAT:
                        c->real = value->v.fltv;
                        return;
                    case LWT_VINT:
                        for (int k = 0; k < 3; ++k) c->rgb[k] = value->v.vint[k];
                        return;
                    case LWT_POINTER:
                        c->pointer = value->v.ptr;
                        return;
                }
                return;
            case CTL_USERDATA:
                c->userData = value->v.ptr;
                return;
            case CTL_USEREVENT:
                // A null pointer is stored like any other and clears the callback.
                c->event = reinterpret_cast<ControlEventFunc *>(value->v.ptr);
                return;
            // CTL_LABELWIDTH ends here too: it can be read through controlGet but has no case for
            // setting.
            default:
                misuse("control set of " + describe(*c) + ": unknown or read-only " +
                       attrName(attr));
                return;
        }
    }

    // Draws nothing itself. It checks the timing, and a draw at the wrong time is reported yet
    // still counted.
    static void controlDraw(PanelControl *api, int mode) {
        ControlState *c = liveControl(api, "control draw");
        if (!c) return;
        if (notOpen(*c))
            misuse("control draw of " + describe(*c) + ": panel \"" + c->panel->title + "\" is " +
                   (c->panel->opens > 0 ? "no longer open" : "not open yet"));
        // Other modes pass without effect, so `renders` counts only the full draws.
        if (mode == DR_RENDER) ++c->renders;
    }

    // Needs no panel, so the handle is ignored and not checked.
    static int textWidth(HostPanel, const char *text) { return panelTextPixels(text); }
};

// The service hands out the entry points above; they find it again through
// Host::current().
PanelService::PanelService(Host &host) : host_(host) {
    drawFuncs_.textWidth = &PanelEntry::textWidth;
    funcs_.create = &PanelEntry::create;
    funcs_.destroy = &PanelEntry::destroy;
    funcs_.open = &PanelEntry::open;
    funcs_.set = &PanelEntry::set;
    funcs_.get = &PanelEntry::get;
    funcs_.addControl = &PanelEntry::addControl;
    // Points into this same object, so the table is valid only as long as the service lives at
    // this address.
    funcs_.drawFuncs = &drawFuncs_;
}

}  // namespace hostsim
