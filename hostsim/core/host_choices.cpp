/*
 * Turns the two per-run settings into names and back, and works out what a numeric read answers.
 * Parsing compares against the naming functions, so each spelling is matched exactly as its switch
 * writes it; the two sentences of option words are separate literals and have to be kept in step
 * by hand.
 */
#include "hostsim/core/host_choices.h"

#include <limits.h>

namespace hostsim {

const char *hostOrderName(HostOrder order) {
    switch (order) {
        case HostOrder::ItemsFirst:
            return "items-first";
        case HostOrder::BanksFirst:
            return "banks-first";
        case HostOrder::Merge:
            return "merge";
    }
    return "?";
}

const char *readAnswerName(ReadAnswer answer) {
    switch (answer) {
        case ReadAnswer::Count:
            return "count";
        case ReadAnswer::Zero:
            return "zero";
        case ReadAnswer::Bytes:
            return "bytes";
    }
    return "?";
}

bool parseHostOrder(const std::string &text, HostOrder *out) {
    // A new order is recognised here only once it stands in ALL_HOST_ORDERS as well as in the
    // switch of hostOrderName.
    for (HostOrder order : ALL_HOST_ORDERS)
        if (text == hostOrderName(order)) {
            *out = order;
            return true;
        }
    return false;
}

bool parseReadAnswer(const std::string &text, ReadAnswer *out) {
    for (ReadAnswer answer : ALL_READ_ANSWERS)
        if (text == readAnswerName(answer)) {
            *out = answer;
            return true;
        }
    return false;
}

const char *hostOrderWords() {
    return "items-first, banks-first or merge";
}

const char *readAnswerWords() {
    return "count, zero or bytes";
}

int readAnswerFor(ReadAnswer answer, int taken, int valueBytes) {
    switch (answer) {
        case ReadAnswer::Zero:
            return 0;
        // Dividing first keeps the product from overflowing: with 4-byte values the limit is
        // 536870911, so 536870912 values answer INT_MAX.
        case ReadAnswer::Bytes:
            // A read of more than 2 GiB answers the most an int holds.
            return valueBytes > 0 && taken > INT_MAX / valueBytes ? INT_MAX : taken * valueBytes;
        case ReadAnswer::Count:
            break;
    }
    return taken;
}

}  // namespace hostsim
