// SPDX-License-Identifier: MIT
// picture_folder.cpp - the folders PNG files are written into, on Windows
// (the POSIX form is native/png.cpp): the same promises by the system's own
// means. The folder is held open without leave to delete or rename it
// (windows/safe_open.cpp), so the folder checked is the folder written into,
// and it is no link or junction. A picture is written whole into a temporary
// file made afresh and marked for removal, so that a run killed while writing
// leaves nothing behind; then, unmarked, it is renamed by its handle under
// its name, which must be free, or, for a snapshot, held by a plain file,
// which the rename replaces in one step. No link or junction is followed,
// neither as the folder nor under a picture's name.
#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/os.h"
#include "core/quoted.h"
#include "run/png.h"
#include "run/safe_open.h"
#include "windows/wide.h"

namespace nebulark::detail {

namespace {

using platform::windows::error_text;
using platform::windows::wide;

std::string shown(const std::string& path) { return platform::quoted(path, 256); }

bool name_taken(DWORD error) { return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS; }

// A name for a temporary file that no other writer, in this process or
// another, picks at the same moment.
std::string temporary_name(const std::string& name) {
    static std::atomic<unsigned> counter{0};
    const auto tick = std::chrono::steady_clock::now().time_since_epoch().count();
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, ".%lu.%u.%llx.tmp", GetCurrentProcessId(), counter++,
                  static_cast<unsigned long long>(tick));
    return "." + name + suffix;
}

// Gives the open file `file` the path `target`, never in place of another.
DWORD rename_to(HANDLE file, const std::wstring& target, bool replace = false) {
    const std::size_t bytes = target.size() * sizeof(wchar_t);
    std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + bytes);
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->ReplaceIfExists = replace ? TRUE : FALSE;
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(bytes);
    std::memcpy(info->FileName, target.data(), bytes);
    return SetFileInformationByHandle(file, FileRenameInfo, info, static_cast<DWORD>(buffer.size())) ? 0
                                                                                                       : GetLastError();
}

// Marks the open file to be removed when its last handle closes, or takes
// the mark back.
bool set_removal(HANDLE file, bool remove) {
    FILE_DISPOSITION_INFO gone{static_cast<BOOLEAN>(remove ? TRUE : FALSE)};
    return SetFileInformationByHandle(file, FileDispositionInfo, &gone, sizeof gone) != 0;
}

}  // namespace

PictureFolder::PictureFolder(const std::string& path, bool create, const char* role) : path_(path) {
    std::string why;
    fd_ = open_folder(path, create, why);
    if (fd_ < 0) throw std::runtime_error(std::string("cannot open ") + role + " " + shown(path) + ": " + why);
}

PictureFolder::~PictureFolder() {
    if (fd_ >= 0) _close(fd_);
}

std::string PictureFolder::file_path(const std::string& name) const {
    return platform::os::utf8_path(platform::os::fs_path(path_) / platform::os::fs_path(name));
}

namespace {

// Only a plain file may be replaced: looked at through a handle that opens a
// link itself rather than what it points to, then replaced by the rename in
// one step, so that runs sharing the folder may replace each other's pictures
// but none finds the name gone or taken halfway. Returns the rename's error,
// or sets `refusal` when the name belongs to something that is not replaced.
DWORD replace_plain_file(HANDLE file, const std::wstring& target, std::string& refusal) {
    DWORD err = ERROR_ALREADY_EXISTS;
    for (int attempt = 0; name_taken(err) && attempt < 100; ++attempt) {
        const HANDLE old = CreateFileW(target.c_str(), FILE_READ_ATTRIBUTES,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                       FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (old == INVALID_HANDLE_VALUE) {
            const DWORD gone = GetLastError();
            if (gone != ERROR_FILE_NOT_FOUND) {
                refusal = error_text(gone);
                return gone;
            }
            err = rename_to(file, target);  // removed meanwhile: the name is free again
            continue;
        }
        BY_HANDLE_FILE_INFORMATION info{};
        if (!GetFileInformationByHandle(old, &info)) {
            refusal = error_text(GetLastError());
        } else if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
            refusal = "a link has that name";
        } else if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            refusal = "something other than a file has that name";
        }
        CloseHandle(old);
        if (!refusal.empty()) return err;
        err = rename_to(file, target, true);
    }
    return err;
}

}  // namespace

std::string PictureFolder::write(const std::function<std::string(int)>& name_for, int count, Taken taken,
                                 const Encoder& encode_into) {
    std::string name = name_for(1);
    auto fail = [&](const std::string& why) -> std::string {
        throw std::runtime_error("cannot write " + shown(file_path(name)) + ": " + why);
    };
    const auto full = [&](const std::string& file) { return wide(file_path(file)); };

    // A temporary file made afresh: CREATE_NEW opens nothing that is there
    // already, a link included.
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; file == INVALID_HANDLE_VALUE && attempt < 100; ++attempt) {
        file = CreateFileW(full(temporary_name(name)).c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE && !name_taken(GetLastError())) break;
    }
    if (file == INVALID_HANDLE_VALUE) return fail(error_text(GetLastError()));
    set_removal(file, true);
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_WRONLY | _O_BINARY);
    std::FILE* out = fd >= 0 ? _fdopen(fd, "wb") : nullptr;
    if (!out) {
        if (fd >= 0) {
            _close(fd);
        } else {
            CloseHandle(file);
        }
        return fail(std::strerror(errno));
    }
    // Whatever happens below, a file that did not get its name is removed
    // with the stream's closing.
    bool named = false;
    struct Cleanup {
        std::FILE*& out;
        HANDLE file;
        const bool& named;
        ~Cleanup() {
            if (!out) return;
            if (!named) set_removal(file, true);
            std::fclose(out);
        }
    } cleanup{out, file, named};

    std::string why;
    if (!encode_into(out, why)) return fail(why);
    if (std::fflush(out) != 0 || std::ferror(out)) return fail(std::strerror(errno));

    // The picture is whole; now it gets its name, which must be free.
    if (!set_removal(file, false)) return fail(error_text(GetLastError()));
    DWORD err = rename_to(file, full(name));
    for (int n = 2; name_taken(err) && taken == Taken::keep; ++n) {
        if (n > count) return {};
        name = name_for(n);
        err = rename_to(file, full(name));
    }
    std::string refusal;
    if (name_taken(err)) err = replace_plain_file(file, full(name), refusal);
    if (!refusal.empty()) return fail(refusal);
    if (err != 0) return fail(error_text(err));
    named = true;

    const int closed = std::fclose(std::exchange(out, nullptr));
    if (closed != 0) {
        const int close_err = errno;
        DeleteFileW(full(name).c_str());
        return fail(std::strerror(close_err));
    }
    return name;
}

}  // namespace nebulark::detail
