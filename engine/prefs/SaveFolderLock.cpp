#include "engine/prefs/SaveFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>
#include <string_view>

namespace engine {
namespace fs = std::filesystem;

namespace {

std::mutex& HeldMutex() {
    static std::mutex m;
    return m;
}

std::set<std::string>& HeldFolders() {
    static std::set<std::string> folders;
    return folders;
}

std::string Key(const fs::path& folder) {
    std::error_code ec;
    fs::path p = fs::weakly_canonical(folder, ec);
    return (ec ? folder : p).lexically_normal().string();
}

// The process id the holder wrote, or empty.
std::string HolderOf(int fd) {
    char buf[32] = {};
    const ssize_t n = pread(fd, buf, sizeof buf - 1, 0);
    if (n <= 0) return {};
    std::string_view text(buf, static_cast<std::size_t>(n));
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
    for (char c : text)
        if (c < '0' || c > '9') return {};
    return std::string(text);
}

}  // namespace

SaveFolderLock::Result SaveFolderLock::Acquire(const fs::path& folder) {
    Result r;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        r.message = "cannot create the data folder " + folder.string() + ": " + ec.message();
        return r;
    }
    const fs::path file = folder / kFileName;
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // A lock file this user may not write (left by another user) can still be locked.
    if (fd < 0 && errno == EACCES) fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        r.message = "cannot create the lock file " + file.string() + ": " + std::strerror(errno);
        return r;
    }
    int rc;
    while ((rc = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (rc != 0) {
        const int err = errno;
        if (err == EWOULDBLOCK) {
            const std::string pid = HolderOf(fd);
            r.status = Status::InUse;
            r.message = "the data folder " + folder.string() + " is in use by another game" +
                        (pid.empty() ? std::string() : " (process " + pid + ")");
        } else {
            r.message = "cannot lock " + file.string() + ": " + std::strerror(err);
        }
        ::close(fd);
        return r;
    }
    // Ours now: note who holds it. A read-only lock file simply keeps the old text.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0 && ::pwrite(fd, pid.data(), pid.size(), 0) < 0) {
        // The id is only for the message a second game prints.
    }
    {
        std::lock_guard<std::mutex> guard(HeldMutex());
        HeldFolders().insert(Key(folder));
    }
    r.status = Status::Held;
    r.lock.reset(new SaveFolderLock(folder, fd));
    return r;
}

bool SaveFolderLock::HeldHere(const fs::path& folder) {
    std::lock_guard<std::mutex> guard(HeldMutex());
    return HeldFolders().count(Key(folder)) > 0;
}

SaveFolderLock::~SaveFolderLock() {
    {
        std::lock_guard<std::mutex> guard(HeldMutex());
        HeldFolders().erase(Key(folder_));
    }
    if (fd_ >= 0) ::close(fd_);  // closing the descriptor drops the flock
}

}  // namespace engine
