#pragma once
// One game per save folder.
//
// Two games on one folder would each load the store, change it in memory and
// write their own view back: one undoes the other's progress. The game takes
// this lock on its data folder for as long as it runs; a second game finds it
// taken and stops. The lock is an flock() on "trundle.lock" in the folder,
// which the kernel drops when its process ends however it ends, so a crashed
// run never blocks the next. The file itself is left in place and holds the
// holder's process id, for the message.
//
// The save inspectors never take it: they only read.
#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class SaveFolderLock {
public:
    enum class Status {
        Held,         // this process holds the lock
        InUse,        // another live process holds it
        Unavailable,  // the lock file cannot be made (the folder is a file, read-only...)
    };
    struct Result {
        Status status = Status::Unavailable;
        std::unique_ptr<SaveFolderLock> lock;  // set when Held
        std::string message;                   // what and where, when not Held
    };

    static constexpr const char* kFileName = "trundle.lock";

    // Creates `folder` when missing and takes its lock without waiting.
    static Result Acquire(const std::filesystem::path& folder);

    // Whether this process holds the lock on `folder`: then no other game can
    // have the folder's store open, and files only a dead connection used may
    // be tidied away.
    static bool HeldHere(const std::filesystem::path& folder);

    ~SaveFolderLock();  // releases the lock
    SaveFolderLock(const SaveFolderLock&) = delete;
    SaveFolderLock& operator=(const SaveFolderLock&) = delete;

    const std::filesystem::path& Folder() const { return folder_; }

private:
    SaveFolderLock(std::filesystem::path folder, int fd) : folder_(std::move(folder)), fd_(fd) {}

    std::filesystem::path folder_;
    int fd_ = -1;
};

}  // namespace engine
