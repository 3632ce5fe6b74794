#include "full_repaint_rule.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using brevolan::linux_platform::FullRepaintRule;

namespace {

// A timeline of the view: 'f' a frame, 'r' a new size or page, each at its time in ms.
struct Event {
    char kind;
    std::uint64_t at_ms;
};

// The moments at which the rule repaints, when it is asked every millisecond up to `until_ms`.
std::vector<std::uint64_t> repaints(const std::vector<Event>& events, std::uint64_t until_ms) {
    FullRepaintRule rule;
    std::vector<std::uint64_t> done;
    std::size_t next = 0;
    for (std::uint64_t now = 0; now <= until_ms; ++now) {
        for (; next < events.size() && events[next].at_ms <= now; ++next)
            events[next].kind == 'f' ? rule.frame(events[next].at_ms) : rule.reshaped(events[next].at_ms);
        if (rule.check(now)) done.push_back(now);
    }
    return done;
}

std::vector<Event> frames(std::uint64_t from_ms, std::uint64_t every_ms, int count) {
    std::vector<Event> out;
    for (int i = 0; i < count; ++i) out.push_back({'f', from_ms + every_ms * static_cast<std::uint64_t>(i)});
    return out;
}

std::vector<Event> operator+(std::vector<Event> a, const std::vector<Event>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

TEST(FullRepaintRule, RepaintsOnceARunOfFramesHasRestedAndNeverForLoneFrames) {
    struct Case {
        std::string name;
        std::vector<Event> events;
        std::vector<std::uint64_t> expected;
    };
    const std::vector<Case> cases = {
        {"a clock ticking every second for a minute", frames(1000, 1000, 60), {}},
        {"a caret blinking every half second", frames(0, 500, 40), {}},
        {"two frames close together are no run", frames(1000, 16, 2), {}},
        {"a zoom of 30 frames, rested", frames(1000, 16, 30), {1000 + 16 * 29 + 400}},
        {"frames on a busy machine, 200 ms apart", frames(0, 200, 5), {1200}},
        {"a run goes on while frames keep coming", frames(0, 100, 50), {4900 + 400}},
        {"two runs with a rest between", frames(0, 16, 10) + frames(2000, 16, 10), {144 + 400, 2144 + 400}},
        {"the ticks after a run", frames(0, 16, 10) + frames(1000, 1000, 10), {544}},
        {"a new size", {{'r', 300}}, {700}},
        {"a new page and its first frames", std::vector<Event>{{'r', 0}} + frames(50, 16, 2), {66 + 400}},
        // The repaint's own frames, even with a tick among them, start no further run.
        {"the repaint's own frames", frames(0, 16, 5) + frames(470, 30, 3), {464}},
    };
    for (const Case& c : cases) EXPECT_EQ(repaints(c.events, 12000), c.expected) << c.name;
}

TEST(FullRepaintRule, NamesWhenToLookOnlyWhileARepaintIsOwed) {
    FullRepaintRule rule;
    EXPECT_FALSE(rule.due_at());
    rule.frame(0);
    EXPECT_FALSE(rule.due_at());
    rule.frame(10);
    rule.frame(20);
    EXPECT_EQ(rule.due_at(), 20u + FullRepaintRule::kRestMs);
    EXPECT_FALSE(rule.check(100));
    EXPECT_TRUE(rule.check(420));
    EXPECT_FALSE(rule.due_at());
}
