#include "request_server.hpp"

#include <glib-unix.h>
#include <sys/socket.h>

#include <cerrno>
#include <utility>

namespace brevolan::linux_platform {

namespace {

GSource* watch(int fd, GIOCondition condition, GUnixFDSourceFunc callback, gpointer data) {
    GSource* source = g_unix_fd_source_new(fd, condition);
    g_source_set_callback(source, G_SOURCE_FUNC(callback), data, nullptr);
    g_source_attach(source, nullptr);
    return source;
}

}  // namespace

RequestServer::RequestServer(int listener, Handler handler)
    : handler_(std::move(handler)), listener_source_(watch(listener, G_IO_IN, on_listener, this)) {}

gboolean RequestServer::on_listener(gint fd, GIOCondition, gpointer self) {
    auto* server = static_cast<RequestServer*>(self);
    FileDescriptor socket(accept4(fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
    if (!socket) return G_SOURCE_CONTINUE;
    const gint64 deadline =
        g_get_monotonic_time() + std::chrono::duration_cast<std::chrono::microseconds>(kPatience).count();
    Connection& connection = server->connections_.emplace_back(Connection{server, std::move(socket), deadline, {}, nullptr});
    // A later start has usually sent its line before it is accepted, and is answered here
    // even when all places are taken.
    if (!server->serve(connection)) return G_SOURCE_CONTINUE;
    if (server->connections_.size() > kServedAtOnce) {
        server->close(connection);
        return G_SOURCE_CONTINUE;
    }
    connection.source.reset(watch(connection.socket.get(), GIOCondition(G_IO_IN | G_IO_HUP | G_IO_ERR), on_connection, &connection));
    // The source is also dispatched at the deadline, without a condition, to close it.
    g_source_set_ready_time(connection.source.get(), deadline);
    return G_SOURCE_CONTINUE;
}

gboolean RequestServer::on_connection(gint, GIOCondition, gpointer data) {
    auto& connection = *static_cast<Connection*>(data);
    return connection.server->serve(connection) ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
}

bool RequestServer::serve(Connection& connection) {
    char buffer[kLongestLine];
    const ssize_t n = recv(connection.socket.get(), buffer, kLongestLine - connection.received.size(), 0);
    bool open = n > 0 || (n < 0 && (errno == EAGAIN || errno == EINTR));
    if (n > 0) {
        connection.received.append(buffer, static_cast<std::size_t>(n));
        if (const auto end = connection.received.find('\n'); end != std::string::npos) {
            if (auto answer = handler_(std::string_view(connection.received).substr(0, end))) {
                // A few bytes into a fresh connection's empty buffer: they fit, or the
                // connection is no later start's.
                answer->push_back('\n');
                send(connection.socket.get(), answer->data(), answer->size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            }
            open = false;
        } else if (connection.received.size() >= kLongestLine) {
            open = false;
        }
    }
    if (g_get_monotonic_time() >= connection.deadline) open = false;
    if (!open) close(connection);
    return open;
}

void RequestServer::close(const Connection& connection) {
    connections_.remove_if([&](const Connection& each) { return &each == &connection; });
}

}  // namespace brevolan::linux_platform
