// PNG files of rendered viewports, through libpng.
#ifndef HOSTSIM_PNG_WRITER_H
#define HOSTSIM_PNG_WRITER_H

#include <string>

#include "hostsim/picture/rasterizer.h"

namespace hostsim {

// Writes `image` as an 8-bit RGBA PNG. False with a one-line reason in
// *error when the file cannot be written.
bool writePng(const std::string &path, const Image &image, std::string *error = nullptr);

// Reads an 8-bit RGBA PNG back (any PNG libpng reads, converted to RGBA).
// False with a reason in *error; `image` is then unchanged.
bool readPng(const std::string &path, Image *image, std::string *error = nullptr);

}  // namespace hostsim

#endif
