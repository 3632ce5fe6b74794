#pragma once
// Serves one-line requests on a listening socket from the main loop, one answer line each.
// Any process of the user can connect, so no connection may hold up the window: each is
// read through a source of its own, only when bytes are there, and is closed once its
// time or its room is used up. A few are served at once; the others are closed at once.
#include <glib.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "file_descriptor.hpp"

namespace brevolan::linux_platform {

class RequestServer {
public:
    // A later start sends its request right after it connects; one that has not sent a
    // whole line by then is not waited for.
    static constexpr std::chrono::milliseconds kPatience{500};
    static constexpr std::size_t kServedAtOnce = 4;
    static constexpr std::size_t kLongestLine = 4096;

    // The answer to a request line (given without its line feed), or none, which closes the
    // connection unanswered.
    using Handler = std::function<std::optional<std::string>(std::string_view request)>;

    // Accepts connections on `listener`, which stays the caller's and must outlive this,
    // on the thread's default main context, for as long as this object lives.
    RequestServer(int listener, Handler handler);
    RequestServer(const RequestServer&) = delete;
    RequestServer& operator=(const RequestServer&) = delete;

private:
    struct SourceDestroy {
        void operator()(GSource* source) const {
            g_source_destroy(source);
            g_source_unref(source);
        }
    };
    using SourcePtr = std::unique_ptr<GSource, SourceDestroy>;

    struct Connection {
        RequestServer* server;
        FileDescriptor socket;
        gint64 deadline;
        std::string received;
        SourcePtr source;
    };

    static gboolean on_listener(gint fd, GIOCondition, gpointer self);
    static gboolean on_connection(gint fd, GIOCondition, gpointer connection);
    // Reads what has arrived; answers and closes once a line is whole, closes when the
    // connection ended, broke, ran out of time or of room. Whether it is still open.
    bool serve(Connection& connection);
    void close(const Connection& connection);

    Handler handler_;
    std::list<Connection> connections_;
    SourcePtr listener_source_;
};

}  // namespace brevolan::linux_platform
