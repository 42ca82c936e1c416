// SPDX-License-Identifier: MIT
// png.cpp - the folders PNG files are written into, on POSIX systems: no
// link is followed and no picture is seen half written (the Windows form is
// windows/picture_folder.cpp; the pictures themselves, pictures.cpp).
#include "run/png.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/quoted.h"
#include "run/safe_open.h"

namespace nebulark::detail {

namespace {

// Writes pictures into one folder, which a PictureFolder opens and checks once and then holds by
// descriptor. The public writers prepare the pixels and pass write a callback that runs encode on
// the open stream. write fills a file that does not yet have its final name, and only after a
// complete encode and flush tries to give it one, taking further candidates or replacing an old
// file as Taken asks. Failures are thrown as runtime_error; an empty name returned means that the
// candidates were all in use.
std::string shown(const std::string& path) { return platform::quoted(path, 256); }

// This machine's name as it goes into a temporary file's name: without the
// dots and slashes that would make the name ambiguous.
const std::string& host_tag() {
    static const std::string tag = [] {
        char host[256] = {};
        if (::gethostname(host, sizeof host - 1) != 0 || !host[0]) return std::string("host");
        std::string t = host;
        for (char& c : t) {
            if (c == '.' || c == '/' || static_cast<unsigned char>(c) < 0x20) c = '_';
        }
        return t;
    }();
    return tag;
}

// A name for a temporary file that no other writer, in this process or
// another, on this machine or another sharing the folder, picks at the same
// moment: ".NAME.HOST-PID-N.tmp". It says whose it is, so that a later run
// can remove what a killed one left.
std::string temporary_name(const std::string& name) {
    static std::atomic<unsigned> counter{0};
    return "." + name + "." + host_tag() + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tmp";
}

// The process that wrote the temporary file `entry` when it is one of this
// machine's, else 0.
long writer_of(const std::string& entry) {
    constexpr std::string_view kTail = ".tmp";
    if (entry.size() < 8 || entry[0] != '.' || !entry.ends_with(kTail)) return 0;
    const std::string middle = entry.substr(0, entry.size() - kTail.size());
    const std::size_t dot = middle.rfind('.');
    if (dot == std::string::npos) return 0;
    const std::string owner = middle.substr(dot + 1);  // HOST-PID-N
    const std::size_t n_dash = owner.rfind('-');
    if (n_dash == std::string::npos || n_dash == 0) return 0;
    const std::size_t pid_dash = owner.rfind('-', n_dash - 1);
    if (pid_dash == std::string::npos || owner.substr(0, pid_dash) != host_tag()) return 0;
    const std::string pid = owner.substr(pid_dash + 1, n_dash - pid_dash - 1);
    if (pid.empty() || pid.size() > 9 || pid.find_first_not_of("0123456789") != std::string::npos) return 0;
    return std::stol(pid);
}

// Removes the temporary files of the user's own runs on this machine that
// were killed while writing (where the file system has no files without a
// name): their process is gone.
void remove_left_temporaries(int folder) {
    const int copy = ::dup(folder);
    if (copy < 0) return;
    DIR* dir = ::fdopendir(copy);
    if (!dir) {
        ::close(copy);
        return;
    }
    ::rewinddir(dir);
    std::vector<std::string> stale;
    while (const dirent* e = ::readdir(dir)) {
        const std::string entry = e->d_name;
        const long pid = writer_of(entry);
        if (pid <= 0 || (pid != ::getpid() && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH))) continue;
        struct stat st {};
        if (::fstatat(folder, entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            st.st_uid == ::geteuid()) {
            stale.push_back(entry);
        }
    }
    ::closedir(dir);
    for (const std::string& entry : stale) ::unlinkat(folder, entry.c_str(), 0);
}

// A new file in `folder` without a name; or, where the file system has none,
// a hidden one made afresh (O_EXCL), never a link, whose name goes into
// `temp`. -1, with errno set, when neither can be made.
int open_unnamed(int folder, const std::string& name, std::string& temp) {
    int fd = ::openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL || errno == ENOENT)) {
        for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
            temp = temporary_name(name);
            fd = ::openat(folder, temp.c_str(), O_CREAT | O_EXCL | O_NOFOLLOW | O_WRONLY | O_CLOEXEC, 0666);
            if (fd < 0 && errno != EEXIST) break;
        }
    }
    return fd;
}

