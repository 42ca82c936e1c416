// SPDX-License-Identifier: MIT
// os.cpp - the Windows form of core/os.h. Paths arrive as UTF-8 and go to the
// system as wide strings.
#include "core/os.h"

#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>
#include <shlobj.h>
#include <sys/stat.h>

#include <cerrno>
#include <atomic>
#include <cstdio>

#include "windows/wide.h"

namespace nebulark::platform::os {

// The C library refuses to open a folder, as EACCES; told apart here.
int open_input(const std::string& path) {
    const std::wstring name = windows::wide(path);
    const int fd = ::_wopen(name.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (fd < 0 && errno == EACCES) {
        const DWORD attributes = GetFileAttributesW(name.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) errno = EISDIR;
    }
    return fd;
}

namespace {

// The volume and the file index of what a path names, links followed; false
// when it cannot be opened.
bool file_identity(const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
    const HANDLE file = CreateFileW(windows::wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const bool known = GetFileInformationByHandle(file, &info) != 0;
    CloseHandle(file);
    return known;
}

}  // namespace

// The C library's stat gives every file the inode 0 here: the file's own
// identity is its volume's serial number with its index on that volume.
bool same_place(const std::string& a, const std::string& b) {
    BY_HANDLE_FILE_INFORMATION ia{}, ib{};
    if (file_identity(a, ia) && file_identity(b, ib)) {
        return ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber && ia.nFileIndexHigh == ib.nFileIndexHigh &&
               ia.nFileIndexLow == ib.nFileIndexLow;
    }
    std::error_code ea, eb;
    const auto ca = std::filesystem::weakly_canonical(fs_path(a), ea);
    const auto cb = std::filesystem::weakly_canonical(fs_path(b), eb);
    return !ea && !eb && ca == cb;
}

std::filesystem::path fs_path(const std::string& utf8) { return std::filesystem::path(windows::wide(utf8)); }

std::string utf8_path(const std::filesystem::path& path) { return windows::utf8(path.native()); }

namespace {

bool missing(DWORD stream) {
    const HANDLE h = GetStdHandle(stream);
    return h == nullptr || h == INVALID_HANDLE_VALUE;
}

}  // namespace

void prepare_streams() {
    // A program of the window subsystem starts without a console: started
    // from one, it writes there; started from Explorer, nowhere. Streams that
    // were handed over (a pipe, a file) stay as they are.
    const bool out_missing = missing(STD_OUTPUT_HANDLE), err_missing = missing(STD_ERROR_HANDLE);
    if ((out_missing || err_missing) && AttachConsole(ATTACH_PARENT_PROCESS)) {
        std::FILE* reopened = nullptr;
        if (out_missing) (void)freopen_s(&reopened, "CONOUT$", "w", stdout);
        if (err_missing) (void)freopen_s(&reopened, "CONOUT$", "w", stderr);
    }
    // The same bytes as on other systems: no carriage returns added.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

std::vector<std::string> arguments(int argc, char** argv) {
    int count = 0;
    LPWSTR* wide_args = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide_args) return {argv, argv + argc};
    std::vector<std::string> args;
    for (int i = 0; i < count; ++i) args.push_back(windows::utf8(wide_args[i]));
    LocalFree(wide_args);
    return args;
}

// Windows has no such signals: those writes fail as they are.
void ignore_write_signals() {}

namespace {

std::atomic<bool> g_quit{false};
std::atomic<bool> g_catching{false};

// Windows calls this on a thread of its own. The closing of the console (and
// the end of the session) ends the process once the handler returns: the
// handler waits for the run to end its own way first, as it does at its next
// step. A second Ctrl+C goes on to the default handler, which ends the
// process at once.
BOOL WINAPI on_console_quit(DWORD event) {
    if (!g_catching || g_quit.exchange(true)) return FALSE;
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
        for (int i = 0; i < 100 && g_catching; ++i) Sleep(50);
    }
    return TRUE;
}

}  // namespace

void catch_quit_signals() {
    g_quit = false;
    g_catching = true;
    SetConsoleCtrlHandler(&on_console_quit, TRUE);
}

void release_quit_signals() {
    g_catching = false;
    SetConsoleCtrlHandler(&on_console_quit, FALSE);
}

bool quit_requested() { return g_quit; }

std::string default_screenshot_folder() {
    PWSTR folder = nullptr;
    std::string path = ".";
    if (SHGetKnownFolderPath(FOLDERID_Pictures, KF_FLAG_CREATE, nullptr, &folder) == S_OK) path = windows::utf8(folder);
    CoTaskMemFree(folder);
    return path;
}

}  // namespace nebulark::platform::os
