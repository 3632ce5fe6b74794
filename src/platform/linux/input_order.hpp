#pragma once
// Keeps keys and mouse buttons in the order they were made. The web view hands the page one
// key at a time and waits until each is handled, and mouse events the same way, but the two
// travel on their own: a press into the next field or onto a button overtakes keys still
// waiting and acts before them, and keys typed right after a click overtake its later presses.
// So an event of one kind waits while events of the other kind passed into the view have not
// all been reported seen by the page, and every input event after a waiting one waits behind
// it. Nothing is guessed from timings; a wait only ends early once the page has reported
// nothing for `bound`, as a page does that never reports an event (one it lost, a document
// still loading), and what was passed then counts as seen.
#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <utility>

namespace brevolan::linux_platform {

// Key: a key press. Mouse: a button pressed or released in the view. Other: any other input.
enum class InputKind { Key, Mouse, Other };

template <typename Event>
class InputOrder {
public:
    using Clock = std::chrono::steady_clock;

    explicit InputOrder(Clock::duration bound) : bound_(bound) {}

    // Whether an event may go on at once rather than be held: nothing waits before it, and
    // no event of the other kind that it could overtake is still on its way.
    bool passes_now(InputKind kind) const { return held_.empty() && !waits(kind); }

    // Holds an event behind those held before it; call `release` afterwards.
    void hold(Event event, InputKind kind, Clock::time_point now) {
        held_.push_back({std::move(event), kind});
        if (held_.size() == 1) waiting_since_ = now;
    }

    // An event went into the view (Key or Mouse); the page is to report it.
    void passed(InputKind kind) {
        if (kind != InputKind::Other) ++unseen(kind);
    }

    // The page reports one event of that kind seen. After a wait ran out, reports of events
    // already counted as seen come in late; they are taken as such, not as later ones. A page
    // that reports, however slowly, is still taking what was passed: the wait starts anew.
    void seen(InputKind kind, Clock::time_point now) {
        if (kind == InputKind::Other || unseen(kind) == 0) return;
        --unseen(kind);
        if (!held_.empty()) waiting_since_ = now;
    }

    // The page will report nothing more of what was passed so far: it went to a message box or
    // a popup instead, which took it or closed with it. What waits for it may go on.
    void forget_passed() { unseen_ = {}; }

    // Hands the events that may go now to `pass`, oldest first; `pass(event)` answers the kind
    // of what went into the view (Other for nothing the page reports). Stops at an event that
    // still waits.
    template <typename Pass>
    void release(Clock::time_point now, Pass&& pass) {
        while (!held_.empty()) {
            const InputKind kind = held_.front().kind;
            if (waits(kind)) {
                if (now - waiting_since_ < bound_) return;
                unseen(other(kind)) = 0;
            }
            Held next = std::move(held_.front());
            held_.pop_front();
            waiting_since_ = now;
            passed(pass(std::move(next.event)));
        }
    }

    // When the event that waits goes on regardless unless the page reports more, if one waits.
    std::optional<Clock::time_point> deadline() const {
        if (held_.empty()) return std::nullopt;
        return waiting_since_ + bound_;
    }

private:
    struct Held {
        Event event;
        InputKind kind;
    };

    static InputKind other(InputKind kind) { return kind == InputKind::Key ? InputKind::Mouse : InputKind::Key; }
    std::uint64_t& unseen(InputKind kind) { return unseen_[kind == InputKind::Key ? 0 : 1]; }
    std::uint64_t unseen(InputKind kind) const { return unseen_[kind == InputKind::Key ? 0 : 1]; }
    bool waits(InputKind kind) const { return kind != InputKind::Other && unseen(other(kind)) > 0; }

    Clock::duration bound_;
    std::deque<Held> held_;
    std::array<std::uint64_t, 2> unseen_{};
    // Since when the first held event waits at the front.
    Clock::time_point waiting_since_{};
};

}  // namespace brevolan::linux_platform
