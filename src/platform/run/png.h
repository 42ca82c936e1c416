// SPDX-License-Identifier: MIT
// png.h - writing pictures as PNG files (native/png.cpp; the browser build writes none).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace nebulark::detail {

// A folder that pictures are written into, opened once. Later writes go into
// the folder that was opened and checked, whatever happens to its name.
//
// A picture never passes through a link and never lands in a file half
// written: it is written whole into a file without a name (or, where the file
// system has no such files, a hidden temporary one made afresh), and only then
// linked under its name. A run killed while writing leaves either the whole
// picture or nothing.
class PictureFolder {
public:
    // Opens the folder, making it first when `create` is set. Throws
    // std::runtime_error, the path quoted, when it cannot be made or opened,
    // is no folder, or is writable by others without being sticky and owned
    // by the user or root: in such a folder anybody could swap the pictures.
    // `role` names the folder in the messages ("snapshot folder").
    PictureFolder(const std::string& path, bool create, const char* role);
    ~PictureFolder();
    PictureFolder(const PictureFolder&) = delete;
    PictureFolder& operator=(const PictureFolder&) = delete;

    const std::string& path() const { return path_; }
    // The folder's path joined with a file name.
    std::string file_path(const std::string& name) const;

    // What a new picture does when its name is taken.
    enum class Taken {
        replace_own,  // it replaces a plain file of the user's own (a picture of an
                      // earlier run); anything else there is an error
        keep,         // it is not written, and the call returns false
    };
    // The screen as it is displayed now (640 x 480, the background colour in
    // place of colour 0), as an indexed PNG named `name`. True when written;
    // false only for a name taken under Taken::keep. Throws
    // std::runtime_error naming the file when it cannot be written.
    bool write_screen(const std::string& name, Taken taken);
    // The screen under the first free name of name_for(1) ... name_for(count),
    // written once and given the name by creating it, so that writers sharing
    // the folder never write over each other's pictures. The name taken, or
    // empty when all of them were. Throws as write_screen does.
    std::string write_screen_new(const std::function<std::string(int)>& name_for, int count);
    // Any picture of bytes R, G, B, A, pixel by pixel and row by row, as an
    // RGBA PNG; the same rules.
    bool write_rgba(const std::string& name, Taken taken, const std::uint8_t* rgba, int width, int height);

private:
    using Encoder = std::function<bool(void* stdio_file, std::string& why)>;
    std::string write(const std::function<std::string(int)>& name_for, int count, Taken taken,
                      const Encoder& encode);
    std::string write_screen_as(const std::function<std::string(int)>& name_for, int count, Taken taken);

    std::string path_;
    int fd_ = -1;
};

// A picture of bytes R, G, B, A as the RGBA PNG file `path`, replacing an
// earlier picture there (the build's icons).
void write_png_rgba(const std::string& path, const std::uint8_t* rgba, int width, int height);

}  // namespace nebulark::detail
