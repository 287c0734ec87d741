/*
 * Converts between Image and PNG files with libpng's simplified API, where one zeroed, versioned
 * png_image struct carries the size, the format and any error message through the calls.
 */
#include "hostsim/picture/png_writer.h"

#include <png.h>
#include <string.h>

namespace hostsim {

bool writePng(const std::string &path, const Image &image, std::string *error) {
    if (image.width() <= 0 || image.height() <= 0) {
        if (error) *error = "cannot write an empty image to " + path;
        return false;
    }
    png_image png;
    memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width());
    png.height = static_cast<png_uint_32>(image.height());
    png.format = PNG_FORMAT_RGBA;
    // The first 0 says the samples are 8-bit already, the second that rows are packed without
    // padding, 4 * width bytes each, as Image stores them.
    if (!png_image_write_to_file(&png, path.c_str(), 0, image.bytes().data(), 0, nullptr)) {
        if (error) *error = "cannot write " + path + ": " + png.message;
        png_image_free(&png);
        return false;
    }
    return true;
}

bool readPng(const std::string &path, Image *image, std::string *error) {
    png_image png;
    memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        if (error) *error = "cannot read " + path + ": " + png.message;
        return false;
    }
    // Must come between the two read calls: the first sets the file's own format, the second
    // converts to this one, so a 3 x 2 file fills 24 bytes.
    png.format = PNG_FORMAT_RGBA;
    Image out(static_cast<int>(png.width), static_cast<int>(png.height));
    if (!png_image_finish_read(&png, nullptr, out.bytes().data(), 0, nullptr)) {
        if (error) *error = "cannot read " + path + ": " + png.message;
        png_image_free(&png);
        return false;
    }
    *image = std::move(out);
    return true;
}

}  // namespace hostsim
