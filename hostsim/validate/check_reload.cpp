// Reload: a host opens a module file, uses it, closes it and opens it again
// in the same process (a user unloads and reloads a plug-in, a host scans
// its plug-in folder first). Each cycle here opens the file, activates the
// handler and the gizmo, makes, loads, copies, saves and destroys banks
// over a fresh scene, shuts the host down and closes the file. After each
// cycle nothing of it may be left: no callback on any channel, no misuse,
// no heap block the module allocated from the moment its file was opened
// (startup included), and the file itself unloaded when the loader allows
// it (a file marked to stay loaded is kept by the loader on purpose).
// Throughout, the process's locale and floating-point environment must stay
// what they were before the first cycle: a module that changes the
// rounding mode or the decimal point changes its host's arithmetic and text.
#include <dlfcn.h>
#include <elf.h>
#include <fenv.h>
#include <link.h>
#include <locale.h>
#include <string.h>

#include <locale>
#include <memory>
#include <string>

#include "host/gizmo.h"
#include "host/master_handler.h"
#include "host/module_descriptor.h"
#include "hostsim/core/host.h"
#include "hostsim/core/module_file.h"
#include "hostsim/core/module_loader.h"
#include "hostsim/session/gizmo_proxy.h"
#include "hostsim/validate/alloc_intercept.h"
#include "hostsim/validate/random_world.h"
#include "hostsim/world/instances.h"
#include "hostsim/world/scene.h"

namespace hostsim {
namespace validate {

namespace {

// What of the process a module may not change. The floating-point part is
// the control state only: the exception flags (and on x86 the x87 unit's
// last-instruction pointers, which fenv_t holds too) change with any
// arithmetic, so a byte compare of fenv_t is used only where no control
// word can be read directly.
struct ProcessState {
    std::string cLocale;    // setlocale(LC_ALL, nullptr)
    std::string cppLocale;  // std::locale().name(), the global C++ locale
    int rounding = 0;       // fegetround()
#if defined(__i386__) || defined(__x86_64__)
    uint16_t x87Control = 0;  // precision, rounding and exception masks
#if defined(__x86_64__) || defined(__SSE__)
    uint32_t mxcsrControl = 0;  // SSE rounding, masks, flush-to-zero; flag bits cleared
#endif
#else
    unsigned char env[sizeof(fenv_t)] = {};
#endif

    static ProcessState now() {
        ProcessState s;
        const char *c = setlocale(LC_ALL, nullptr);
        s.cLocale = c ? c : "(none)";
        s.cppLocale = std::locale().name();
        s.rounding = fegetround();
#if defined(__i386__) || defined(__x86_64__)
        __asm__ volatile("fnstcw %0" : "=m"(s.x87Control));
#if defined(__x86_64__) || defined(__SSE__)
        uint32_t mxcsr = 0;
        __asm__ volatile("stmxcsr %0" : "=m"(mxcsr));
        s.mxcsrControl = mxcsr & ~0x3Fu;
#endif
#else
        fenv_t env;
        const int flags = fetestexcept(FE_ALL_EXCEPT);
        feclearexcept(FE_ALL_EXCEPT);
        fegetenv(&env);
        memcpy(s.env, &env, sizeof env);
        feraiseexcept(flags);
#endif
        return s;
    }

    // "" when `now` is as `was`, else what changed.
    static std::string changes(const ProcessState &was, const ProcessState &now) {
        if (now.cLocale != was.cLocale)
            return "the C locale is \"" + now.cLocale + "\", was \"" + was.cLocale + "\"";
        if (now.cppLocale != was.cppLocale)
            return "the global C++ locale is \"" + now.cppLocale + "\", was \"" + was.cppLocale +
                   "\"";
        if (now.rounding != was.rounding)
            return "the rounding mode is " + roundingName(now.rounding) + ", was " +
                   roundingName(was.rounding);
#if defined(__i386__) || defined(__x86_64__)
        if (now.x87Control != was.x87Control)
            return "the x87 control word is " + hex(now.x87Control) + ", was " +
                   hex(was.x87Control);
#if defined(__x86_64__) || defined(__SSE__)
        if (now.mxcsrControl != was.mxcsrControl)
            return "the MXCSR control bits are " + hex(now.mxcsrControl) + ", were " +
                   hex(was.mxcsrControl);
#endif
#else
        if (memcmp(now.env, was.env, sizeof now.env) != 0)
            return "the floating-point environment (fenv_t) differs";
#endif
        return "";
    }

