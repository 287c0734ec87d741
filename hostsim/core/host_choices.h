// What the contract leaves to the host and hostsim can choose per run: when
// a loaded scene's items exist beside its banks (the host order) and what a
// numeric read of the load state answers (the reader). The module must hold
// under every choice; the verbs take them as --host-order and --reader, the
// session keeps them (session/module_session.h) and every load follows
// them (hostsim/README.md, "Host orders").
#ifndef HOSTSIM_CORE_HOST_CHOICES_H
#define HOSTSIM_CORE_HOST_CHOICES_H

#include <string>

namespace hostsim {

// How a scene file's items and banks come into a scene.
enum class HostOrder {
    ItemsFirst,  // items placed, then the banks made and loaded, then event 278
    BanksFirst,  // banks made and loaded, then the items placed, then event 278 and 2
    Merge,       // as "LoadItemsFrom": items after the scene's own, banks, changeID, 278
};

// What readI4, readI2, readU4 and readFP answer for a read that took N
// values of B bytes each. readStr answers the same under every reader.
enum class ReadAnswer {
    Count,  // N
    Zero,   // 0, whatever was read
    Bytes,  // N * B
};

constexpr HostOrder ALL_HOST_ORDERS[] = {HostOrder::ItemsFirst, HostOrder::BanksFirst,
                                         HostOrder::Merge};
constexpr ReadAnswer ALL_READ_ANSWERS[] = {ReadAnswer::Count, ReadAnswer::Zero, ReadAnswer::Bytes};

// The session's settings value: one per session, the defaults being what
// hostsim always did.
struct HostChoices {
    HostOrder order = HostOrder::ItemsFirst;
    ReadAnswer reader = ReadAnswer::Count;

    bool operator==(const HostChoices &o) const { return order == o.order && reader == o.reader; }
    bool operator!=(const HostChoices &o) const { return !(*this == o); }
};

// The names the command line spells them with: "items-first",
// "banks-first", "merge"; "count", "zero", "bytes".
const char *hostOrderName(HostOrder order);
const char *readAnswerName(ReadAnswer answer);
// False, and *out left alone, for any other text.
bool parseHostOrder(const std::string &text, HostOrder *out);
bool parseReadAnswer(const std::string &text, ReadAnswer *out);
// What an option's refusal says it wants: "items-first, banks-first or
// merge", "count, zero or bytes".
const char *hostOrderWords();
const char *readAnswerWords();

// A numeric read's answer under `answer`, for `taken` values of
// `valueBytes` bytes each.
int readAnswerFor(ReadAnswer answer, int taken, int valueBytes);

}  // namespace hostsim

#endif
