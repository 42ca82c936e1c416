// SPDX-License-Identifier: MIT
// pictures.cpp - no picture files in the browser: a folder for them cannot be
// opened (--snap and PrintScreen, which the page does not offer, would say
// so), in place of the native build's native/png.cpp.
#include <stdexcept>
#include <string>

#include "core/quoted.h"
#include "run/png.h"

namespace nebulark::detail {

PictureFolder::PictureFolder(const std::string& path, bool, const char* role) : path_(path) {
    throw std::runtime_error(std::string("cannot write into ") + role + " " + platform::quoted(path, 256) +
                             ": the browser saves no pictures");
}
PictureFolder::~PictureFolder() = default;
std::string PictureFolder::file_path(const std::string& name) const { return path_ + "/" + name; }
bool PictureFolder::write_screen(const std::string&, Taken) { return false; }
std::string PictureFolder::write_screen_new(const std::function<std::string(int)>&, int) { return {}; }

}  // namespace nebulark::detail
