#pragma once
// What the page's invoke function posts, and the host's side of it: each message is
// answered once, and a call whose long texts arrive in parts is kept until its last part.
#include <chrono>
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

class BridgeCalls {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    BridgeCalls(const AccessList& access, const Plugins& plugins, NativeCommands& commands,
                Clock clock = std::chrono::steady_clock::now);

    Reply answer(const BridgeMessage& message, const RequestSource& source);

    // A call whose parts stop coming belonged to a page that is gone (reloaded, crashed);
    // it is dropped this long after its last part.
    static constexpr std::chrono::seconds kIdleLimit{60};

private:
    struct Open {
        std::string command;
        nlohmann::json args;
        std::chrono::steady_clock::time_point last_part;
    };

    Reply dispatch_call(const std::string& command, const Payload& payload, const RequestSource& source);
    Reply open(const BridgeMessage& message, const RequestSource& source);
    Reply go_on(const BridgeMessage& message, const RequestSource& source);
    void drop_idle();

    const AccessList& access_;
    const Plugins& plugins_;
    NativeCommands& commands_;
    Clock clock_;
    std::map<std::uint64_t, Open> open_;
    std::uint64_t last_call_ = 0;
};

}  // namespace brevolan
