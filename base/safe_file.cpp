#include "safe_file.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <filesystem>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include "error.h"


static SafeFileCalls calls{::write, ::fsync};

void set_safe_file_calls(const SafeFileCalls* replacement)
{
    calls = replacement ? *replacement : SafeFileCalls{::write, ::fsync};
}

// ---- Temporary files: their names, their removal on SIGTERM and SIGHUP, and stale ones ----

// ".polyskin.PID.XXXXXX": the process that writes it is in the name, so that a later save can
// tell a file left by a program that was killed from one that is still being written.
static const char temp_prefix[] = ".polyskin.";
// A temporary file not written for longer than this, whose process is gone, is stale.
constexpr time_t kStaleSeconds = 60;

// The temporary files that exist while their saves run, for the signal handler, which may only
// read them. A slot is 0 free, 1 being filled or emptied, 2 holding a file to remove.
struct PendingTemp {
    std::atomic<int> state{0};
    char path[PATH_MAX];
};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads the slots");
constexpr int kPendingSlots = 8;
static PendingTemp pending[kPendingSlots];

static void remove_pending_and_end(int sig)
{
    for (PendingTemp& slot : pending)
        if (slot.state.load() == 2)
            unlink(slot.path);
    // Then the signal's own action: the program ends as it would have without the handler.
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(sig, &action, nullptr);
    raise(sig);
}

// Installed where the signal would end the program anyway: an ignored signal or another
// handler of the program's own is left as it is. Looked at again by every save, so that a
// signal set back to its default action (a child process's) is watched again.
static void watch_end_signals()
{
    for (const int sig : {SIGTERM, SIGHUP}) {
        struct sigaction old {};
        if (sigaction(sig, nullptr, &old) != 0 || (old.sa_flags & SA_SIGINFO) || old.sa_handler != SIG_DFL)
            continue;
        struct sigaction action {};
        action.sa_handler = remove_pending_and_end;
        sigemptyset(&action.sa_mask);
        sigaddset(&action.sa_mask, SIGTERM);
        sigaddset(&action.sa_mask, SIGHUP);
        sigaction(sig, &action, nullptr);
    }
}

// Holds SIGTERM and SIGHUP back on this thread while a temporary file is made or removed, so
// that the handler never sees a half-filled slot nor misses a file that already exists.
class EndSignalsHeld {
public:
    EndSignalsHeld()
    {
        sigset_t both;
        sigemptyset(&both);
        sigaddset(&both, SIGTERM);
        sigaddset(&both, SIGHUP);
        pthread_sigmask(SIG_BLOCK, &both, &old_);
    }
    ~EndSignalsHeld() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
    EndSignalsHeld(const EndSignalsHeld&) = delete;
    EndSignalsHeld& operator=(const EndSignalsHeld&) = delete;

private:
    sigset_t old_;
};

// Puts path into a free slot; -1 when it has none (the file is then only removed by the save
// itself, or later as a stale one).
static int remember_pending(const std::string& path)
{
    if (path.size() >= PATH_MAX)
        return -1;
    for (int i = 0; i < kPendingSlots; ++i) {
        int expected = 0;
        if (pending[i].state.compare_exchange_strong(expected, 1)) {
            memcpy(pending[i].path, path.c_str(), path.size() + 1);
            pending[i].state.store(2);
            return i;
        }
    }
    return -1;
}

static void forget_pending(int slot)
{
    if (slot >= 0) {
        pending[slot].state.store(1);
        pending[slot].state.store(0);
    }
}

