/*
 * Fills in the records the host passes when it activates the three server classes, and keeps the
 * looked-up services in the shared hostServices. The handler activation looks up the full set and
 * wires the instance, item and event callbacks to the bank's functions. The interface activation
 * looks up the panel services again and offers the bank's panel, while the gizmo activation marks
 * the bank and fills in the gizmo functions.
 */
#include "module/activation.h"

#include "bank/slider_bank.h"
#include "instance/bank_instance.h"
#include "binding/binding_upkeep.h"
#include "gizmo/bank_gizmo.h"
#include "host/master_handler.h"
#include "host/master_interface.h"
#include "panel/bank_panel.h"
#include "runtime/host_services.h"

namespace plinq {

namespace {

// Stores a looked-up service in its HostServices field.
template <typename T, const T *HostServices::*Field>
void store(HostServices &services, void *value) {
    // The field is a template argument, so each instantiation is a plain function that fits
    // ServiceSlot::keep, and the cast always matches the field's own type.
    services.*Field = static_cast<const T *>(value);
}

// The services the handler needs, in the order they are asked for: the
// name, whether a missing one is shown to the user with "Can't get global"
// (the others fail silently), and the field it is kept in.
struct ServiceSlot {
    const char *name;
    bool reported;
    void (*keep)(HostServices &, void *);
};

// The message service must stay first: reportMissing shows its text through it, so a reported
// service placed earlier would be looked up before there was a way to report it.
constexpr ServiceSlot handlerServices[] = {
    {SERVICE_MESSAGES, false, store<MessageFuncs, &HostServices::messages>},
    {SERVICE_TIME_INFO, false, store<TimeInfo, &HostServices::timeInfo>},
    {SERVICE_ITEM_INFO, false, store<ItemInfo, &HostServices::itemInfo>},
    {SERVICE_INSTANCE_UPDATE, true, store<void, &HostServices::instanceUpdate>},
    {SERVICE_CHANNEL_INFO, true, store<ChannelInfo, &HostServices::channelInfo>},
    {SERVICE_ENVELOPES, false, store<EnvelopeFuncs, &HostServices::envelopes>},
    {SERVICE_INTERFACE_INFO, true, store<InterfaceInfo, &HostServices::interfaceInfo>},
    {SERVICE_VIEWPORT_INFO, true, store<ViewportInfo, &HostServices::viewportInfo>},
    {SERVICE_PANELS, true, store<PanelServices, &HostServices::panels>},
    {SERVICE_SCENE_INFO, true, store<SceneInfo, &HostServices::sceneInfo>},
};

void reportMissing(const char *name) {
    const MessageFuncs *messages = hostServices.messages;
    if (messages && messages->error) messages->error("Can't get global", name);
}

// A null instance stays null through the cast, so the bank functions make their own null checks.
SliderBank *asBank(void *inst) { return static_cast<SliderBank *>(inst); }

}  // namespace

int32_t activateHandler(int32_t version, HostGlobalFunc *global, void *local, void *) {
    if (version != MASTER_HANDLER_VERSION) return AFUNC_BADVERSION;
    if (!global || !local) return AFUNC_BADGLOBAL;
    hostServices.global = global;

    for (const ServiceSlot &service : handlerServices) {
        void *value = global(service.name, 0);
        // Stored before the null test, so a failed lookup leaves null in its field instead of a
        // pointer from an earlier activation. The services after it in the table are not asked for
        // and keep what they held.
        service.keep(hostServices, value);
        if (!value) {
            if (service.reported) reportMissing(service.name);
            return AFUNC_BADGLOBAL;
        }
    }

    auto *record = static_cast<MasterHandlerRecord *>(local);
    // A record without instance or item functions skips that group, and activation still succeeds.
    if (InstanceFuncs *inst = record->inst) {
        // The lambdas capture nothing, so they convert to the plain function pointers the record
        // holds. The names called inside them are the plinq functions, not the record's members.
        inst->create = [](void *priv, void *context, const char **error) -> void * {
            return create(priv, context, error);
        };
        inst->destroy = [](void *bank) { destroy(asBank(bank)); };
        inst->copy = [](void *to, void *from) { return copy(asBank(to), asBank(from)); };
        inst->descln = [](void *bank) { return descln(asBank(bank)); };
        inst->load = [](void *bank, const LoadState *state) { return load(asBank(bank), state); };
        inst->save = [](void *bank, const SaveState *state) { return save(asBank(bank), state); };
    }
    if (ItemFuncs *item = record->item) {
        item->useItems = [](void *) -> const HostItem * { return nullptr; };
        item->changeID = [](void *bank, const HostItem *pairs) { changeID(asBank(bank), pairs); };
    }
    record->type = MASTER_TYPE_SCENE;
    record->event = [](void *bank, const MasterAccess *access) {
        return onHandlerEvent(asBank(bank), access);
    };
    record->flags = [](void *) { return HANDLER_FLAGS; };
    return AFUNC_OK;
}

int32_t activateInterface(int32_t version, HostGlobalFunc *global, void *local, void *) {
    if (version != MASTER_INTERFACE_VERSION) return AFUNC_BADVERSION;
    // The panel services are looked up again here and replace the handler's,
    // even with none.
    hostServices.panels =
        global ? static_cast<const PanelServices *>(global(SERVICE_PANELS, 0)) : nullptr;
    // The field is already overwritten here, so after a failed lookup it is null, and
    // openBankPanel then returns without opening anything.
    if (!hostServices.panels || !local) return AFUNC_BADGLOBAL;

    auto *record = static_cast<InterfaceRecord *>(local);
    record->panel = nullptr;
    record->options = [](void *bank) { return openBankPanel(asBank(bank)); };
    record->command = nullptr;
    return AFUNC_OK;
}

int32_t activateGizmo(int32_t, HostGlobalFunc *, void *local, void *) {
    // Always succeeds: the version and the lookup are not looked at.
    auto *record = static_cast<GizmoRecord *>(local);
    if (!record) return AFUNC_OK;
    // The mark joins the bank's other flags, so copy carries it to the new bank and save writes it
    // to the scene.
    if (SliderBank *bank = asBank(record->inst)) bank->bankFlags |= BANK_GIZMO_ACTIVATED;
    if (record->gizmo) fillGizmoFuncs(record->gizmo);
    return AFUNC_OK;
}

void *moduleStartup() {
    // Any non-null value tells the host the module is ready.
    return reinterpret_cast<void *>(static_cast<uintptr_t>(4));
}

// Nothing to release: the value from moduleStartup is a bare number, not an allocation.
void moduleShutdown(void *) {}

// The last row is the null class that ends the table. A further server goes before it, and the
// size changes both here and in the header's declaration.
const ServerRecord serverTable[4] = {
    {MASTER_HANDLER_CLASS, SERVER_NAME, activateHandler, nullptr},
    {MASTER_INTERFACE_CLASS, SERVER_NAME, activateInterface, nullptr},
    {MASTER_GIZMO_CLASS, SERVER_NAME, activateGizmo, nullptr},
    {nullptr, nullptr, nullptr, nullptr},
};

}  // namespace plinq
