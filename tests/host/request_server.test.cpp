/*
 * Plays clients against a line-based request server over real Unix sockets, with both sides driven
 * from one thread. The fixture binds a listening socket and hands it to the server with a handler
 * that records each request; the tests then connect, send, and turn the default GLib main context
 * through `run_until`. The helpers that look for an answer or a close return at once, because a
 * blocking read would stop the very loop that has to produce the answer. `requests_` shows what
 * reached the handler, and `longest_turn_` whether a single turn of the loop stalled.
 */
#include "request_server.hpp"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace brevolan::linux_platform;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// A server on a listening socket of its own, answering "ok <request>", and clients of it.
class RequestServing : public ::testing::Test {
protected:
    void SetUp() override {
        listener_ = FileDescriptor(socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
        ASSERT_TRUE(listener_);
        address_.sun_family = AF_UNIX;
        // An abstract name: nothing to clean up, and unique per test process and test.
        std::snprintf(address_.sun_path + 1, sizeof address_.sun_path - 1, "request-server-%d-%p", getpid(),
                      static_cast<void*>(this));
        // The length of an abstract name counts as part of it, zero bytes included, so
        // `connect_client` must pass the same `sizeof address_` or it would look for another name.
        ASSERT_EQ(bind(listener_.get(), reinterpret_cast<sockaddr*>(&address_), sizeof address_), 0);
        // The backlog must hold all the clients a test connects before it turns the loop, up to
        // ten here; a blocking `connect` on a full queue would wait for an accept that this same
        // thread has to bring about.
        ASSERT_EQ(listen(listener_.get(), 32), 0);
        server_.emplace(listener_.get(), [this](std::string_view request) -> std::optional<std::string> {
            requests_.emplace_back(request);
            return "ok " + std::string(request);
        });
    }

    FileDescriptor connect_client() {
        FileDescriptor client(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        EXPECT_EQ(connect(client.get(), reinterpret_cast<sockaddr*>(&address_), sizeof address_), 0);
        return client;
    }

    // Runs the main loop until `done` or `limit`, and notes the longest single turn of it.
    bool run_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
        const auto end = Clock::now() + limit;
        while (!done()) {
            if (Clock::now() >= end) return false;
            const auto turn = Clock::now();
            // FALSE makes the turn return when nothing is ready, so the time measured is work done
            // by the callbacks and not idle waiting. The sleep that spares the processor lies
            // outside the measurement.
            g_main_context_iteration(nullptr, FALSE);
            longest_turn_ = std::max(longest_turn_, Clock::now() - turn);
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }

    // Declared before `server_` and so closed after it is destroyed: the server was handed only
    // the descriptor from `get()`.
    FileDescriptor listener_;
    sockaddr_un address_{};
    std::optional<RequestServer> server_;
    std::vector<std::string> requests_;
    Clock::duration longest_turn_{};
};

// Whether the server has closed its end: nothing more to read, and the end reached.
bool closed_by_server(int client) {
    pollfd ready{client, POLLIN, 0};
    // A zero timeout keeps this from waiting: no event means the connection is open and quiet.
    if (poll(&ready, 1, 0) != 1) return false;
    char byte;
    // Peeking leaves unread bytes for `answer_of`. One byte waiting gives 1 and counts as not
    // closed yet, even if the server has already hung up; 0 is the end of the stream, and a reset
    // gives -1.
    return recv(client, &byte, 1, MSG_DONTWAIT | MSG_PEEK) <= 0;
}

std::string answer_of(int client) {
    char buffer[64];
    const ssize_t n = recv(client, buffer, sizeof buffer, MSG_DONTWAIT);
    // No data yet, a closed end and an error all come back as an empty string, so callers append
    // the results over several turns and ask `closed_by_server` about the end.
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : "";
}

void send_text(int client, std::string_view text) {
    // A failed assertion here leaves only this helper; the calling test goes on.
    ASSERT_EQ(send(client, text.data(), text.size(), MSG_NOSIGNAL), static_cast<ssize_t>(text.size()));
}

TEST_F(RequestServing, AnswersARequestAtOnceWhileSilentConnectionsWaitAndClosesTheOnesWithoutAPlace) {
    std::vector<FileDescriptor> silent;
    for (int i = 0; i < 10; ++i) silent.push_back(connect_client());
    const auto closed_count = [&] {
        std::size_t closed = 0;
        for (const auto& client : silent) closed += closed_by_server(client.get());
        return closed;
    };
    // The count is unsigned, so the ten silent clients must be at least `kServedAtOnce`, or the
    // difference would wrap around.
    ASSERT_TRUE(run_until([&] { return closed_count() == silent.size() - RequestServer::kServedAtOnce; }, 200ms))
        << "beyond the places served at once, connections are closed at once; closed: " << closed_count();

    const auto asked = Clock::now();
    const FileDescriptor later = connect_client();
    send_text(later.get(), "raise id-1\n");
    std::string answer;
    // Stops at the first bytes that arrive, so the comparison below also requires the whole answer
    // to come in one read.
    ASSERT_TRUE(run_until([&] { return !(answer += answer_of(later.get())).empty(); }, 200ms));
    EXPECT_EQ(answer, "ok raise id-1\n");
    EXPECT_LT(Clock::now() - asked, 100ms) << "a request is not kept waiting behind silent connections";

    // The silent ones that held a place are let go once their time is up, not before.
    EXPECT_EQ(closed_count(), silent.size() - RequestServer::kServedAtOnce);
    ASSERT_TRUE(run_until([&] { return closed_count() == silent.size(); }, RequestServer::kPatience + 300ms));
    EXPECT_LT(longest_turn_, 20ms) << "no turn of the main loop waits for a connection";
    // The handler sees the line without its newline, while the answer above carries one that the
    // handler did not add. Silent connections never reach it.
    EXPECT_EQ(requests_, std::vector<std::string>{"raise id-1"});
}

// How a client sends: pieces of text with a pause after each, and whether it then ends
// its side.
struct Sending {
    const char* name;
    std::vector<std::string> pieces;
    std::chrono::milliseconds pause;
    bool then_ends;
    std::optional<std::string> answer;  // none: closed unanswered
};

TEST_F(RequestServing, AnswersALineSentInPiecesInTimeAndClosesOneThatTricklesOrNeverEnds) {
    const std::string endless(RequestServer::kLongestLine, 'x');
    const std::vector<Sending> cases{
        {"a line in three pieces within the time", {"rai", "se id", "-2\nrest"}, 50ms, false, "ok raise id-2\n"},
        {"a line that never ends", {endless, endless, "\n"}, 0ms, false, std::nullopt},
        {"a line that trickles past the time", std::vector<std::string>(8, "r"), RequestServer::kPatience / 6, false, std::nullopt},
        {"a connection that ends without a line", {"raise"}, 0ms, true, std::nullopt},
    };
    for (const auto& sending : cases) {
        SCOPED_TRACE(sending.name);
        requests_.clear();
        FileDescriptor client = connect_client();
        const auto start = Clock::now();
        bool refused = false;
        for (const auto& piece : sending.pieces) {
            // The server may close while pieces are still being sent. MSG_NOSIGNAL turns that into
            // an error instead of a SIGPIPE that would end the test process, and once a send has
            // failed no more are tried.
            refused = refused || send(client.get(), piece.data(), piece.size(), MSG_NOSIGNAL | MSG_DONTWAIT) < 0;
            // A condition that is never met makes this a pause during which the server keeps
            // running; a plain sleep would let no piece be read before the next is sent.
            run_until([] { return false; }, sending.pause + 5ms);
        }
        // Ends only the sending side, so the client could still receive an answer.
        if (sending.then_ends) shutdown(client.get(), SHUT_WR);
        std::string answer;
        // Reads before asking about the close, since `closed_by_server` stays false while bytes
        // are unread. A refused send ends the wait as well.
        ASSERT_TRUE(run_until([&] { answer += answer_of(client.get()); return closed_by_server(client.get()) || refused; },
                              RequestServer::kPatience + 300ms));
        EXPECT_EQ(answer.empty() ? std::nullopt : std::optional(answer), sending.answer);
        if (!sending.answer) {
            EXPECT_TRUE(requests_.empty());
        }
        if (sending.pieces.front() == endless) {
            EXPECT_LT(Clock::now() - start, RequestServer::kPatience) << "closed once its room is full";
        }
    }
    EXPECT_LT(longest_turn_, 20ms);
}

}  // namespace
