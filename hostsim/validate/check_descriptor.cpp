// Descriptor and activations: the descriptor's fields and server table;
// every class asked for at versions other than the one it speaks (refused,
// with nothing filled and nothing looked up); every service the handler
// asks for withheld in turn (result 2, the message or none, nothing asked
// after it); each class activated twice.
#include <limits.h>
#include <string.h>

#include <memory>

#include "host/gizmo.h"
#include "host/master_handler.h"
#include "host/master_interface.h"
#include "host/module_descriptor.h"
#include "hostsim/files/instance_record.h"
#include "hostsim/core/host.h"
#include "hostsim/core/messages.h"
#include "hostsim/core/module_loader.h"
#include "hostsim/module_adapter/bank_shape.h"
#include "hostsim/validate/check.h"
#include "hostsim/validate/expectations.h"
#include "hostsim/world/instances.h"

namespace hostsim {
namespace validate {

namespace {

// Versions a host may speak that the module does not: around the supported
// one, zero, negative and the extremes.
std::vector<int> otherVersions(int supported) {
    // Gives back the fixed list less the supported number, in the same order. With 3 as the
    // supported version ten of the eleven values remain; a supported number that is not in the
    // list leaves all eleven.
    std::vector<int> versions = {INT_MIN, -1, 0, 1, 2, 3, 5, 6, 11, 100, INT_MAX};
    std::vector<int> out;
    for (int v : versions)
        if (v != supported) out.push_back(v);
    return out;
}

// Local records filled with a byte pattern, so that a refused activation
// that writes anything is seen.
constexpr unsigned char SENTINEL = 0xA5;

// Stands in for a caller's handler record. The record points at this object's own two tables, so a
// write through either pointer lands where untouched() can see it. A copy would still point at the
// source's tables and untouched() would answer false for it.
struct SentinelHandler {
    InstanceFuncs inst;
    ItemFuncs item;
    MasterHandlerRecord record;
    SentinelHandler() {
        memset(&inst, SENTINEL, sizeof inst);
        memset(&item, SENTINEL, sizeof item);
        memset(&record, SENTINEL, sizeof record);
        // Set after the fill, which would otherwise overwrite both pointers with the pattern.
        record.inst = &inst;
        record.item = &item;
    }
    // Compares with a freshly patterned object. The two table pointers differ between any two
    // objects, so they are checked against this object's own addresses, and the record is compared
    // bytewise only from its type member to its end.
    bool untouched() const {
        SentinelHandler fresh;
        return memcmp(&inst, &fresh.inst, sizeof inst) == 0 &&
               memcmp(&item, &fresh.item, sizeof item) == 0 && record.inst == &inst &&
               record.item == &item &&
               memcmp(&record.type, &fresh.record.type,
                      sizeof record - offsetof(MasterHandlerRecord, type)) == 0;
    }
};

// Joins the log into one line for a failure report, for example: error "a" / "b", error "c" / "d".
// An empty log reads "none", the same word withheldServices() uses for an expected silence.
std::string messagesText(const Messages &messages) {
    std::string text;
    for (const MessageRecord &m : messages.log())
        text += (text.empty() ? "" : ", ") + m.kind + " \"" + m.line1 + "\" / \"" + m.line2 + "\"";
    return text.empty() ? "none" : text;
}

std::string versionText(int v) {
    return "version " + std::to_string(v);
}

// Runs its steps in order against one loaded module and stops at the first that fails. A step
// reports through ctx_.fail and hands its result straight back, so false means the failure has
// already been reported.
class DescriptorCheck {
public:
    explicit DescriptorCheck(CheckContext &ctx) : ctx_(ctx) {}

