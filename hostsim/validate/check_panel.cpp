// Panel: a seeded random user at the bank's editing panel. Each opening
// plays random actions on random controls, every kind of control with
// values out of its range too (texts empty, of bytes above 0x7F or of 100
// kilobytes; numbers that are not finite or are huge; colour components
// below 0 and above 255; list rows and pop-down items before the first and
// past the last; no channel picked), answers the module's questions at
// random, and closes with OK or Cancel. After each opening: no misuse, no
// panel left open, and the bank saves a record that loads back to itself
// and draws. Now and then two copies of the bank get the same seeded
// actions, one closed with OK and one with Cancel: the panel edits in
// place, so both save the same record, and only the answers differ (none
// for OK, the cancel text for Cancel).
#include <float.h>
#include <limits.h>
#include <math.h>

#include "hostsim/core/messages.h"
#include "hostsim/services/panels.h"
#include "hostsim/validate/draw_check.h"
#include "hostsim/validate/expectations.h"
#include "hostsim/validate/module_host.h"
#include "hostsim/validate/random_world.h"

namespace hostsim {
namespace validate {

namespace {

class PanelCheck {
public:
    explicit PanelCheck(CheckContext &ctx) : ctx_(ctx), mh_(ctx) {}

    void run() {
        ctx_.phase("opening the module");
        if (!mh_.open()) return;
        // Every path names one channel, so that what the user binds comes
        // back from the scene record bound to the same channel.
        SceneShape shape;
        shape.uniqueNames = true;
        channels_ = buildRandomScene(ctx_, mh_.scene(), shape);
        mh_.host().panels().setUser([this](PanelState &panel) { return play(panel); });
        mh_.host().messages().setAsker([this](const MessageRecord &) { return user().pick(2); });

        const long openings = ctx_.scaled(60);
        void *bank = nullptr;
        for (long o = 0; o < openings; ++o) {
            if (!bank || ctx_.chance(10)) {
                if (bank) mh_.destroy(bank);
                ctx_.phase("a new bank for opening " + std::to_string(o));
                InstanceRecord r = recordOf(
                    randomBank(ctx_, mh_.scene(), channels_, BankShape{ctx_.pick(8), false, 20}));
                r.server = mh_.server();
                bank = ctx_.chance(30) ? mh_.create() : mh_.createLoaded(r);
                if (!bank) return;
            }
            const InterfaceRecord *face = mh_.interface(bank);
            if (!face) return;
            opening_ = o;
            ctx_.phase("opening " + std::to_string(o) + " of the panel");
            face->options(bank);
            const std::string when = "after opening " + std::to_string(o) + " of the panel";
            if (!mh_.noMisuse(when)) return;
            if (mh_.host().panels().livePanels() != 0) {
                ctx_.fail("a panel is still open " + when);
                return;
            }
            ctx_.phase("saving and drawing the bank " + when);
            if (!savesAndDraws(bank, when)) return;
            if (ctx_.chance(20)) mh_.scene().setTime(ctx_.pick(40) / 4.0);
            if (ctx_.chance(20) && !okAndCancel(bank, o)) return;
        }
        ctx_.phase("shutting the host down");
        mh_.finish();
    }

private:
    // The random numbers the user at the panel draws from: the check's
    // own, or during a pair of openings a stream both openings repeat.
    CheckContext &user() { return replay_ ? *replay_ : ctx_; }

    // Two copies of `bank`, the same seeded actions on each, one closed
    // with OK and one with Cancel.
    bool okAndCancel(void *bank, long o) {
        const std::string when = "in the OK and Cancel pair after opening " + std::to_string(o);
        ctx_.phase("copying the bank " + when);
        const InstanceRecord record = mh_.save(bank);
        void *copies[2] = {mh_.createLoaded(record), mh_.createLoaded(record)};
        if (!copies[0] || !copies[1]) return false;
        const uint64_t seed = ctx_.rng()();
        const char *answers[2] = {nullptr, nullptr};
        for (int k = 0; k < 2; ++k) {
            const InterfaceRecord *face = mh_.interface(copies[k]);
            if (!face) return false;
            SharedReport scratch{};
            CheckContext replay(ctx_.options(), seed, &scratch);
            replay_ = &replay;
            closeWith_ = k == 0 ? 1 : 0;
            ctx_.phase(std::string("the copy closed with ") + (k == 0 ? "OK " : "Cancel ") + when);
            answers[k] = face->options(copies[k]);
            replay_ = nullptr;
            closeWith_ = -1;
            if (!mh_.noMisuse(when)) return false;
        }
        auto shown = [](const char *text) {
            return text ? "\"" + std::string(text) + "\"" : std::string("no text");
        };
        if (answers[0])
            return ctx_.fail("a panel closed with OK answered " + shown(answers[0]) +
                             ", expected no text " + when);
        if (!answers[1] || std::string(answers[1]) != expect::PANEL_CANCEL_TEXT)
            return ctx_.fail("a panel closed with Cancel answered " + shown(answers[1]) +
                             ", expected \"" + expect::PANEL_CANCEL_TEXT + "\" " + when);
        const std::string d =
            firstDifference(mh_.save(copies[0]).values, mh_.save(copies[1]).values);
        if (!d.empty())
            return ctx_.fail("the same actions closed with OK and with Cancel leave banks that "
                             "save differently (first: OK, second: Cancel) " +
                             when + ": " + d);
        ctx_.add(COUNT_ROUND_TRIPS);
        return mh_.destroy(copies[0]) && mh_.destroy(copies[1]);
    }

