// SPDX-License-Identifier: MIT
// clip.cpp - clips encoded by ffmpeg, written as safely as snapshots are.
//
// ffmpeg is found on the PATH and started without a shell, from an argument
// vector; the frames reach it through a pipe as raw 8-bit indexed pictures,
// so that GIF and animated PNG keep the sixteen colours exactly. Their
// palette stays the same from frame to frame (an animated PNG has one for
// all its frames): each colour shown keeps the entry it got when it first
// appeared, so that a change of the background changes the pixels instead. It writes into a file without a name in the clip's folder
// (handed over as a descriptor), which is linked under its name only once
// ffmpeg has ended with success: a failed or killed recording leaves nothing.
// Its messages go into a file in memory; the last of them tells why it
// failed.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/clip.h"
#include "core/quoted.h"
#include "run/safe_open.h"
#include "screen.h"

extern char** environ;

namespace nebulark::platform {

namespace {

std::string shown(const std::string& path) { return quoted(path, 256); }

// The first executable ffmpeg in the PATH's folders (an empty one is the
// working directory); empty when none.
std::string find_ffmpeg() {
    const char* path = std::getenv("PATH");
    std::string_view folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    for (;;) {
        const std::size_t colon = folders.find(':');
        const std::string_view folder = folders.substr(0, colon);
        std::string candidate;
        candidate.reserve(folder.size() + 8);
        candidate.append(folder.empty() ? std::string_view(".") : folder).append("/ffmpeg");
        struct stat st {};
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        if (colon == std::string_view::npos) return {};
        folders.remove_prefix(colon + 1);
    }
}

// A descriptor moved above the standard three and the encoder's output
// (3), so that placing it in the child never finds its target taken.
int lifted(int fd) {
    if (fd < 0 || fd > 9) return fd;
    const int high = ::fcntl(fd, F_DUPFD_CLOEXEC, 10);
    ::close(fd);
    return high;
}

// What ffmpeg is told for each format: the encoder and its settings. H.264
// and VP9 in the 4:2:0 colour every player plays, at an even enlargement
// (clip_factor), converted without blending neighbours; GIF and animated PNG
// take the indexed pictures as they are.
std::vector<std::string> encoder_arguments(ClipFormat format) {
    switch (format) {
        case ClipFormat::mp4:
            return {"-sws_flags", "neighbor+accurate_rnd", "-c:v", "libx264", "-preset", "fast", "-crf", "16",
                    "-tune", "animation", "-pix_fmt", "yuv420p", "-movflags", "+faststart", "-f", "mp4"};
        case ClipFormat::webm:
            return {"-sws_flags", "neighbor+accurate_rnd", "-c:v", "libvpx-vp9", "-crf", "24", "-b:v", "0",
                    "-deadline", "realtime", "-cpu-used", "8", "-row-mt", "1", "-pix_fmt", "yuv420p", "-f", "webm"};
        case ClipFormat::gif: return {"-c:v", "gif", "-loop", "0", "-f", "gif"};
        case ClipFormat::apng: return {"-c:v", "apng", "-plays", "0", "-f", "apng"};
    }
    return {};
}

class FfmpegClip final : public ClipWriter {
public:
    FfmpegClip(const std::string& path, ClipFormat format, int scale, double expected_end_ms);
    ~FfmpegClip() override { abandon(); }
    FfmpegClip(const FfmpegClip&) = delete;
    FfmpegClip& operator=(const FfmpegClip&) = delete;

    void add(const std::uint8_t* colours, const std::array<std::uint32_t, 16>& palette, std::int64_t count) override;
    void finish() override;

private:
    [[noreturn]] void fail(const std::string& why);
    void abandon();
    void close_input();
    int wait_encoder();
    std::string encoder_message() const;
    void show_progress(bool last);
    void open_folder_for(const std::string& folder);
    void start_encoder(const std::string& ffmpeg, ClipFormat format);