    void run() {
        ctx_.phase("opening the module file");
        std::string error;
        // This Host is in place before the module is opened. The steps make further Hosts while it
        // still exists and read only the logs of their own, so they rely on the module's calls
        // landing in the Host made last.
        Host host;
        module_ = LoadedModule::open(ctx_.modulePath(), error);
        if (!module_) {
            ctx_.fail(error);
            return;
        }
        // descriptor() goes first because the later steps activate the three classes that it looks
        // up in the server table.
        if (!descriptor()) return;
        if (!refusedVersions()) return;
        if (!withheldServices()) return;
        if (!interfaceWithheld()) return;
        if (!activatedTwice()) return;
        // Lets go of the module while the Host above is still in scope. Left to the destructor of
        // this object, that would happen only after the Host was gone.
        module_.reset();
    }

private:
    bool descriptor() {
        ctx_.phase("reading the descriptor");
        const ModuleDescriptor &d = module_->descriptor();
        // LoadedModule::open refused anything else; stated here for the report.
        if (d.syncCode != MODULE_SYNC_CODE || d.descriptorVersion != MODULE_DESCRIPTOR_VERSION ||
            d.machineType != MODULE_MACHINE_TYPE)
            return ctx_.fail("descriptor fields differ from the protocol's");
        if (!d.shutdown) return ctx_.fail("the descriptor has no shutdown function");
        for (const char *cls : {MASTER_HANDLER_CLASS, MASTER_INTERFACE_CLASS, MASTER_GIZMO_CLASS})
            if (!module_->findServer(cls))
                return ctx_.fail(std::string("the server table has no ") + cls + " server");
        // front() needs a table that is not empty; the loop above has already found three classes
        // in it. The first entry's name then serves as the reference for the rest.
        const std::string &name = module_->servers().front().serverName;
        for (const ServerInfo &s : module_->servers())
            if (s.serverName != name)
                return ctx_.fail("the servers carry different names: \"" + name + "\" and \"" +
                                 s.serverName + "\"");
        return true;
    }

    // The handler and the interface must refuse each foreign version and leave the caller's record
    // alone, while the gizmo is held to the opposite rule. Each attempt gets a new Host, so
    // whatever is in its logs belongs to that one version.
    bool refusedVersions() {
        for (int v : otherVersions(expect::HANDLER_VERSION)) {
            ctx_.phase(MASTER_HANDLER_CLASS " activation at " + versionText(v));
            Host host;
            SentinelHandler local;
            const int result = module_->activate(MASTER_HANDLER_CLASS, v, &local.record, nullptr);
            // Counted before the result is judged, so an activation that fails the check is in the
            // total too.
            ctx_.add(COUNT_ACTIVATIONS);
            if (result != AFUNC_BADVERSION)
                return ctx_.fail(MASTER_HANDLER_CLASS " at " + versionText(v) + " answered " +
                                 activationResultName(result) + ", expected 1");
            if (!local.untouched())
                return ctx_.fail(MASTER_HANDLER_CLASS " at " + versionText(v) +
                                 " wrote into its record although it refused");
            if (!refusedQuietly(host, MASTER_HANDLER_CLASS, v)) return false;
        }
        for (int v : otherVersions(expect::INTERFACE_VERSION)) {
            ctx_.phase(MASTER_INTERFACE_CLASS " activation at " + versionText(v));
            Host host;
            InterfaceRecord local;
            // The pattern also covers the inst member, so here it is no usable address. The module
            // has to refuse on the version before it follows that pointer.
            memset(&local, SENTINEL, sizeof local);
            InterfaceRecord before = local;
            const int result = module_->activate(MASTER_INTERFACE_CLASS, v, &local, nullptr);
            ctx_.add(COUNT_ACTIVATIONS);
            if (result != AFUNC_BADVERSION)
                return ctx_.fail(MASTER_INTERFACE_CLASS " at " + versionText(v) + " answered " +
                                 activationResultName(result) + ", expected 1");
            if (memcmp(&local, &before, sizeof local) != 0)
                return ctx_.fail(MASTER_INTERFACE_CLASS " at " + versionText(v) +
                                 " wrote into its record although it refused");
            if (!refusedQuietly(host, MASTER_INTERFACE_CLASS, v)) return false;
        }
        // The gizmo takes any version: each fills its table.
        for (int v : otherVersions(-1)) {
            ctx_.phase(MASTER_GIZMO_CLASS " activation at " + versionText(v));
            Host host;
            GizmoFuncs funcs{};
            // There is no bank behind this record, so the activation has to succeed with a null
            // instance. The table starts zeroed so that a member the module leaves out shows up as
            // missing.
            GizmoRecord local{nullptr, &funcs};
            const int result = module_->activate(MASTER_GIZMO_CLASS, v, &local, nullptr);
            ctx_.add(COUNT_ACTIVATIONS);
            if (expect::GIZMO_IGNORES_VERSION && result != AFUNC_OK)
                return ctx_.fail(MASTER_GIZMO_CLASS " at " + versionText(v) + " answered " +
                                 activationResultName(result) + ", expected 0");
            // Checked whatever the expectation flag says: a version that is accepted must come
            // with a complete table, even where a refusal would be tolerated.
            if (result == AFUNC_OK && !missingGizmoMembers(funcs).empty())
                return ctx_.fail(MASTER_GIZMO_CLASS " at " + versionText(v) + " left " +
                                 missingGizmoMembers(funcs).front() + " empty");
            if (!host.misuseLog().empty())
                return ctx_.fail(MASTER_GIZMO_CLASS " at " + versionText(v) +
                                 ": misuse: " + host.misuseLog().front());
        }
        return true;
    }

