// The module's draw allocates nothing: every allocation of the process is
// counted while the module file draws a bank of 64 bound sliders.
//
// Counting: in the plain builds this program defines malloc, calloc and
// realloc, which the loaded module's own calls (and its statically linked
// operator new) bind to; they count and hand on to the C library's
// allocator. Under AddressSanitizer, whose allocator must stay in place,
// the sanitizer's allocation hook counts instead. Either way the counter is
// first shown to see an allocation the module makes (its create), so that
// the test can fail.
#include <gtest/gtest.h>
#include <stddef.h>

#include <string>

#include "hostsim/core/host.h"
#include "hostsim/user/demo_scene.h"
#include "hostsim/user/viewport_user.h"
#include "hostsim/world/scene.h"

namespace {
volatile bool counting = false;
volatile long allocations = 0;

void noteAllocation() {
    if (counting) allocations = allocations + 1;
}
}  // namespace

#if defined(__SANITIZE_ADDRESS__)
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void *, size_t),
                                                         void (*)(const volatile void *));
namespace {
void mallocHook(const volatile void *, size_t) {
    noteAllocation();
}
void freeHook(const volatile void *) {}
[[maybe_unused]] const int hooksInstalled =
    __sanitizer_install_malloc_and_free_hooks(mallocHook, freeHook);
}  // namespace
#else
extern "C" {
void *__libc_malloc(size_t);
void *__libc_calloc(size_t, size_t);
void *__libc_realloc(void *, size_t);

void *malloc(size_t size) {
    noteAllocation();
    return __libc_malloc(size);
}
void *calloc(size_t n, size_t size) {
    noteAllocation();
    return __libc_calloc(n, size);
}
void *realloc(void *p, size_t size) {
    noteAllocation();
    return __libc_realloc(p, size);
}
}
#endif

namespace {

// A drawing access that records nothing and allocates nothing: only the
// module's allocations are counted.
struct QuietAccess {
    CustomObjAccess access{};
    long calls = 0;
    QuietAccess() {
        access.dispData = this;
        access.setColor = [](void *d, const float *) { ++static_cast<QuietAccess *>(d)->calls; };
        access.setPattern = [](void *d, int) { ++static_cast<QuietAccess *>(d)->calls; };
        access.setTexture = [](void *d, int, const unsigned char *) {
            ++static_cast<QuietAccess *>(d)->calls;
        };
        access.setUVs = [](void *d, const double *, const double *, const double *,
                           const double *) { ++static_cast<QuietAccess *>(d)->calls; };
        access.line = [](void *d, const double *, const double *, int) {
            ++static_cast<QuietAccess *>(d)->calls;
        };
        access.quad = [](void *d, const double *, const double *, const double *, const double *,
                         int) { ++static_cast<QuietAccess *>(d)->calls; };
        access.text = [](void *d, const double *, const char *, int, int) {
            ++static_cast<QuietAccess *>(d)->calls;
        };
    }
};

// 64 sliders on 64 morph channels, every third an angle and every third a
// percent channel, so that every value text form is formatted.
hostsim::BankRecordDesc fullBank(hostsim::Scene &scene) {
    HostItem face = scene.addObject("Face");
    hostsim::BankRecordDesc desc;
    for (int i = 0; i < 64; ++i) {
        std::string name = "Morph" + std::to_string(i);
        HostChannel c = scene.addMorphChannel(face, name.c_str());
        scene.setKey(scene.channelEnvelope(c), 0.0, i / 64.0);
        hostsim::BankRecordSlider s;
        s.path = {"Face", hostsim::Scene::MORPH_GROUP_NAME, name};
        s.flags = (i % 3 == 0)   ? hostsim::RECORD_SLIDER_ANGLE
                  : (i % 3 == 1) ? hostsim::RECORD_SLIDER_PERCENT
                                 : 0;
        s.label = "Slider " + name;
        desc.sliders.push_back(s);
    }
    return desc;
}

TEST(GizmoAllocation, DrawOfA64SliderBankAllocatesNothing) {
    hostsim::ModuleSession session;
    hostsim::Host &host = session.host();
    hostsim::ViewportUser user(session);
    std::string error;
    ASSERT_TRUE(session.open(PLINQ_MODULE_PATH, &error)) << error;
    hostsim::BankRecordDesc desc = fullBank(host.scene());

    // The counter sees what the module allocates: create makes the bank.
    allocations = 0;
    counting = true;
    void *bank = user.addBank(hostsim::bankRecord(desc), &error);
    counting = false;
    ASSERT_NE(bank, nullptr) << error;
    EXPECT_GT(allocations, 0);
    host.scene().notifyItemsChanged();  // bind and read the values

    hostsim::GizmoProxy *gizmo = user.gizmo(bank);
    ASSERT_NE(gizmo, nullptr);
    QuietAccess quiet;
    gizmo->draw(&quiet.access);  // a first draw, outside the count
    const long perDraw = quiet.calls;
    // Every row drew its value text: the sliders are bound.
    ASSERT_GT(perDraw, 64 * 14);

    allocations = 0;
    counting = true;
    for (int i = 0; i < 10; ++i) gizmo->draw(&quiet.access);
    counting = false;
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(quiet.calls, perDraw * 11);
}

}  // namespace
