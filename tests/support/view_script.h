// Playing a person's input into a ViewUi without a display, for the
// tests of the interactive window.
#ifndef PLINQ_TESTS_VIEW_SCRIPT_H
#define PLINQ_TESTS_VIEW_SCRIPT_H

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "hostsim/view/view_ui.h"

namespace viewscript {

using hostsim::ViewFrontend;
using hostsim::ViewInput;
using hostsim::ViewRect;
using hostsim::ViewUi;

// A frontend that plays a script. Each step is expanded into inputs only
// when the UI asks for its next input, so a step can find a widget of
// a dialog that an earlier step opened, or check what the UI shows at
// that moment. With the script played out there is no more input: the
// window closes (a dialog still open is cancelled).
class ScriptFrontend : public ViewFrontend {
public:
    using Step = std::function<std::vector<ViewInput>(ViewUi &)>;
    ViewUi *ui = nullptr;
    std::deque<Step> steps;
    int presents = 0;
    std::vector<std::string> titles;

    Wait waitInput(ViewInput *input, double) override {
        while (inputs_.empty()) {
            if (steps.empty()) return CLOSED;
            Step step = std::move(steps.front());
            steps.pop_front();
            for (const ViewInput &in : step(*ui)) inputs_.push_back(in);
        }
        *input = inputs_.front();
        inputs_.pop_front();
        return GOT;
    }
    double now() override { return clock_ += 0.02; }
    void present(ViewUi &) override { ++presents; }
    void setTitle(const std::string &title) override {
        if (titles.empty() || titles.back() != title) titles.push_back(title);
    }

private:
    std::deque<ViewInput> inputs_;
    double clock_ = 0;
};

// ---- steps

inline ScriptFrontend::Step click(const std::string &widget) {
    return [widget](ViewUi &s) -> std::vector<ViewInput> {
        ViewRect r;
        if (!s.widget(widget, &r)) {
            std::string names;
            for (const std::string &n : s.widgetNames()) names += "\n  " + n;
            ADD_FAILURE() << "no widget \"" << widget << "\" in the frame; it has:" << names;
            return {};
        }
        return {ViewInput::move(r.centreX(), r.centreY()),
                ViewInput::down(r.centreX(), r.centreY()), ViewInput::up(r.centreX(), r.centreY())};
    };
}

inline ScriptFrontend::Step key(int k, int mods = 0) {
    return [k, mods](ViewUi &) {
        return std::vector<ViewInput>{ViewInput::keyDown(k, mods), ViewInput::keyUp(k, mods)};
    };
}

inline ScriptFrontend::Step typeText(const std::string &text) {
    return [text](ViewUi &) { return std::vector<ViewInput>{ViewInput::typed(text)}; };
}

inline ScriptFrontend::Step check(std::function<void(ViewUi &)> fn) {
    return [fn](ViewUi &s) {
        fn(s);
        return std::vector<ViewInput>{};
    };
}

// A press on a handle, `steps` motions by (dx, dy) in all, and the release.
inline ScriptFrontend::Step dragHandle(int handle, int dx, int dy, int steps = 4) {
    return [=](ViewUi &s) -> std::vector<ViewInput> {
        int x = 0, y = 0;
        if (!s.controller().handleAt(s.controller().currentBank(), handle, &x, &y)) {
            ADD_FAILURE() << "no handle " << handle;
            return {};
        }
        std::vector<ViewInput> in{ViewInput::move(x, y), ViewInput::down(x, y)};
        for (int i = 1; i <= steps; ++i)
            in.push_back(ViewInput::move(x + dx * i / steps, y + dy * i / steps));
        in.push_back(ViewInput::up(x + dx, y + dy));
        return in;
    };
}

// Wheels the list `container` until `widget` lies inside it, as a person
// scrolls a long list.
inline ScriptFrontend::Step scrollTo(ScriptFrontend &fe, const std::string &widget,
                                     const std::string &container, int tries = 60) {
    return [&fe, widget, container, tries](ViewUi &s) -> std::vector<ViewInput> {
        ViewRect w, c;
        if (!s.widget(widget, &w) || !s.widget(container, &c)) {
            ADD_FAILURE() << "no widget \"" << widget << "\" or \"" << container << "\"";
            return {};
        }
        if (w.y >= c.y && w.y + w.h <= c.y + c.h) return {};
        if (tries == 0) {
            ADD_FAILURE() << widget << " never came into view";
            return {};
        }
        fe.steps.push_front(scrollTo(fe, widget, container, tries - 1));
        ViewInput wheel = ViewInput::of(ViewInput::WHEEL);
        wheel.wheel = w.y < c.y ? 1.0f : -1.0f;
        return {ViewInput::move(c.centreX(), c.centreY()), wheel};
    };
}

// The window's logic driven by a script, opened on a scene at a window size
// as the tests open it: a base for test fixtures.
struct ScriptedView {
    ScriptedView() { fe.ui = &ui; }
    ScriptedView(const ScriptedView &) = delete;
    ScriptedView &operator=(const ScriptedView &) = delete;

    void open(const std::string &scene, int w = 1000, int h = 700, float scale = 1) {
        hostsim::ViewOptions options;
        options.scene = scene;
        options.module = PLINQ_MODULE_PATH;
        options.width = w;
        options.height = h;
        options.scale = scale;
        std::string error;
        ASSERT_TRUE(ui.open(options, &error)) << error;
    }
    void play() { ui.run(); }

    ScriptFrontend fe;
    ViewUi ui{fe};
};

}  // namespace viewscript

#endif