    // A refused activation asks for no service and shows nothing.
    bool refusedQuietly(Host &host, const char *cls, int v) {
        // The log of requests is read from the host's side, so a lookup counts even if its result
        // was never used. The first name asked for is enough for the report.
        if (!host.services().asked().empty())
            return ctx_.fail(std::string(cls) + " at " + versionText(v) +
                             " refused, yet asked for \"" + host.services().asked().front() + "\"");
        if (!host.messages().log().empty())
            return ctx_.fail(std::string(cls) + " at " + versionText(v) + " showed " +
                             messagesText(host.messages()));
        if (!host.misuseLog().empty())
            return ctx_.fail(std::string(cls) + " at " + versionText(v) +
                             ": misuse: " + host.misuseLog().front());
        return true;
    }

    // First records which services a successful activation asks for, then repeats the activation
    // once per service with that one withheld. The list from the first run drives the loop, and it
    // must match the expected list before the loop starts.
    bool withheldServices() {
        ctx_.phase(MASTER_HANDLER_CLASS " activation with every service");
        std::vector<std::string> asked;
        {
            Host host;
            HandlerTables tables;
            const int result = module_->activate(MASTER_HANDLER_CLASS, expect::HANDLER_VERSION,
                                                 &tables.record, nullptr);
            ctx_.add(COUNT_ACTIVATIONS);
            if (result != AFUNC_OK)
                return ctx_.fail(MASTER_HANDLER_CLASS " with every service answered " +
                                 activationResultName(result));
            if (!filledHandler(host, tables, "with every service")) return false;
            // Copied out because the Host and its log end with this block.
            asked = host.services().asked();
        }
        std::vector<std::string> expected;
        for (const expect::Service &s : expect::handlerServices()) expected.push_back(s.name);
        // Compares names, order and number together, so a service asked for twice fails as well.
        // From here on asked[i] and handlerServices()[i] mean the same service, which the lookup
        // of the reported flag below depends on.
        if (asked != expected) {
            std::string list;
            for (const std::string &a : asked) list += (list.empty() ? "\"" : ", \"") + a + "\"";
            return ctx_.fail(MASTER_HANDLER_CLASS " asked for " + list +
                             ", not the expected services in their order");
        }
        for (size_t i = 0; i < asked.size(); ++i) {
            const std::string &name = asked[i];
            ctx_.phase(MASTER_HANDLER_CLASS " activation without \"" + name + "\"");
            Host host;
            // Must come before the activation, since the module asks for its services during that
            // call.
            host.services().withhold(name);
            HandlerTables tables;
            const int result = module_->activate(MASTER_HANDLER_CLASS, expect::HANDLER_VERSION,
                                                 &tables.record, nullptr);
            ctx_.add(COUNT_ACTIVATIONS);
            const std::string without = " without \"" + name + "\"";
            if (result != AFUNC_BADGLOBAL)
                return ctx_.fail(MASTER_HANDLER_CLASS + without + " answered " +
                                 activationResultName(result) + ", expected 2");
            const std::vector<std::string> &after = host.services().asked();
            // The withheld name has to be the last one requested; anything after it means the
            // module carried on past the failure.
            if (after.empty() || after.back() != name)
                return ctx_.fail(MASTER_HANDLER_CLASS + without + " went on asking for \"" +
                                 (after.empty() ? std::string("nothing") : after.back()) + "\"");
            // Catches services skipped or repeated before the withheld one. With the third service
            // withheld, i is 2 and exactly three requests must be logged.
            if (after.size() != i + 1)
                return ctx_.fail(MASTER_HANDLER_CLASS + without + " asked for " +
                                 std::to_string(after.size()) + " services, expected " +
                                 std::to_string(i + 1));
            const bool reported = expect::handlerServices()[i].reported;
            const std::vector<MessageRecord> &shown = host.messages().log();
            // A reported service calls for exactly one error message, with the fixed text on its
            // first line and the service name on its second. For the others, any message at all is
            // a failure.
            const bool messageRight = reported
                                          ? shown.size() == 1 && shown[0].kind == "error" &&
                                                shown[0].line1 == expect::MISSING_SERVICE_TEXT &&
                                                shown[0].line2 == name
                                          : shown.empty();
            if (!messageRight)
                return ctx_.fail(MASTER_HANDLER_CLASS + without + " showed " +
                                 messagesText(host.messages()) + ", expected " +
                                 (reported
                                      ? std::string("error \"") + expect::MISSING_SERVICE_TEXT +
                                            "\" / \"" + name + "\""
                                      : std::string("none")));
            if (!host.misuseLog().empty())
                return ctx_.fail(MASTER_HANDLER_CLASS + without +
                                 ": misuse: " + host.misuseLog().front());
            // A later activation with every service asks for all of them again.
            Host full;
            HandlerTables again;
            // Shows that a failed activation leaves nothing behind in the module: neither a
            // remembered failure nor services kept from the partial run, which would shorten the
            // list of requests.
            const int second = module_->activate(MASTER_HANDLER_CLASS, expect::HANDLER_VERSION,
                                                 &again.record, nullptr);
            ctx_.add(COUNT_ACTIVATIONS);
            if (second != AFUNC_OK || full.services().asked() != expected)
                return ctx_.fail(MASTER_HANDLER_CLASS " with every service, after one" + without +
                                 ", answered " + activationResultName(second) +
                                 " or did not ask for every service again");
            if (!filledHandler(full, again, "after one" + without)) return false;
        }
        return true;
    }

