// The seeds of a randomised test: `count` of them from `first`, `step`
// apart; PLINQ_MODEL_SEED in the environment replays that one seed alone.
#ifndef PLINQ_TESTS_SUPPORT_SEEDS_H
#define PLINQ_TESTS_SUPPORT_SEEDS_H

#include <stdlib.h>

#include <vector>

namespace testsupport {

inline std::vector<unsigned> seeds(unsigned first, unsigned step, int count) {
    if (const char *one = getenv("PLINQ_MODEL_SEED"))
        return {static_cast<unsigned>(strtoul(one, nullptr, 10))};
    std::vector<unsigned> list;
    for (int i = 0; i < count; ++i) list.push_back(first + step * static_cast<unsigned>(i));
    return list;
}

}  // namespace testsupport

#endif
