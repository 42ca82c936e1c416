// SPDX-License-Identifier: MIT
// safe_open.cpp - the Windows form of run/safe_open.h. The folders on the way
// are the system's to resolve (each user's folders are the user's alone, by
// their access lists); a link or a junction at the name itself is never
// followed: the folder or file is opened as it stands at its name and refused
// when it is a link. A file is emptied only once that is known.
#include "run/safe_open.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <filesystem>

#include "core/os.h"
#include "windows/wide.h"

namespace nebulark::detail {

namespace {

using platform::windows::error_text;
using platform::windows::wide;

constexpr const char* kLink = "it is a link or a junction";

// The handle as a descriptor of the C library, which closes the handle with it.
int descriptor(HANDLE handle, int flags, std::string& why) {
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), flags);
    if (fd < 0) {
        why = error_text(ERROR_TOO_MANY_OPEN_FILES);
        CloseHandle(handle);
    }
    return fd;
}

}  // namespace

int open_folder(const std::string& path, bool create, std::string& why) {
    if (create) {
        const std::filesystem::path folder = platform::os::fs_path(path);
        std::error_code ec, exists_ec;
        std::filesystem::create_directories(folder, ec);
        if (ec && !std::filesystem::is_directory(folder)) {
            why = std::filesystem::exists(folder, exists_ec) ? "not a directory" : ec.message();
            return -1;
        }
    }
    // Held open without leave to delete it, so that it can be neither removed
    // nor renamed (nor a folder above it) while pictures are written into it.
    const HANDLE handle = CreateFileW(wide(path).c_str(), FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        why = error_text(GetLastError());
        return -1;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle, &info)) {
        why = error_text(GetLastError());
    } else if (!(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        why = "not a directory";
    } else if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        why = kLink;
    } else {
        return descriptor(handle, _O_RDONLY, why);
    }
    CloseHandle(handle);
    return -1;
}

int open_output_file(const std::string& path, std::string& why) {
    const HANDLE handle = CreateFileW(wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        why = error == ERROR_ACCESS_DENIED && (GetFileAttributesW(wide(path).c_str()) & FILE_ATTRIBUTE_DIRECTORY) &&
                      GetFileAttributesW(wide(path).c_str()) != INVALID_FILE_ATTRIBUTES
                  ? "Is a directory"
                  : error_text(error);
        return -1;
    }
    // A console, a pipe or NUL is written as it is; a file on disk is
    // emptied, unless it is a link.
    if (GetFileType(handle) == FILE_TYPE_DISK) {
        BY_HANDLE_FILE_INFORMATION info{};
        if (!GetFileInformationByHandle(handle, &info)) {
            why = error_text(GetLastError());
        } else if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
            why = kLink;
        } else if (!SetEndOfFile(handle)) {
            why = error_text(GetLastError());
        }
        if (!why.empty()) {
            CloseHandle(handle);
            return -1;
        }
    }
    return descriptor(handle, _O_WRONLY | _O_BINARY, why);
}

}  // namespace nebulark::detail