    // The interface's counterpart of withheldServices(). One service is involved, so a single run
    // is enough, and the failure must stay silent instead of showing an error.
    bool interfaceWithheld() {
        ctx_.phase(MASTER_INTERFACE_CLASS " activation without \"" +
                   std::string(expect::INTERFACE_SERVICE) + "\"");
        Host host;
        host.services().withhold(expect::INTERFACE_SERVICE);
        InterfaceRecord local{};
        const int result =
            module_->activate(MASTER_INTERFACE_CLASS, expect::INTERFACE_VERSION, &local, nullptr);
        ctx_.add(COUNT_ACTIVATIONS);
        const std::string without =
            std::string(MASTER_INTERFACE_CLASS) + " without \"" + expect::INTERFACE_SERVICE + "\"";
        if (result != AFUNC_BADGLOBAL)
            return ctx_.fail(without + " answered " + activationResultName(result) +
                             ", expected 2");
        // Compared with a list of one name, so no request, a repeated request and a different
        // service are all failures.
        if (host.services().asked() != std::vector<std::string>{expect::INTERFACE_SERVICE})
            return ctx_.fail(without + " asked for other services");
        if (!host.messages().log().empty())
            return ctx_.fail(without + " showed " + messagesText(host.messages()));
        return true;
    }