    bool savesAndDraws(void *bank, const std::string &when) {
        const InstanceRecord saved = mh_.save(bank);
        void *again = mh_.createLoaded(saved);
        if (!again) return false;
        const std::string d = firstDifference(saved.values, mh_.save(again).values);
        mh_.destroy(again);
        if (!d.empty())
            return ctx_.fail("the bank " + when +
                             " saves a record that loads back to other values: " + d);
        return drawAndJudge(ctx_, mh_, bank, 0, "of the bank " + when);
    }

    // The user at the open panel: random actions, then OK or Cancel.
    int play(PanelState &panel) {
        const int actions = 1 + user().pick(25);
        for (int a = 0; a < actions && !panel.controls.empty(); ++a) {
            ControlState &control = *panel.controls[static_cast<size_t>(
                user().pick(static_cast<int>(panel.controls.size())))];
            if (control.dead) continue;
            ctx_.phase("opening " + std::to_string(opening_) + " of the panel, action " +
                       std::to_string(a) + " on " + control.typeName + " \"" + control.label +
                       "\"");
            setRandomValue(control);
            mh_.host().panels().fireEvent(control);
            ctx_.add(COUNT_ACTIONS);
        }
        return closeWith_ >= 0 ? closeWith_ : user().pick(2);
    }

    void setRandomValue(ControlState &c) {
        if (c.typeName == "EditControl") {
            switch (user().pick(4)) {
                case 0:
                    c.text.clear();
                    break;
                case 1:
                    c.text = randomText(user(), 100 * 1024);
                    break;
                case 2:
                    c.text = randomText(user(), static_cast<size_t>(user().pick(300)));
                    break;
                default:
                    c.text = "Name " + std::to_string(user().pick(1000));
                    break;
            }
        } else if (c.typeName == "FloatControl") {
            static const double values[] = {NAN,    INFINITY, -INFINITY, DBL_MAX, -DBL_MAX,
                                            1e-310, -0.0,     0.0,       90.0,    -1e9};
            c.real = user().chance(70) ? values[user().pick(10)] : user().pick(2001) - 1000.0;
        } else if (c.typeName == "MiniRGBControl") {
            static const int32_t values[] = {-1, 256, INT_MIN, INT_MAX, 0, 255, 128};
            for (int32_t &v : c.rgb) v = user().chance(60) ? values[user().pick(7)] : user().pick(256);
        } else if (c.typeName == "PopDownControl") {
            const int items = static_cast<int>(c.choiceItems().size());
            const int32_t values[] = {-1, INT_MIN, items, items + 1, INT_MAX, 0, items - 1};
            c.index = user().chance(50) ? values[user().pick(7)] : user().pick(items > 0 ? items : 1);
        } else if (c.typeName == "ListBoxControl") {
            const int rows = static_cast<int>(c.listRows().size());
            const int32_t values[] = {-1, -2, INT_MIN, rows, rows + 5, INT_MAX, 0};
            c.index = user().chance(50) ? values[user().pick(7)] : user().pick(rows > 0 ? rows : 1);
        } else if (c.typeName == "ChannelControl") {
            const Scene &s = mh_.scene();
            const std::vector<HostChannel> live = s.channelsBelow(s.rootGroup());
            c.pointer = live.empty() || user().chance(20)
                            ? nullptr
                            : live[static_cast<size_t>(user().pick(static_cast<int>(live.size())))];
        }
        // Buttons have no value: the event alone is the press.
    }

    CheckContext &ctx_;
    ModuleHost mh_;
    std::vector<HostChannel> channels_;
    long opening_ = 0;
    CheckContext *replay_ = nullptr;  // the pair's repeated stream, while one plays
    int closeWith_ = -1;              // 1 OK, 0 Cancel, -1 at random
};

void checkPanel(CheckContext &ctx) {
    PanelCheck(ctx).run();
}

}  // namespace

// From level 1: a tenth of a second there, and the smoke run must find a
// Cancel that puts old values back (the planted faults of validate_test.cpp).
VALIDATE_CHECK(80, "panel", 1,
               "a seeded random user on the editing panel, out-of-range values included",
               checkPanel);

}  // namespace validate
}  // namespace hostsim