// The process in a name of the temporary files' pattern, or 0 for any other name.
static pid_t temp_owner(const char* name)
{
    const size_t prefix_length = sizeof temp_prefix - 1;
    if (strncmp(name, temp_prefix, prefix_length) != 0)
        return 0;
    const char* p = name + prefix_length;
    long pid = 0;
    const char* digits = p;
    while (*p >= '0' && *p <= '9' && p - digits < 10)
        pid = pid * 10 + (*p++ - '0');
    if (p == digits || *p != '.')
        return 0;
    ++p;
    // mkstemp's six letters or digits end the name.
    for (int i = 0; i < 6; ++i, ++p)
        if (!((*p >= '0' && *p <= '9') || (*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z')))
            return 0;
    return *p == '\0' && pid > 0 && pid <= INT_MAX ? pid_t(pid) : 0;
}

// Removes the temporary files of the pattern in folder that were last written more than a
// minute ago by a process that no longer runs: what a save killed outright left behind.
static void remove_stale_temps(const std::string& folder)
{
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return;
    const time_t now = time(nullptr);
    const pid_t self = getpid();
    while (const dirent* entry = readdir(dir)) {
        const pid_t owner = temp_owner(entry->d_name);
        if (owner == 0 || owner == self)
            continue;
        struct stat status;
        if (fstatat(dirfd(dir), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode) ||
            now - status.st_mtime <= kStaleSeconds)
            continue;
        // A process that runs, even one of another user's (EPERM), may still be saving.
        if (kill(owner, 0) == 0 || errno != ESRCH)
            continue;
        unlinkat(dirfd(dir), entry->d_name, 0);
    }
    closedir(dir);
}

// ---- The stream ----

static ssize_t cookie_write(void* cookie, const char* buf, size_t size)
{
    auto* file = static_cast<SafeFile*>(cookie);
    size_t done = 0;
    while (!file->failed && done < size) {
        const ssize_t n = calls.write(file->fd, buf + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            file->failed = true;
            file->error_number = n < 0 ? errno : ENOSPC;
            break;
        }
        done += static_cast<size_t>(n);
    }
    // Report success to the stream either way, so that the stream stays usable; commit() looks
    // at the remembered failure.
    return static_cast<ssize_t>(size);
}

static int cookie_close(void* cookie)
{
    auto* file = static_cast<SafeFile*>(cookie);
    if (file->fd >= 0 && close(file->fd) != 0) {
        file->failed = true;
        file->error_number = errno;
    }
    file->fd = -1;
    return 0;
}

// Where a symbolic link leads, made absolute against the link's folder; path itself when it
// is no link.
static std::string through_links(const std::string& path)
{
    namespace fs = std::filesystem;
    fs::path p = path;
    std::error_code ec;
    // A chain of links ends within a few steps; a loop is left to open() to refuse.
    for (int i = 0; i < 40 && fs::is_symlink(fs::symlink_status(p, ec)); ++i) {
        const fs::path to = fs::read_symlink(p, ec);
        if (ec)
            break;
        p = to.is_absolute() ? to : p.parent_path() / to;
    }
    return p.string();
}

void SafeFile::fail(const std::string& why)
{
    failed = true;
    if (reason_.empty())
        reason_ = why;
}

SafeFile::SafeFile(const char* target_path) : target_(target_path ? target_path : "")
{
    if (target_.empty())
        return;
    target_ = through_links(target_);
    struct stat old_file;
    const bool exists = stat(target_.c_str(), &old_file) == 0;
    if (exists && !S_ISREG(old_file.st_mode)) {
        fail("not a regular file");
        return;
    }
    // Refused as the shell refuses "echo x > file", and a file nobody may write is read-only
    // even for the superuser.
    if (exists && (access(target_.c_str(), W_OK) != 0 || (old_file.st_mode & 0222) == 0)) {
        fail("the file is read-only");
        return;
    }
    old_links_ = exists ? static_cast<unsigned long>(old_file.st_nlink) : 0;
    // A short name beside the target, so that a target name of up to NAME_MAX bytes still
    // leaves room for it.
    const std::filesystem::path target(target_);
    const std::string folder = target.parent_path().string();
    remove_stale_temps(folder);
    watch_end_signals();
    std::string buf =
        (target.parent_path() / (temp_prefix + std::to_string(getpid()) + ".XXXXXX")).string();
    {
        const EndSignalsHeld held;
        fd = mkstemp(buf.data());
        if (fd >= 0)
            pending_slot_ = remember_pending(buf);
    }
    if (fd < 0) {
        fail(strerror(errno));
        return;
    }
    temp_ = buf;
    // A replaced file keeps its permissions; a new one gets those an ordinary new file would get.
    if (exists)
        fchmod(fd, old_file.st_mode & 07777);
    else {
        const mode_t mask = umask(0);
        umask(mask);
        fchmod(fd, 0666 & ~mask);
    }
    cookie_io_functions_t io{};
    io.write = cookie_write;
    io.close = cookie_close;
    stream_ = fopencookie(this, "w", io);
    if (!stream_) {
        fail(strerror(errno));
        close(fd);
        fd = -1;
        forget_temp(true);
    }
}

// The temporary file is no longer pending: removed (a save that failed or was given up) or
// renamed over the target.
void SafeFile::forget_temp(bool remove)
{
    const EndSignalsHeld held;
    if (remove && !temp_.empty())
        unlink(temp_.c_str());
    forget_pending(pending_slot_);
    pending_slot_ = -1;
    temp_.clear();
}

SafeFile::~SafeFile()
{
    if (stream_)
        fclose(stream_);
    if (!temp_.empty())
        forget_temp(true);
}

std::string SafeFile::failure_detail() const
{
    return reason_.empty() ? target_ : target_ + ": " + reason_;
}

// What the status line says after a file with other names was replaced under this one.
static std::string other_names_note(const std::string& path, unsigned long others)
{
    const std::string count = std::to_string(others);
    return path + (others == 1 ? ": the file's other name (1 hard link) keeps the old content"
                               : ": the file's other names (" + count + " hard links) keep the old content");
}

bool SafeFile::commit()
{
    return write_out();
}

bool SafeFile::write_out()
{
    if (!stream_)
        return false;
    if (fflush(stream_) != 0)
        failed = true;
    if (!failed && fd >= 0 && calls.fsync(fd) != 0) {
        failed = true;
        error_number = errno;
    }
    fclose(stream_);
    stream_ = nullptr;
    if (failed) {
        fail(strerror(error_number ? error_number : EIO));
        return false;
    }
    // The new content is on the disk before the name moves to it: whatever fails up to here,
    // and a kill at any moment, leaves the old file as it was, under every name it has.
    {
        const EndSignalsHeld held;
        if (rename(temp_.c_str(), target_.c_str()) != 0) {
            fail(strerror(errno));
            return false;
        }
        forget_temp(false);
    }
    if (old_links_ > 1) {
        note_ = other_names_note(target_, old_links_ - 1);
        show_status(note_);
    }
    return true;
}