    static std::string roundingName(int mode) {
        switch (mode) {
            case FE_TONEAREST:
                return "to nearest";
            case FE_DOWNWARD:
                return "downward";
            case FE_UPWARD:
                return "upward";
            case FE_TOWARDZERO:
                return "toward zero";
        }
        return std::to_string(mode);
    }

    static std::string hex(uint32_t v) {
        char text[16];
        snprintf(text, sizeof text, "0x%04X", v);
        return text;
    }
};

// True when the loaded file asks the loader never to unload it.
bool markedToStay(void *handle) {
    link_map *map = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_ld) return false;
    for (const ElfW(Dyn) *d = map->l_ld; d->d_tag != DT_NULL; ++d)
        if (d->d_tag == DT_FLAGS_1 && (d->d_un.d_val & DF_1_NODELETE)) return true;
    return false;
}

class ReloadCheck {
public:
    explicit ReloadCheck(CheckContext &ctx) : ctx_(ctx) {}

    void run() {
        before_ = ProcessState::now();
        const long cycles = ctx_.scaled(5);
        for (long c = 0; c < cycles; ++c) {
            where_ = "cycle " + std::to_string(c);
            if (!cycle()) return;
            ctx_.add(COUNT_RELOADS);
        }
    }

private:
    bool unchanged(const std::string &when) {
        const std::string d = ProcessState::changes(before_, ProcessState::now());
        return d.empty() || ctx_.fail(d + " " + when + " (" + where_ + ")");
    }

    bool cycle() {
        // The host's own handle comes first, so that the module's heap is
        // watched from its startup on; the loader's handle follows.
        ctx_.phase(where_ + ": opening the module file");
        std::string why;
        void *own = openModuleFile(ctx_.modulePath(), &why);
        if (!own) return ctx_.fail(why);
        const void *descriptor = moduleFileSymbol(own, MODULE_DESCRIPTOR_SYMBOL);
        if (!descriptor || !intercept::watchModuleOf(descriptor)) {
            closeModuleFile(own);
            return ctx_.fail("the module file's descriptor or code was not found");
        }
        const bool stays = markedToStay(own);
        const bool used = openUseAndClose();
        const long held = intercept::liveBlocks();
        const size_t bytes = intercept::liveBytes();
        intercept::unwatch();
        closeModuleFile(own);
        if (!used) return false;
        if (held > 0)
            return ctx_.fail("the module still holds " + std::to_string(held) + " heap block(s) (" +
                             std::to_string(bytes) + " bytes) once its file was closed (" + where_ +
                             ")");
        ctx_.phase(where_ + ": looking for the closed module file");
        // The same file as openModuleFile names it; RTLD_NOLOAD only looks.
        const std::string &path = ctx_.modulePath();
        const std::string file = path.find('/') == std::string::npos ? "./" + path : path;
        void *again = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
        if (again) {
            dlclose(again);
            if (!stays)
                return ctx_.fail(
                    "the module file stays loaded after every handle to it was "
                    "closed, so its static data lives on into the next load (" +
                    where_ + ")");
        }
        return unchanged("once the module file was closed");
    }

