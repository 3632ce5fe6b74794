#pragma once
// What the page's invoke function posts, and the host's side of it: each message is
// answered once, and a call whose long texts arrive in parts is kept until its last part.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "invoke.hpp"

namespace brevolan {

// One message, with the fields each platform read from it. A plain call names `cmd` and
// carries `args` (JSON text) or `bytes`. A call in pieces opens with `pieced` and its
// arguments with the long texts empty, sends the text of `key` as runs of `pieces` for
// `call`, and ends with `done`.
struct BridgeMessage {
    std::optional<std::string> cmd{};
    std::optional<std::string> args{};
    bool bytes = false;
    bool pieced = false;
    std::optional<std::uint64_t> call{};
    std::optional<std::string> key{};
    std::optional<std::vector<std::string>> pieces{};
    bool done = false;
};

// How much a page may keep open at once: a call over either bound is refused, so that a
// page that opens calls without ending them cannot fill the host's memory. Far above what
// the interface needs: it sends one call at a time, the largest being the external
// work-state file (about 150 MB over a long exercise), and a call orphaned by a reload
// still leaves room for the next save.
struct CallLimits {
    std::size_t open_calls = 16;
    std::size_t held_bytes = std::size_t{384} << 20;
};

class BridgeCalls {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    BridgeCalls(const AccessList& access, const Plugins& plugins, NativeCommands& commands,
                Clock clock = std::chrono::steady_clock::now, CallLimits limits = {});

    Reply answer(const BridgeMessage& message, const RequestSource& source);

    // A call whose parts stop coming belonged to a page that is gone (reloaded, crashed);
    // it is dropped this long after its last part.
    static constexpr std::chrono::seconds kIdleLimit{60};

private:
    struct Open {
        std::string command;
        nlohmann::json args;
        std::chrono::steady_clock::time_point last_part;
        std::size_t bytes;
    };

    Reply dispatch_call(const std::string& command, const Payload& payload, const RequestSource& source);
    Reply open(const BridgeMessage& message, const RequestSource& source);
    Reply go_on(const BridgeMessage& message, const RequestSource& source);
    void drop_idle();
    void close(std::map<std::uint64_t, Open>::iterator call);

    const AccessList& access_;
    const Plugins& plugins_;
    NativeCommands& commands_;
    Clock clock_;
    CallLimits limits_;
    std::map<std::uint64_t, Open> open_;
    std::size_t held_bytes_ = 0;
    std::uint64_t last_call_ = 0;
};

}  // namespace brevolan
