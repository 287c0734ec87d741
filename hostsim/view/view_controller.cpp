// The window's application: the document, the viewport's place and
// picture, the clock and the view; the pointer, the dialogs, the files,
// undo and the log are parts of their own (view_pointer.h,
// view_dialog_stack.h, view_file_actions.h, view_undo.h, view_log_feed.h)
// that it composes, each intent carried out in its part.
#include "hostsim/view/view_controller.h"

#include <algorithm>
#include <cmath>

#include "hostsim/core/host.h"
#include "hostsim/picture/scene_framing.h"
#include "hostsim/services/panels.h"
#include "hostsim/services/viewports.h"
#include "hostsim/view/view_bank_hints.h"
#include "hostsim/view/view_timeline_model.h"
#include "hostsim/world/scene.h"

namespace hostsim {

namespace {

std::string baseName(const std::string &path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string latin1ToUtf8(const std::string &text) {
    std::string out;
    for (unsigned char c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::string utf8ToLatin1(const std::string &text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : 3;
        unsigned code = extra == 0   ? c
                        : extra == 1 ? (c & 0x1Fu)
                        : extra == 2 ? (c & 0x0Fu)
                                     : (c & 0x07u);
        size_t k = 1;
        for (; k <= static_cast<size_t>(extra) && i + k < text.size(); ++k)
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
        i += k;
        out.push_back(code <= 0xFF ? static_cast<char>(code) : '?');
    }
    return out;
}

ViewController::ViewController(ViewShell &shell)
    : shell_(shell), image_(1, 1, VIEWPORT_BACKGROUND) {}

ViewController::~ViewController() {
    pointer_.forget();
    // The host goes first: its shutdown may still show the module's dialogs,
    // which are answered without the UI from here on.
    if (doc_) {
        doc_->host().panels().setUser(nullptr);
        doc_->host().messages().setAsker(nullptr);
    }
    doc_.reset();
}

bool ViewController::open(const ViewOptions &options, const ViewRect &viewport,
                          std::string *error) {
    options_ = options;
    // No scale given reads as 1: a module pixel is a window pixel.
    place_.scale = options.scale > 0 ? options.scale : 1;
    place_.rect = viewport;
    return openDocument(options.scene, error, options.merge);
}

void ViewController::setViewport(const ViewRect &vp) {
    if (vp.w != place_.rect.w || vp.h != place_.rect.h) imageStale_ = true;
    place_.rect = vp;
    if (doc_) {
        // A new size keeps the view, its centre and its scale: the scene
        // stays where it was on the screen's centre.
        Viewport *v = doc_->host().viewports().find(0);
        if (v) {
            v->width = place_.moduleWidth();
            v->height = place_.moduleHeight();
        }
    }
}

int ViewportPlace::moduleX(int x) const {
    return static_cast<int>(std::floor((x - static_cast<int>(rect.x)) / scale));
}

int ViewportPlace::moduleY(int y) const {
    return static_cast<int>(std::floor((y - static_cast<int>(rect.y)) / scale));
}

int ViewportPlace::moduleWidth() const {
    return std::max(1, static_cast<int>(rect.w / scale));
}

int ViewportPlace::moduleHeight() const {
    return std::max(1, static_cast<int>(rect.h / scale));
}

void ViewController::setView(ViewKind kind) {
    view_ = kind;
    doc_->viewportUser().frameView(0, kind);
    imageStale_ = true;
    note(std::string(viewName(kind)) + " view");
}

void ViewController::frameView() {
    doc_->viewportUser().frameView(0);
    imageStale_ = true;
}

bool ViewController::openDocument(const std::string &scene, std::string *error,
                                  const std::vector<std::string> &merge) {
    options_.scene = scene;
    pointer_.forget();
    bank_ = nullptr;
    clock_.setPlaying(false);
    // One host is current at a time: the old one goes before the new one is made.
    if (doc_) {
        doc_->host().panels().setUser(nullptr);
        doc_->host().messages().setAsker(nullptr);
    }
    doc_.reset();
    doc_.reset(new ViewDocument);
    doc_->session().setChoices(options_.host);
    clock_.attach(doc_->scene());
    log_.restart();
    graphOpen_ = false;
    const bool opened = doc_->open(options_.module, scene, place_.moduleWidth(),
                                   place_.moduleHeight(), error, merge);
    installUser();
    imageStale_ = true;
    // The view the person chose stays through an open; the document framed
    // its front view.
    if (opened && view_ != ViewKind::Front) doc_->viewportUser().frameView(0, view_);
    if (opened) {
        clock_.fitRangeToKeys();
        note("opened " + (scene.empty() ? std::string("an empty scene") : scene));
    }
    collectLog();
    return opened;
}

void ViewController::installUser() {
    doc_->host().panels().setUser([this](PanelState &panel) { return dialogs_.runPanel(panel); });
    doc_->host().messages().setAsker([this](const MessageRecord &m) { return dialogs_.ask(m); });
}

std::string ViewController::title() const {
    std::string name = doc_ && !doc_->path().empty()  ? baseName(doc_->path())
                       : doc_ && !doc_->rig().empty() ? baseName(doc_->rig()) + " (imported)"
                       : options_.scene == "demo"     ? "demo"
                                                      : "untitled";
    return "hostsim view: " + name + (doc_ && modified() ? " *" : "");
}

void *ViewController::currentBank() const {
    const std::vector<void *> &banks = doc_->viewportUser().banks();
    if (bank_ && std::find(banks.begin(), banks.end(), bank_) != banks.end()) return bank_;
    return banks.empty() ? nullptr : banks.front();
}

bool ViewController::currentBankOutline(ViewRect *rect) const {
    double extent[4];
    if (!doc_->viewportUser().extent(currentBank(), extent)) return false;
    int box[4];
    bankOutlineBox(extent, box);
    // The box is in the module's pixels; the window shows each `scale` times.
    const ViewRect &vp = place_.rect;
    const float scale = place_.scale;
    *rect = ViewRect{vp.x + box[0] * scale, vp.y + box[1] * scale, (box[2] - box[0]) * scale,
                     (box[3] - box[1]) * scale};
    return true;
}

bool ViewController::handleAt(void *bank, int index, int *x, int *y) const {
    GizmoProxy *gizmo = doc_->viewportUser().gizmo(bank);
    if (!gizmo) return false;
    ToolEvent event{};
    double world[3] = {0, 0, 0};
    if (gizmo->handle(&event, index, world) != index + 1) return false;
    double px = 0, py = 0, depth = 0;
    if (!doc_->host().viewports().project(0, world, &px, &py, &depth)) return false;
    *x = static_cast<int>(place_.rect.x) + static_cast<int>(std::floor(px * place_.scale));
    *y = static_cast<int>(place_.rect.y) + static_cast<int>(std::floor(py * place_.scale));
    return true;
}

const Image &ViewController::viewportImage() {
    if (!imageStale_) return image_;
    const int w = place_.moduleWidth(), h = place_.moduleHeight();
    if (image_.width() != w || image_.height() != h) image_ = Image(w, h, VIEWPORT_BACKGROUND);
    doc_->viewportUser().paint(0, recorder_, image_);
    // The current bank outlined: the bank the panel key and the timeline
    // work on is the one a person sees marked.
    double extent[4];
    if (doc_->viewportUser().extent(currentBank(), extent)) paintBankOutline(image_, extent);
    imageStale_ = false;
    ++imageSerial_;
    return image_;
}

void ViewController::controlChanged(ControlState &control) {
    doc_->host().panels().fireEvent(control);
    imageStale_ = true;
}

void ViewController::goToKey(bool last) {
    const TimelineModel model = timelineModel(doc_->scene(), currentBank(), allChannelKeys_, 1, 1);
    int first = 0, final = 0;
    if (!keyFrameRange(model, &first, &final)) {
        note("no keys to go to on " + model.channel);
        return;
    }
    clock_.setFrame(last ? final : first);
}

void ViewController::collectLog() {
    if (!doc_) return;
    if (log_.collect(doc_->host())) graphOpen_ = true;
}

}  // namespace hostsim