    // One session: the file opened by the loader (startup), its servers
    // activated and used, the host shut down and the file closed (shutdown).
    bool openUseAndClose() {
        Host host;
        std::string error;
        std::unique_ptr<LoadedModule> module = LoadedModule::open(ctx_.modulePath(), error);
        if (!module) return ctx_.fail(error);
        const bool used = unchanged("after the module's startup") && activateAndUse(host, *module);
        // Shut down and closed whatever happened: a bank left for a closed
        // file would be called into code no longer there.
        ctx_.phase(where_ + ": shutting the host down");
        host.shutdown();
        ctx_.phase(where_ + ": closing the module file");
        module.reset();
        if (!used) return false;
        if (!host.misuseLog().empty())
            return ctx_.fail("the host recorded misuse (" + where_ + "): " + host.misuseLog()[0]);
        Scene &s = host.scene();
        for (HostChannel c : s.channelsBelow(s.rootGroup()))
            if (s.callbackCountOn(c) != 0)
                return ctx_.fail("a channel still carries " + std::to_string(s.callbackCountOn(c)) +
                                 " callback(s) once every bank was destroyed (" + where_ + ")");
        return unchanged("after the module's shutdown");
    }

    bool activateAndUse(Host &host, LoadedModule &module) {
        ctx_.phase(where_ + ": activating " MASTER_HANDLER_CLASS);
        HandlerTables handler;
        std::string error;
        const int result =
            module.activate(MASTER_HANDLER_CLASS, MASTER_HANDLER_VERSION, &handler.record, &error);
        if (result != AFUNC_OK)
            return ctx_.fail(MASTER_HANDLER_CLASS " activation answered " +
                             activationResultName(result) + " (" + where_ + ")");
        if (!missingHandlerMembers(handler.record).empty())
            return ctx_.fail(MASTER_HANDLER_CLASS " activation left " +
                             missingHandlerMembers(handler.record)[0] + " empty");
        host.instances().setHandler(handler.record);
        if (!unchanged("after the " MASTER_HANDLER_CLASS " activation")) return false;
        ctx_.phase(where_ + ": using banks");
        return useBanks(host, module) && unchanged("after the banks were used");
    }

    bool useBanks(Host &host, LoadedModule &module) {
        Scene &s = host.scene();
        Instances &banks = host.instances();
        const std::vector<HostChannel> channels = buildRandomScene(ctx_, s, SceneShape{});
        std::vector<void *> made;
        const int count = 1 + ctx_.pick(4);
        for (int b = 0; b < count; ++b) {
            std::string error;
            void *bank = banks.create(&error);
            if (!bank) return ctx_.fail("create made no bank: \"" + error + "\"");
            made.push_back(bank);
            InstanceRecord record = recordOf(randomBank(ctx_, s, channels, BankShape{}));
            RecordReader reader(record);
            const char *loadError = banks.funcs().load(bank, reader.state());
            if (loadError)
                return ctx_.fail(std::string("load returned the error text \"") + loadError + "\"");
        }
        s.notifyItemsChanged();
        s.setTime(ctx_.pick(100) / 10.0);
        if (count > 1) banks.copy(made[1], made[0]);
        for (void *bank : made) {
            InstanceRecord saved{"", {}, {}};
            RecordWriter writer(saved);
            banks.funcs().save(bank, writer.state());
        }
        // The gizmo activated on a bank and let go, as a host does when the
        // bank is selected and then deselected.
        GizmoFuncs gizmo{};
        GizmoRecord record{made[0], &gizmo};
        std::string error;
        if (module.activate(MASTER_GIZMO_CLASS, 1, &record, &error) != AFUNC_OK || !gizmo.done)
            return ctx_.fail(MASTER_GIZMO_CLASS " activation failed (" + where_ + ")");
        GizmoProxy(gizmo, made[0], Checking::Strict, &host).done();
        // Some banks go before the host shuts down, the rest with it.
        if (ctx_.chance(50)) banks.destroy(made.back());
        return true;
    }

    CheckContext &ctx_;
    ProcessState before_;
    std::string where_;
};

void checkReload(CheckContext &ctx) {
    ReloadCheck(ctx).run();
}

}  // namespace

// From level 1: a tenth of a second there, and the smoke run must find a
// block kept after the file closes and a changed x87 precision or locale
// (the planted faults of validate_test.cpp).
VALIDATE_CHECK(
    110, "reload", 1,
    "the module file opened, used and closed again and again: nothing left behind, locale "
    "and floating-point environment unchanged",
    checkReload);

}  // namespace validate
}  // namespace hostsim
