// PNG files in the Windows build: there is no libpng for it here, so the
// verbs that write pictures report that instead of writing one.
#include "hostsim/picture/png_writer.h"

namespace hostsim {

namespace {

bool noPng(std::string *error) {
    if (error) *error = "PNG files are not part of the Windows build (use the Linux hostsim)";
    return false;
}

}  // namespace

bool writePng(const std::string &, const Image &, std::string *error) { return noPng(error); }

bool readPng(const std::string &, Image *, std::string *error) { return noPng(error); }

}  // namespace hostsim
