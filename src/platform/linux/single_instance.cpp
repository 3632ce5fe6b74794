#include "single_instance.hpp"

#include <fcntl.h>
#include <glib/gstdio.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>

#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace fs = std::filesystem;

namespace brevolan::linux_platform {

namespace {

constexpr const char* kLockName = "instance.lock";
constexpr const char* kSocketName = "instance.socket";
// A later start sends one line, "raise" and the launcher's id of that start after a blank;
// the running program answers "raised" once its window is in front.
constexpr std::string_view kRaise = "raise";
constexpr std::string_view kRaised = "raised";
// The running program listens from the moment it holds the lock, but answers only once its
// window is up; a start that finds the lock held tries to connect for this long, and waits
// for the answer, asking again when it is turned away, until this much longer has passed.
constexpr auto kConnectPatience = std::chrono::milliseconds(1000);
constexpr auto kAnswerPatience = std::chrono::milliseconds(3500);

// The socket's name through the folder's open descriptor: a socket's path may hold only
// 107 bytes, a data folder's path may be longer.
std::optional<sockaddr_un> socket_address(int folder) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const int length = std::snprintf(address.sun_path, sizeof address.sun_path, "/proc/self/fd/%d/%s", folder, kSocketName);
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof address.sun_path) return std::nullopt;
    return address;
}

FileDescriptor open_folder(const fs::path& folder) {
    return FileDescriptor(open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
}

// Writes all of `text`, or fails.
bool write_all(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The first line that arrives on `fd` before `deadline`, without its line feed.
std::optional<std::string> read_line(int fd, std::chrono::steady_clock::time_point deadline) {
    std::string line;
    char buffer[256];
    while (line.size() < 4096) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd ready{fd, POLLIN, 0};
        if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
        const ssize_t n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) return std::nullopt;
        line.append(buffer, static_cast<std::size_t>(n));
        if (const auto end = line.find('\n'); end != std::string::npos) return line.substr(0, end);
    }
    return std::nullopt;
}

void bring_to_front(GtkWindow* window, const std::string& startup_id) {
    // The launcher's id of the later start carries the time of the user's click; handing
    // it to the window ends the launcher's busy sign and lets the window take the focus.
    if (!startup_id.empty()) gtk_window_set_startup_id(window, startup_id.c_str());
    guint32 time = GDK_CURRENT_TIME;
#ifdef GDK_WINDOWING_X11
    GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
    if (surface && GDK_IS_X11_WINDOW(surface)) time = gdk_x11_get_server_time(surface);
#endif
    gtk_window_present_with_time(window, time);
}

// The running program's answer: whether it brought its window to the front.
bool ask_to_raise(int folder) {
    const auto address = socket_address(folder);
    if (!address) return false;
    const char* startup_id = g_getenv("DESKTOP_STARTUP_ID");
    const std::string request = std::string(kRaise) + " " + (startup_id ? startup_id : "") + "\n";
    const auto start = std::chrono::steady_clock::now();
    const auto give_up = start + kConnectPatience + kAnswerPatience;
    for (;;) {
        FileDescriptor connection(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (!connection) return false;
        if (connect(connection.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) == 0) {
            if (write_all(connection.get(), request) && read_line(connection.get(), give_up) == kRaised) return true;
            // Closed unanswered: the running program was busy with other connections.
        } else if ((errno != ECONNREFUSED && errno != ENOENT) || std::chrono::steady_clock::now() >= start + kConnectPatience) {
            return false;
        }
        if (std::chrono::steady_clock::now() >= give_up) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

void tell_already_open() {
    constexpr const char* kText = "Brevolan ist bereits geöffnet.";
    constexpr const char* kDetail =
        "Das geöffnete Fenster konnte nicht nach vorn geholt werden. Bitte wechseln Sie zu diesem Fenster; "
        "ein zweites Fenster würde die Arbeit des ersten überschreiben.";
    if (!gtk_init_check(nullptr, nullptr)) {
        std::fprintf(stderr, "%s %s\n", kText, kDetail);
        return;
    }
    GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_INFO, GTK_BUTTONS_NONE, "%s", kText);
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", kDetail);
    gtk_dialog_add_button(GTK_DIALOG(dialog), "OK", GTK_RESPONSE_OK);
    gtk_window_set_title(GTK_WINDOW(dialog), "Brevolan");
    gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
}

}  // namespace

InstanceLock::InstanceLock(const fs::path& folder) {
    g_mkdir_with_parents(folder.c_str(), 0700);
    folder_ = open_folder(folder);
    if (!folder_) return;
    lock_ = FileDescriptor(openat(folder_.get(), kLockName, O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    // Held by the open file, which the web view's processes do not inherit: the lock ends
    // with this process, however it ends.
    if (lock_ && flock(lock_.get(), LOCK_EX | LOCK_NB) != 0) {
        held_elsewhere_ = errno == EWOULDBLOCK;
        lock_.reset();
    }
    if (lock_) listen_for_later_starts();
}

void InstanceLock::listen_for_later_starts() {
    const auto address = socket_address(folder_.get());
    if (!address) return;
    // Left behind by a program that ended without cleaning up; the lock says none runs.
    unlinkat(folder_.get(), kSocketName, 0);
    listener_ = FileDescriptor(socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (listener_ && (bind(listener_.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0 ||
                      listen(listener_.get(), 8) != 0))
        listener_.reset();
}

InstanceLock::~InstanceLock() {
    if (listener_) unlinkat(folder_.get(), kSocketName, 0);
}

void InstanceLock::answer_later_starts(GtkWindow* window) {
    if (!listener_) return;
    server_.emplace(listener_.get(), [window](std::string_view request) -> std::optional<std::string> {
        if (!request.starts_with(std::string(kRaise) + " ")) return std::nullopt;
        bring_to_front(window, std::string(request.substr(kRaise.size() + 1)));
        return std::string(kRaised);
    });
}

void hand_over_to_running_instance(const fs::path& folder) {
    const FileDescriptor descriptor = open_folder(folder);
    if (!descriptor || !ask_to_raise(descriptor.get())) tell_already_open();
}

}  // namespace brevolan::linux_platform
