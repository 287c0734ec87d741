// The control types this host's panels know, shared by the panel service's
// model (panels.cpp) and its entry points (panel_entries.cpp): the
// description each type is made from and the value CTL_VALUE exchanges.
#ifndef HOSTSIM_SERVICES_PANEL_TYPES_H
#define HOSTSIM_SERVICES_PANEL_TYPES_H

#include <string>

namespace hostsim {

struct TypeRule {
    const char *typeName;
    int descType;   // the description code the type is made from
    int valueKind;  // what CTL_VALUE exchanges; 0 for none
};

// The rule of `typeName`; null for a type this host does not know.
const TypeRule *ruleFor(const std::string &typeName);

}  // namespace hostsim

#endif
