// The scene record of this module's bank, as its `save` writes it and its
// `load` reads it: the one place hostsim knows the record's layout. A host
// proper stores a record's values without reading them; hostsim states
// banks as records (the demonstration, the validator's random banks) and
// reads saved ones back to compare them with what it gave.
//
// The layout, version 2: version (I4), bank name (Str), slider count (I4),
// bank flags (I4), collapsed (I4), width (FP), x (I2), y (I2), colour (3 FP);
// then per slider its path names (Str each, ended by the first value that
// is no string or by an empty one), owner item (U4; version 2 only), range
// min and max (FP), colour (3 FP), flags (I4) and label (Str).
#ifndef HOSTSIM_MODULE_ADAPTER_BANK_RECORD_H
#define HOSTSIM_MODULE_ADAPTER_BANK_RECORD_H

#include <stdint.h>

#include <string>
#include <vector>

#include "hostsim/files/instance_record.h"
#include "hostsim/module_adapter/bank_shape.h"  // the flag bits the record carries

namespace hostsim {

// The server whose instances carry this record.
constexpr const char *BANK_SERVER = "plinq_Sliders";

// One slider as the bank's scene record states it.
struct BankRecordSlider {
    std::vector<std::string> path;  // group names outside-in (without the outermost), then channel
    uint32_t item = 0;              // stored owner item id; 0: found from the channel
    float rangeMin = 0, rangeMax = 1;
    float color[3] = {0, 0, 0};
    int32_t flags = 0;  // the slider flag bits (RECORD_SLIDER_*)
    std::string label;
};

// A bank as its version-2 scene record states it.
struct BankRecordDesc {
    std::string name = "plinq_MasterPanel";
    int32_t bankFlags = 1;
    int32_t collapsed = 0;
    float width = 256;
    int16_t x = 0, y = 0;
    float color[3] = {1, 1, 1};
    std::vector<BankRecordSlider> sliders;
};

// The values the module's `save` writes for such a bank, in its order.
InstanceRecord bankRecord(const BankRecordDesc &desc);

// A well-formed record read back into the bank it states (a version 1
// record, which stores no items, reads as if every item were 0). False for
// a record that does not follow the layout.
bool readBankRecord(const InstanceRecord &record, BankRecordDesc *desc);

// The same bank as a version-1 record: version 1, and no stored item
// after each slider's names (its owner is found from the channel).
InstanceRecord versionOneRecordOf(const BankRecordDesc &desc);

// What value `at` of a bank record laid out as `values` holds: "the width",
// "slider 2's range minimum", "slider 0's path name 3", ...
std::string recordFieldName(const std::vector<RecordValue> &values, size_t at);

}  // namespace hostsim

#endif