// Gives the whole picture in `out` (unnamed, or named `temp`) the name `name`,
// which must be free; 0 or the errno of the failure.
int give_name(int folder, std::FILE* out, std::string& temp, const std::string& name) {
    if (temp.empty()) {
        char self[64];
        std::snprintf(self, sizeof self, "/proc/self/fd/%d", ::fileno(out));
        if (::linkat(AT_FDCWD, self, folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
        if (errno != ENOENT) return errno;
        // No /proc: the same by the descriptor itself.
        return ::linkat(::fileno(out), "", folder, name.c_str(), AT_EMPTY_PATH) == 0 ? 0 : errno;
    }
    if (::renameat2(folder, temp.c_str(), folder, name.c_str(), RENAME_NOREPLACE) == 0) {
        temp.clear();
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system without that kind of rename: a link cannot replace either.
    if (::linkat(folder, temp.c_str(), folder, name.c_str(), 0) != 0) return errno;
    return 0;
}

// Gives the picture in `out` the name `name` in one step, by a rename over
// whatever plain file holds it: runs sharing the folder may replace each
// other's pictures, but none finds the name gone or taken again halfway.
// 0 or the errno of the failure.
int replace_name(int folder, std::FILE* out, std::string& temp, const std::string& name) {
    if (temp.empty()) {
        // The picture without a name gets a temporary one first.
        char self[64];
        std::snprintf(self, sizeof self, "/proc/self/fd/%d", ::fileno(out));
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string candidate = temporary_name(name);
            int linked = ::linkat(AT_FDCWD, self, folder, candidate.c_str(), AT_SYMLINK_FOLLOW);
            if (linked != 0 && errno == ENOENT) linked = ::linkat(::fileno(out), "", folder, candidate.c_str(), AT_EMPTY_PATH);
            if (linked == 0) {
                temp = candidate;
                break;
            }
            if (errno != EEXIST) return errno;
        }
        if (temp.empty()) return EEXIST;
    }
    if (::renameat(folder, temp.c_str(), folder, name.c_str()) != 0) return errno;
    temp.clear();
    return 0;
}

}  // namespace

PictureFolder::PictureFolder(const std::string& path, bool create, const char* role) : path_(path) {
    // Opened once, component by component, following no link that another
    // user could have planted; every picture is then written relative to it.
    std::string why;
    fd_ = open_folder(path, create, why);
    if (fd_ < 0) throw std::runtime_error(std::string("cannot open ") + role + " " + shown(path) + ": " + why);
    struct stat st {};
    std::string refusal;
    if (::fstat(fd_, &st) != 0) {
        refusal = std::strerror(errno);
    } else if (others_may_write(fd_, st) &&
               !((st.st_mode & S_ISVTX) && (st.st_uid == ::geteuid() || st.st_uid == 0))) {
        refusal = "others may write in it (chmod go-w, or a sticky folder of your own: chmod +t)";
    } else if (::faccessat(fd_, ".", W_OK, AT_EACCESS) != 0) {
        refusal = std::strerror(errno);
    }
    if (!refusal.empty()) {
        ::close(fd_);
        throw std::runtime_error(std::string("cannot write into ") + role + " " + shown(path) + ": " + refusal);
    }
    remove_left_temporaries(fd_);
}

PictureFolder::~PictureFolder() {
    if (fd_ >= 0) ::close(fd_);
}

std::string PictureFolder::file_path(const std::string& name) const {
    // For messages and callers; write itself reaches the file through fd_ and the bare name.
    return (std::filesystem::path(path_) / name).string();
}

std::string PictureFolder::write(const std::function<std::string(int)>& name_for, int count, Taken taken,
                                 const Encoder& encode_into) {
    std::string name = name_for(1);
    auto fail = [&](const std::string& why) -> std::string {
        throw std::runtime_error("cannot write " + shown(file_path(name)) + ": " + why);
    };

    std::string temp;
    const int fd = open_unnamed(fd_, name, temp);
    if (fd < 0) return fail(std::strerror(errno));
    std::FILE* out = ::fdopen(fd, "wb");
    if (!out) {
        const int err = errno;
        ::close(fd);
        if (!temp.empty()) ::unlinkat(fd_, temp.c_str(), 0);
        return fail(std::strerror(err));
    }
    // Whatever happens below, the stream is closed and a temporary name removed.
    struct Cleanup {
        std::FILE*& out;
        int folder;
        const std::string& temp;
        ~Cleanup() {
            if (out) std::fclose(out);
            if (!temp.empty()) ::unlinkat(folder, temp.c_str(), 0);
        }
    } cleanup{out, fd_, temp};

    std::string why;
    if (!encode_into(out, why)) return fail(why);
    if (std::fflush(out) != 0 || std::ferror(out)) return fail(std::strerror(errno));

    // The picture is whole; now it gets its name, which must be free.
    int err = give_name(fd_, out, temp, name);
    for (int n = 2; err == EEXIST && taken == Taken::keep; ++n) {
        if (n > count) return {};
        name = name_for(n);
        err = give_name(fd_, out, temp, name);
    }
    // A picture that replaces an earlier one takes its name by a rename over it.
    for (int attempt = 0; err == EEXIST && attempt < 100; ++attempt) {
        struct stat st {};
        if (::fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) return fail(std::strerror(errno));
            err = give_name(fd_, out, temp, name);  // removed meanwhile: the name is free again
            continue;
        }
        if (S_ISLNK(st.st_mode)) return fail("a link has that name");
        if (!S_ISREG(st.st_mode)) return fail("something other than a file has that name");
        if (st.st_uid != ::geteuid()) return fail("a file of another user has that name");
        err = replace_name(fd_, out, temp, name);
    }
    if (err != 0) return fail(std::strerror(err));

    const int closed = std::fclose(std::exchange(out, nullptr));
    if (closed != 0) {
        const int close_err = errno;
        ::unlinkat(fd_, name.c_str(), 0);
        return fail(std::strerror(close_err));
    }
    return name;
}

}  // namespace nebulark::detail