    // Two activations of each class in one host: both succeed and fill the
    // same functions, and a bank made after them works.
    bool activatedTwice() {
        ctx_.phase("each class activated twice");
        Host host;
        HandlerTables first, second;
        const int a = module_->activate(MASTER_HANDLER_CLASS, expect::HANDLER_VERSION,
                                        &first.record, nullptr);
        const int b = module_->activate(MASTER_HANDLER_CLASS, expect::HANDLER_VERSION,
                                        &second.record, nullptr);
        ctx_.add(COUNT_ACTIVATIONS, 2);
        if (a != AFUNC_OK || b != AFUNC_OK)
            return ctx_.fail(MASTER_HANDLER_CLASS " activated twice answered " +
                             activationResultName(a) + " and " + activationResultName(b));
        // Equal bytes mean the same function addresses in both sets of tables. The event and flags
        // callbacks sit in the record itself, so they are compared one by one.
        if (memcmp(&first.inst, &second.inst, sizeof first.inst) != 0 ||
            memcmp(&first.item, &second.item, sizeof first.item) != 0 ||
            first.record.event != second.record.event || first.record.flags != second.record.flags)
            return ctx_.fail(MASTER_HANDLER_CLASS " filled other functions the second time");
        // The second record is installed, so the bank below is created through the later
        // activation.
        host.instances().setHandler(second.record);
        void *bank = host.instances().create();
        if (!bank) return ctx_.fail("create after two activations made no bank");

        InterfaceRecord face1{}, face2{};
        // Both records need the bank before they are activated, as the instance is passed in
        // through this member.
        face1.inst = face2.inst = bank;
        const int c =
            module_->activate(MASTER_INTERFACE_CLASS, expect::INTERFACE_VERSION, &face1, nullptr);
        const int d =
            module_->activate(MASTER_INTERFACE_CLASS, expect::INTERFACE_VERSION, &face2, nullptr);
        GizmoFuncs g1{}, g2{};
        // Unlike the version checks above, these records carry a real bank, because the activation
        // must leave its mark in that bank's saved flags.
        GizmoRecord giz1{bank, &g1}, giz2{bank, &g2};
        const int e = module_->activate(MASTER_GIZMO_CLASS, 1, &giz1, nullptr);
        const int f = module_->activate(MASTER_GIZMO_CLASS, 1, &giz2, nullptr);
        ctx_.add(COUNT_ACTIVATIONS, 4);
        // The null test is needed as well: two callbacks that were both left empty would compare
        // equal.
        if (c != AFUNC_OK || d != AFUNC_OK || face1.options != face2.options || !face1.options)
            return ctx_.fail(MASTER_INTERFACE_CLASS
                             " activated twice did not fill the same "
                             "options callback both times");
        // Looking for missing members in the first table is enough, since the two have just been
        // found identical.
        if (e != AFUNC_OK || f != AFUNC_OK || memcmp(&g1, &g2, sizeof g1) != 0 ||
            !missingGizmoMembers(g1).empty())
            return ctx_.fail(MASTER_GIZMO_CLASS " activated twice did not fill the same table");

        InstanceRecord saved{"", {}, {}};
        RecordWriter writer(saved);
        // Saving is how the check sees the bank's flags, so it has to come after the gizmo
        // activations and before the bank is destroyed.
        host.instances().funcs().save(bank, writer.state());
        // The flags are the fourth saved value. A shorter record reads as 0, which fails the bit
        // test below instead of reading past the end.
        const uint32_t flags = saved.values.size() > 3 ? saved.values[3].asU4() : 0;
        if (!(flags & RECORD_BANK_GIZMO_ACTIVATED))
            return ctx_.fail(MASTER_GIZMO_CLASS
                             " activation left the bank's saved flags without "
                             "the activation bit");
        // Destroyed before the misuse log is read, so that misuse during the destruction is caught
        // too.
        host.instances().destroy(bank);
        if (!host.misuseLog().empty())
            return ctx_.fail("misuse after two activations of each class: " +
                             host.misuseLog().front());
        return true;
    }

    // Shared by the activations that are expected to succeed; the when text goes into the report
    // to tell them apart. It expects a Host whose message log held nothing before the activation.
    bool filledHandler(Host &host, HandlerTables &tables, const std::string &when) {
        std::vector<std::string> missing = missingHandlerMembers(tables.record);
        if (!missing.empty())
            return ctx_.fail(MASTER_HANDLER_CLASS " " + when + " left " + missing.front() +
                             " empty");
        if (tables.record.type != expect::HANDLER_TYPE)
            return ctx_.fail(MASTER_HANDLER_CLASS " " + when + " set type " +
                             std::to_string(tables.record.type));
        // Any valid address serves as the instance here: the flags callback must give its fixed
        // answer without treating the pointer as a real bank.
        int someBank = 0;
        if (tables.record.flags(&someBank) != expect::HANDLER_FLAGS)
            return ctx_.fail(MASTER_HANDLER_CLASS " " + when + ": flags answered " +
                             std::to_string(tables.record.flags(&someBank)));
        if (!host.messages().log().empty())
            return ctx_.fail(MASTER_HANDLER_CLASS " " + when + " showed " +
                             messagesText(host.messages()));
        return true;
    }

    // Held by reference, so the context must outlive this object.
    CheckContext &ctx_;
    // Null until run() has opened the module. The steps use it without a test, so they may be
    // called only after that.
    std::unique_ptr<LoadedModule> module_;
};

void checkDescriptor(CheckContext &ctx) {
    // The temporary lasts until the end of this statement, so a module still held after an early
    // return from run() is released here.
    DescriptorCheck(ctx).run();
}

}  // namespace

// From level 1: a fixed set of activations, a hundredth of a second at any
// level, and what every later check takes for granted.
VALIDATE_CHECK(10, "descriptor", 1,
               "descriptor fields; activations at other versions and without each service; twice",
               checkDescriptor);

}  // namespace validate
}  // namespace hostsim
