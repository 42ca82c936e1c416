// SPDX-License-Identifier: MIT
// wide.cpp - conversions between UTF-8 and the system's UTF-16.
#include "windows/wide.h"

#include <windows.h>

#include <cerrno>
#include <cstring>

namespace nebulark::platform::windows {

// The first call only measures, the second fills a string of exactly that size. The length is
// passed explicitly, so no terminator is counted: the two bytes C3 A9 become the one unit 00E9.
std::wstring wide(const std::string& utf8) {
    // The system call rejects a length of zero as an error, so empty text is answered here.
    if (utf8.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

std::string utf8(const std::wstring& wide) {
    if (wide.empty()) return {};
    // For CP_UTF8 the last two arguments, the default character and its flag, must be null or the
    // call fails.
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr,
                                      nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr, nullptr);
    return out;
}

// Common codes take the C library's words, so they read like the errno messages; a sharing
// violation reads as a denied access.
std::string error_text(unsigned long error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME: return std::strerror(ENOENT);
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION: return std::strerror(EACCES);
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS: return std::strerror(EEXIST);
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return std::strerror(ENOSPC);
        case ERROR_DIRECTORY: return "not a directory";
        default: break;
    }
    wchar_t* text = nullptr;
    // With ALLOCATE_BUFFER the system stores a pointer to its own buffer in `text`, hence the
    // cast; IGNORE_INSERTS leaves placeholders such as %1 unexpanded, as no arguments are given.
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // Copied before the buffer is freed. When no message is found, `text` stays null, which
    // LocalFree accepts.
    std::wstring words = n ? std::wstring(text, n) : L"system error " + std::to_wstring(error);
    LocalFree(text);
    while (!words.empty() && (words.back() == L'\n' || words.back() == L'\r' || words.back() == L'.')) words.pop_back();
    return utf8(words);
}

}  // namespace nebulark::platform::windows
