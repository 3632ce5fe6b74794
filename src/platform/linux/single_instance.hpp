#pragma once
// One program per user's data. Two windows on the same database would each save over the
// other's work, so the first start holds a lock in the data folder for as long as it runs
// and listens on a socket beside it. A later start finds the lock held, asks the running
// program through the socket to bring its window to the front, and ends without opening
// the data. Lock and socket are plain files, so this works without a session bus.
#include <gtk/gtk.h>

#include <filesystem>
#include <optional>

#include "file_descriptor.hpp"
#include "request_server.hpp"

namespace brevolan::linux_platform {

class InstanceLock {
public:
    // Takes the lock of `folder`, made when missing. A folder in which no lock can be made
    // leaves the start as it would be without one.
    explicit InstanceLock(const std::filesystem::path& folder);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Another process holds the lock of the folder.
    bool held_elsewhere() const { return held_elsewhere_; }

    // Brings `window` to the front whenever a later start asks; on the main loop, for as
    // long as this object lives.
    void answer_later_starts(GtkWindow* window);

private:
    void listen_for_later_starts();

    FileDescriptor folder_;
    FileDescriptor lock_;
    bool held_elsewhere_ = false;
    FileDescriptor listener_;
    std::optional<RequestServer> server_;
};

// For a later start: asks the program holding the lock of `folder` to bring its window to
// the front, and when it does not answer, says in a message box that the program is
// already open.
void hand_over_to_running_instance(const std::filesystem::path& folder);

}  // namespace brevolan::linux_platform
