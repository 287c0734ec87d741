// The hostsim command line: one function per verb, each in its own file.
#ifndef HOSTSIM_CLI_H
#define HOSTSIM_CLI_H

#include <string>
#include <vector>

#include "hostsim/core/quote.h"  // quoted(), for the verbs' reports

namespace hostsim {

using Args = std::vector<std::string>;

// Each verb gets the arguments after its name, reads them with CliArgs
// (cli_args.h) and returns the exit status. Errors go to stderr as one line
// starting with "hostsim <verb>: "; refused arguments give status 2.
int cliInfo(const Args &args);

int cliScene(const Args &args);    // cli_scene.cpp
int cliConvert(const Args &args);  // cli_convert.cpp
int cliRender(const Args &args);   // cli_render.cpp
int cliDrag(const Args &args);     // cli_drag.cpp
int cliPanel(const Args &args);    // cli_panel.cpp
int cliView(const Args &args);     // cli_view.cpp
int cliImport(const Args &args);   // cli_import.cpp

class Host;
// Prints the host's misuse log ("misuse: ...") to stdout, as every verb
// that runs the module ends its report (cli_info.cpp).
void printMisuse(const Host &host);

// One command line as a module sends it, through the command function the
// host's global lookup gives, with its result and the host's word on it
// reported on stdout (cli_scene.cpp; `scene` and `panel` take --command).
void runCommand(Host &host, const std::string &line);

// Each check of a module file in its own process (cli_validate.cpp).
int cliValidate(const Args &args);

}  // namespace hostsim

#endif