    std::string path_, name_, progress_name_;
    int rate_, factor_;
    double expected_end_ms_;
    int folder_ = -1;   // the clip's folder
    int file_ = -1;     // the clip, without a name until it is whole
    int input_ = -1;    // the pipe into ffmpeg
    int messages_ = -1; // ffmpeg's standard error
    pid_t pid_ = -1;
    std::vector<std::uint8_t> frame_;  // one indexed picture and its palette, as ffmpeg reads them
    std::vector<std::uint32_t> colours_;  // the palette's entries so far (0xFFRRGGBB)
    std::int64_t frames_ = 0;
    bool terminal_ = false;
    std::chrono::steady_clock::time_point shown_at_{};
};

FfmpegClip::FfmpegClip(const std::string& path, ClipFormat format, int scale, double expected_end_ms)
    : path_(path), rate_(clip_frame_rate(format)), factor_(clip_factor(format, scale)),
      expected_end_ms_(expected_end_ms) {
    const std::filesystem::path p(path);
    name_ = p.filename().string();
    // On the progress line as it is, unless it holds bytes that would act on
    // the terminal: then quoted, as the messages quote.
    progress_name_ = name_;
    for (unsigned char c : name_) {
        if (c < 0x20 || c == 0x7F) progress_name_ = shown(name_);
    }
    const std::string folder = p.has_parent_path() ? p.parent_path().string() : ".";
    if (name_.empty() || name_ == "." || name_ == "..") throw ClipError("--record needs a file name, not " + shown(path));
    open_folder_for(folder);
    const std::string ffmpeg = find_ffmpeg();
    if (ffmpeg.empty()) {
        ::close(folder_);
        throw ClipError("--record needs ffmpeg, which is not on the PATH: install it (on Debian and Ubuntu: apt install ffmpeg)");
    }
    start_encoder(ffmpeg, format);
    terminal_ = ::isatty(2) != 0;
}

// Opens the clip's folder once, as snapshot folders are, following no link
// that another user could have planted, and refuses it when others may write
// in it; the clip is written and named relative to it.
void FfmpegClip::open_folder_for(const std::string& folder) {
    std::string why;
    folder_ = lifted(detail::open_folder(folder, false, why));
    if (folder_ < 0) throw ClipError("cannot open clip folder " + shown(folder) + ": " + why);
    struct stat folder_st {};
    if (::fstat(folder_, &folder_st) != 0) {
        why = std::strerror(errno);
    } else if (detail::others_may_write(folder_, folder_st) &&
               !((folder_st.st_mode & S_ISVTX) && (folder_st.st_uid == ::geteuid() || folder_st.st_uid == 0))) {
        why = "others may write in it (chmod go-w, or a sticky folder of your own: chmod +t)";
    } else if (::faccessat(folder_, ".", W_OK, AT_EACCESS) != 0) {
        why = std::strerror(errno);
    }
    if (!why.empty()) {
        ::close(folder_);
        throw ClipError("cannot write into clip folder " + shown(folder) + ": " + why);
    }
    // What the clip replaces: only a plain file of the user's own, as a
    // snapshot does.
    struct stat st {};
    if (::fstatat(folder_, name_.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        const char* why = S_ISLNK(st.st_mode)        ? "a link has that name"
                          : !S_ISREG(st.st_mode)     ? "something other than a file has that name"
                          : st.st_uid != ::geteuid() ? "a file of another user has that name"
                                                     : nullptr;
        if (why) {
            ::close(folder_);
            throw ClipError("cannot write clip " + shown(path_) + ": " + why);
        }
    }
}

// Starts ffmpeg on a pipe of raw indexed frames, writing into the clip's
// unnamed file; its messages are kept for the line that reports a failure.
void FfmpegClip::start_encoder(const std::string& ffmpeg, ClipFormat format) {
    file_ = lifted(::openat(folder_, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666));
    if (file_ < 0) fail(std::string("the clip's folder takes no file without a name (") + std::strerror(errno) + ")");
    messages_ = lifted(::memfd_create("ffmpeg messages", MFD_CLOEXEC));
    int pipe_fds[2];
    if (messages_ < 0 || ::pipe2(pipe_fds, O_CLOEXEC) != 0) fail(std::strerror(errno));
    const int output = lifted(pipe_fds[0]);
    input_ = lifted(pipe_fds[1]);

    const int w = SCREEN_WIDTH * factor_, h = SCREEN_HEIGHT * factor_;
    std::vector<std::string> args = {"ffmpeg", "-hide_banner", "-loglevel", "error", "-nostats",
                                     "-f", "rawvideo", "-pix_fmt", "pal8",
                                     "-video_size", std::to_string(w) + "x" + std::to_string(h),
                                     "-framerate", std::to_string(rate_), "-i", "pipe:0"};
    for (std::string& a : encoder_arguments(format)) args.push_back(std::move(a));
    args.push_back("-y");
    args.push_back("file:/proc/self/fd/3");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, messages_, 2);
    posix_spawn_file_actions_adddup2(&actions, file_, 3);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int sig : {SIGPIPE, SIGINT, SIGTERM, SIGHUP}) sigaddset(&defaults, sig);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // A process group of its own: Ctrl+C on the terminal reaches only this
    // program, which then ends the clip whole; ffmpeg ends with its input.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    const int spawned = posix_spawn(&pid_, ffmpeg.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(output);
    if (spawned != 0) {
        pid_ = -1;
        fail("cannot start " + shown(ffmpeg) + ": " + std::strerror(spawned));
    }
    frame_.resize(static_cast<std::size_t>(w) * h + 256 * 4);
}

void FfmpegClip::fail(const std::string& why) {
    abandon();
    throw ClipError("cannot write clip " + shown(path_) + ": " + why);
}

void FfmpegClip::close_input() {
    if (input_ >= 0) ::close(input_);
    input_ = -1;
}

// ffmpeg's exit status, or -1 when it was ended by a signal.
int FfmpegClip::wait_encoder() {
    if (pid_ < 0) return -1;
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The last line ffmpeg wrote, for the message about its failure.
std::string FfmpegClip::encoder_message() const {
    if (messages_ < 0) return {};
    char text[4096];
    const off_t size = ::lseek(messages_, 0, SEEK_END);
    const off_t from = size > static_cast<off_t>(sizeof text) ? size - static_cast<off_t>(sizeof text) : 0;
    const ssize_t n = ::pread(messages_, text, sizeof text, from);
    std::string all(text, n > 0 ? static_cast<std::size_t>(n) : 0);
    while (!all.empty() && (all.back() == '\n' || all.back() == '\r')) all.pop_back();
    const std::size_t line = all.rfind('\n');
    return line == std::string::npos ? all : all.substr(line + 1);
}

void FfmpegClip::abandon() {
    close_input();
    if (pid_ >= 0) {
        ::kill(pid_, SIGKILL);
        wait_encoder();
    }
    for (int* fd : {&file_, &messages_, &folder_}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
}

void FfmpegClip::add(const std::uint8_t* colours, const std::array<std::uint32_t, 16>& palette, std::int64_t count) {
    if (count <= 0 || input_ < 0) return;
    std::array<std::uint8_t, 16> entry{};
    for (std::size_t c = 0; c < palette.size(); ++c) {
        std::size_t e = 0;
        while (e < colours_.size() && colours_[e] != palette[c]) ++e;
        if (e == colours_.size() && e < 256) colours_.push_back(palette[c]);
        entry[c] = static_cast<std::uint8_t>(std::min<std::size_t>(e, 255));
    }
    // The picture enlarged pixel by pixel, then the palette as ffmpeg keeps
    // one: 256 entries of 0xAARRGGBB in the machine's byte order.
    const int w = SCREEN_WIDTH * factor_;
    std::uint8_t* out = frame_.data();
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        const std::uint8_t* row = colours + static_cast<std::size_t>(y) * SCREEN_WIDTH;
        std::uint8_t* first = out;
        for (int x = 0; x < SCREEN_WIDTH; ++x) {
            const std::uint8_t c = entry[row[x] & 15u];
            for (int k = 0; k < factor_; ++k) *out++ = c;
        }
        for (int k = 1; k < factor_; ++k) {
            std::memcpy(out, first, static_cast<std::size_t>(w));
            out += w;
        }
    }
    std::memset(out, 0, 256 * 4);
    std::memcpy(out, colours_.data(), colours_.size() * sizeof colours_[0]);
    for (std::int64_t i = 0; i < count; ++i) {
        std::size_t done = 0;
        while (done < frame_.size()) {
            const ssize_t n = ::write(input_, frame_.data() + done, frame_.size() - done);
            if (n > 0) {
                done += static_cast<std::size_t>(n);
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else {
                close_input();
                const int status = wait_encoder();
                const std::string said = encoder_message();
                fail("ffmpeg stopped taking frames (status " + std::to_string(status) + ")" +
                     (said.empty() ? "" : ": " + said));
            }
        }
        ++frames_;
    }
    show_progress(false);
}

// On a terminal: the virtual time recorded, and where the run is to end.
void FfmpegClip::show_progress(bool last) {
    if (!terminal_) return;
    const auto now = std::chrono::steady_clock::now();
    if (!last && now - shown_at_ < std::chrono::milliseconds(200)) return;
    shown_at_ = now;
    const double seconds = static_cast<double>(frames_) / rate_;
    char line[160];
    if (expected_end_ms_ >= 0) {
        std::snprintf(line, sizeof line, "\rrecording %s: %.1f s of %.1f s", progress_name_.c_str(), seconds,
                      expected_end_ms_ / 1000);
    } else {
        std::snprintf(line, sizeof line, "\rrecording %s: %.1f s (until the keys run out)", progress_name_.c_str(),
                      seconds);
    }
    std::fputs(line, stderr);
    if (last) std::fputs("\n", stderr);
    std::fflush(stderr);
}

void FfmpegClip::finish() {
    if (pid_ < 0) return;
    show_progress(true);
    close_input();
    const int status = wait_encoder();
    if (status != 0) {
        const std::string said = encoder_message();
        fail("ffmpeg ended with status " + std::to_string(status) + (said.empty() ? "" : ": " + said));
    }
    // The clip is whole: linked under a name of its own, then moved over
    // the clip's name at once, so that an earlier clip there is replaced
    // whole.
    char self[64];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", file_);
    const std::string temp = "." + name_ + "." + std::to_string(::getpid()) + ".tmp";
    ::unlinkat(folder_, temp.c_str(), 0);
    if (::linkat(AT_FDCWD, self, folder_, temp.c_str(), AT_SYMLINK_FOLLOW) != 0 &&
        ::linkat(file_, "", folder_, temp.c_str(), AT_EMPTY_PATH) != 0) {
        fail(std::strerror(errno));
    }
    if (::renameat(folder_, temp.c_str(), folder_, name_.c_str()) != 0) {
        const int err = errno;
        ::unlinkat(folder_, temp.c_str(), 0);
        fail(std::strerror(err));
    }
    abandon();  // only closes: nothing is left to end
}

}  // namespace

std::unique_ptr<ClipWriter> start_clip(const std::string& path, ClipFormat format, int scale,
                                       double expected_end_ms) {
    return std::make_unique<FfmpegClip>(path, format, scale, expected_end_ms);
}

}  // namespace nebulark::platform
