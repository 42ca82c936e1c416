// SPDX-License-Identifier: MIT
// safe_open.cpp - folders and files opened one component at a time.
#include "run/safe_open.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/statfs.h>
#include <unistd.h>
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/xattr.h>
#define NEBULARK_HAVE_XATTR 1
#endif

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <utility>

namespace nebulark::detail {

namespace {

#ifdef O_PATH
// A folder on the way needs only to be passed through, not read.
constexpr int kPassFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
#else
constexpr int kPassFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
#endif
// The kernel follows a link 40 deep at most; so do we.
constexpr int kMostLinks = 40;

struct Fd {
    int fd = -1;
    explicit Fd(int f = -1) : fd(f) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    void reset(int f) {
        if (fd >= 0) ::close(fd);
        fd = f;
    }
    int release() { return std::exchange(fd, -1); }
};

// The names of a path, in order; an absolute path starts from the root.
std::deque<std::string> components(const std::string& path) {
    std::deque<std::string> parts;
    std::size_t at = 0;
    while (at <= path.size()) {
        const std::size_t slash = path.find('/', at);
        const std::size_t end = slash == std::string::npos ? path.size() : slash;
        if (end > at) parts.emplace_back(path, at, end - at);
        if (slash == std::string::npos) break;
        at = slash + 1;
    }
    return parts;
}

// A group of the owner's name, the owner's own, with no other member named.
bool private_group_of_owner(const struct stat& st) {
    const group* g = ::getgrgid(st.st_gid);
    if (!g || !g->gr_name) return false;
    const std::string group_name = g->gr_name;
    for (char** member = g->gr_mem; member && *member; ++member) {
        const passwd* m = ::getpwnam(*member);
        if (!m || m->pw_uid != st.st_uid) return false;
    }
    const passwd* owner = ::getpwuid(st.st_uid);
    return owner && owner->pw_name && group_name == owner->pw_name && owner->pw_gid == st.st_gid;
}

// Whether `link` (in the folder `folder_fd`) may be followed.
bool may_follow(int folder_fd, const struct stat& link) {
    struct stat folder {};
    if (::fstat(folder_fd, &folder) != 0) return false;
    if (!others_may_write(folder_fd, folder)) return true;
    return link.st_uid == ::geteuid() || link.st_uid == folder.st_uid;
}

// A link under /proc (/proc/self/fd/1, which /dev/stdout leads to) names an
// open file rather than a path; only the kernel can follow it.
bool on_proc(int folder_fd) {
    struct statfs fs {};
    constexpr long kProcSuperMagic = 0x9fa0;
    return ::fstatfs(folder_fd, &fs) == 0 && static_cast<long>(fs.f_type) == kProcSuperMagic;
}

// The link's text, or empty with errno set.
std::string link_text(int folder_fd, const std::string& name) {
    std::string text(256, '\0');
    for (;;) {
        const ssize_t n = ::readlinkat(folder_fd, name.c_str(), text.data(), text.size());
        if (n < 0) return {};
        if (static_cast<std::size_t>(n) < text.size()) {
            text.resize(static_cast<std::size_t>(n));
            return text;
        }
        text.resize(text.size() * 2);
    }
}

constexpr const char* kPlantedLink = "a link in a folder that others may write in leads there";

// Walks `parts` from the folder `start` (taken over), each folder opened by
// itself; a link is followed by its text, by the rules above. Stops before
// the last `keep` names, which are left in `parts`. The folder reached, or -1
// with `why`.
int walk(int start, std::deque<std::string>& parts, std::size_t keep, bool create, int& links, std::string& why) {
    Fd at(start);
    while (parts.size() > keep) {
        const std::string name = std::move(parts.front());
        parts.pop_front();
        if (name == ".") continue;
        int next = ::openat(at.fd, name.c_str(), kPassFlags);
        if (next < 0 && errno == ENOENT && create) {
            if (::mkdirat(at.fd, name.c_str(), 0777) != 0 && errno != EEXIST) {
                why = std::strerror(errno);
                return -1;
            }
            next = ::openat(at.fd, name.c_str(), kPassFlags);
        }
        struct stat st {};
        const int err = errno;
        // A link fails the open (with ELOOP, ENOTDIR or, on some kernels, EACCES).
        if (next < 0 && err != ENOENT && ::fstatat(at.fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISLNK(st.st_mode)) {
            if (!may_follow(at.fd, st)) {
                why = kPlantedLink;
                return -1;
            }
            if (++links > kMostLinks) {
                why = std::strerror(ELOOP);
                return -1;
            }
            if (on_proc(at.fd)) {
                next = ::openat(at.fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            } else {
                const std::string text = link_text(at.fd, name);
                if (text.empty()) {
                    why = std::strerror(errno ? errno : ENOENT);
                    return -1;
                }
                std::deque<std::string> more = components(text);
                parts.insert(parts.begin(), more.begin(), more.end());
                if (text[0] == '/') at.reset(::open("/", kPassFlags));
                if (at.fd < 0) {
                    why = std::strerror(errno);
                    return -1;
                }
                continue;
            }
        }
        if (next < 0) {
            why = err == ENOTDIR ? "not a directory" : std::strerror(err);
            return -1;
        }
        at.reset(next);
    }
    return at.release();
}

int start_of(const std::string& path, std::string& why) {
    const int fd = ::open(!path.empty() && path[0] == '/' ? "/" : ".", kPassFlags);
    if (fd < 0) why = std::strerror(errno);
    return fd;
}

}  // namespace

bool others_may_write(int folder_fd, const struct stat& folder) {
    bool group_writes = (folder.st_mode & S_IWGRP) != 0;
#ifdef NEBULARK_HAVE_XATTR
    // POSIX ACL in the kernel's format: a version, then entries of a tag, the
    // permissions and an id. With an ACL the group bits are its mask.
    std::uint8_t acl[1024];
    char self[64];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", folder_fd);
    ssize_t size = ::fgetxattr(folder_fd, "system.posix_acl_access", acl, sizeof acl);
    if (size < 0 && errno == EBADF) size = ::getxattr(self, "system.posix_acl_access", acl, sizeof acl);
    if (size < 0 && errno == ERANGE) return true;  // an ACL longer than any a folder needs
    if (size >= 4) {
        constexpr std::uint16_t kUser = 0x02, kGroupObj = 0x04, kGroup = 0x08, kMask = 0x10, kWrite = 0x02;
        bool mask_writes = true, named_writes = false, owning_group_writes = false;
        for (ssize_t at = 4; at + 8 <= size; at += 8) {
            std::uint16_t tag, perm;
            std::uint32_t id;
            std::memcpy(&tag, acl + at, 2);
            std::memcpy(&perm, acl + at + 2, 2);
            std::memcpy(&id, acl + at + 4, 4);
            if (tag == kMask) mask_writes = perm & kWrite;
            if (tag == kGroupObj) owning_group_writes = perm & kWrite;
            if ((tag == kUser && id != folder.st_uid) || tag == kGroup) named_writes = named_writes || (perm & kWrite);
        }
        if (mask_writes && named_writes) return true;
        group_writes = mask_writes && owning_group_writes;
    }
#endif
    if (folder.st_mode & S_IWOTH) return true;
    return group_writes && !private_group_of_owner(folder);
}

int open_folder(const std::string& path, bool create, std::string& why) {
    int links = 0;
    std::deque<std::string> parts = components(path);
    const int start = start_of(path, why);
    if (start < 0) return -1;
    Fd reached(walk(start, parts, 0, create, links, why));
    if (reached.fd < 0) return -1;
    // The folder itself is read as well as passed through.
    const int fd = ::openat(reached.fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) why = std::strerror(errno);
    return fd;
}

int open_output_file(const std::string& path, std::string& why) {
    int links = 0;
    Fd folder(start_of(path, why));
    if (folder.fd < 0) return -1;
    std::deque<std::string> parts = components(path);
    for (;;) {
        if (parts.empty()) {
            why = std::strerror(EISDIR);
            return -1;
        }
        folder.reset(walk(folder.release(), parts, 1, false, links, why));
        if (folder.fd < 0) return -1;
        const std::string name = parts.back();
        parts.clear();
        constexpr int kFlags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK;
        int fd = ::openat(folder.fd, name.c_str(), kFlags | O_NOFOLLOW, 0666);
        struct stat st {};
        const int err = errno;
        if (fd < 0 && ::fstatat(folder.fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) {
            if (!may_follow(folder.fd, st)) {
                why = kPlantedLink;
                return -1;
            }
            if (++links > kMostLinks) {
                why = std::strerror(ELOOP);
                return -1;
            }
            if (on_proc(folder.fd)) {
                fd = ::openat(folder.fd, name.c_str(), kFlags, 0666);
                if (fd < 0) {
                    why = std::strerror(errno);
                    return -1;
                }
            } else {
                const std::string text = link_text(folder.fd, name);
                if (text.empty()) {
                    why = std::strerror(errno ? errno : ENOENT);
                    return -1;
                }
                parts = components(text);
                if (text[0] == '/') folder.reset(::open("/", kPassFlags));
                if (folder.fd < 0) {
                    why = std::strerror(errno);
                    return -1;
                }
                continue;
            }
        }
        if (fd < 0) {
            why = err == ENXIO ? "no process reads that pipe" : std::strerror(err);
            return -1;
        }
        // Written to as any file is: a pipe's writes wait for its reader.
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
        return fd;
    }
}

}  // namespace nebulark::detail
