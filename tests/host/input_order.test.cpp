#include "input_order.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using brevolan::linux_platform::InputKind;
using brevolan::linux_platform::InputOrder;
using namespace std::chrono_literals;

namespace {

using Order = InputOrder<std::string>;
const Order::Clock::time_point start{};

InputKind kind_of(const std::string& event) {
    if (event.rfind("key", 0) == 0) return InputKind::Key;
    if (event.rfind("press", 0) == 0 || event.rfind("release", 0) == 0) return InputKind::Mouse;
    return InputKind::Other;
}

// A stand-in for the view: the events that reached it, in order.
struct View {
    std::vector<std::string> got;
    InputKind operator()(std::string event) {
        got.push_back(event);
        return kind_of(event);
    }
};

// What the window does with an event as it comes.
void arrive(Order& order, View& view, const std::string& event, Order::Clock::time_point now) {
    if (order.passes_now(kind_of(event))) order.passed(view(event));
    else order.hold(event, kind_of(event), now);
    order.release(now, std::ref(view));
}

using Got = std::vector<std::string>;

}  // namespace

TEST(InputOrder, APressAfterKeysNotYetSeenWaitsUntilThePageHasSeenThemAllThenWhatFollowedItGoesInOrder) {
    Order order(1s);
    View view;
    arrive(order, view, "key 1", start);
    arrive(order, view, "key 2", start + 15ms);
    arrive(order, view, "press", start + 20ms);
    arrive(order, view, "release", start + 80ms);
    arrive(order, view, "move", start + 90ms);
    EXPECT_EQ(view.got, (Got{"key 1", "key 2"}));
    ASSERT_TRUE(order.deadline());
    EXPECT_EQ(*order.deadline(), start + 20ms + 1s);

    order.seen(InputKind::Key, start + 200ms);
    order.release(start + 200ms, std::ref(view));
    EXPECT_EQ(view.got.size(), 2u) << "one key is still on its way";

    order.seen(InputKind::Key, start + 300ms);
    order.release(start + 300ms, std::ref(view));
    EXPECT_EQ(view.got, (Got{"key 1", "key 2", "press", "release", "move"}));
    EXPECT_FALSE(order.deadline());
}

TEST(InputOrder, KeysTypedRightAfterAClickWaitUntilThePageHasSeenItsPressesAndReleases) {
    Order order(1s);
    View view;
    arrive(order, view, "press 1", start);
    arrive(order, view, "release 1", start + 10ms);
    order.seen(InputKind::Mouse, start + 50ms);
    arrive(order, view, "press 2", start + 60ms);
    arrive(order, view, "key S", start + 70ms);
    arrive(order, view, "key t", start + 85ms);
    EXPECT_EQ(view.got, (Got{"press 1", "release 1", "press 2"}));
    order.seen(InputKind::Mouse, start + 90ms);
    order.release(start + 90ms, std::ref(view));
    EXPECT_EQ(view.got.size(), 3u);
    order.seen(InputKind::Mouse, start + 95ms);
    order.release(start + 95ms, std::ref(view));
    EXPECT_EQ(view.got, (Got{"press 1", "release 1", "press 2", "key S", "key t"}));
}

TEST(InputOrder, EventsOfOneKindAndOthersGoAtOnceWhenNothingOfTheOtherKindIsOnItsWay) {
    Order order(1s);
    View view;
    arrive(order, view, "key 1", start);
    arrive(order, view, "key 2", start + 1ms);
    arrive(order, view, "move", start + 2ms);
    order.seen(InputKind::Key, start + 3ms);
    order.seen(InputKind::Key, start + 4ms);
    arrive(order, view, "press", start + 5ms);
    arrive(order, view, "move", start + 6ms);
    arrive(order, view, "release", start + 7ms);
    EXPECT_EQ(view.got, (Got{"key 1", "key 2", "move", "press", "move", "release"}));
}

TEST(InputOrder, AKeyHeldBehindAPressIsWaitedForByTheNextPress) {
    Order order(1s);
    View view;
    arrive(order, view, "key 1", start);
    arrive(order, view, "press 1", start + 10ms);
    arrive(order, view, "key 2", start + 20ms);
    arrive(order, view, "press 2", start + 30ms);
    order.seen(InputKind::Key, start + 40ms);
    order.release(start + 40ms, std::ref(view));
    EXPECT_EQ(view.got, (Got{"key 1", "press 1"})) << "key 2 waits for press 1 to be seen";
    order.seen(InputKind::Mouse, start + 45ms);
    order.release(start + 45ms, std::ref(view));
    EXPECT_EQ(view.got, (Got{"key 1", "press 1", "key 2"}));
    ASSERT_TRUE(order.deadline());
    EXPECT_EQ(*order.deadline(), start + 45ms + 1s) << "the second press waits from when the key went";
    order.seen(InputKind::Key, start + 50ms);
    order.release(start + 50ms, std::ref(view));
    EXPECT_EQ(view.got.back(), "press 2");
}

TEST(InputOrder, APageThatReportsSlowlyIsWaitedForBeyondTheBoundFromItsLastReport) {
    Order order(1s);
    View view;
    for (int key = 0; key < 3; ++key) arrive(order, view, "key " + std::to_string(key), start + key * 15ms);
    arrive(order, view, "press", start + 50ms);
    order.seen(InputKind::Key, start + 800ms);
    order.seen(InputKind::Key, start + 1600ms);
    order.release(start + 2500ms, std::ref(view));
    EXPECT_EQ(view.got.size(), 3u) << "the page took a key 0.9 s ago";
    order.release(start + 2600ms, std::ref(view));
    EXPECT_EQ(view.got.back(), "press") << "nothing reported for 1 s";
}

TEST(InputOrder, AnEventGoesOnAfterTheBoundWhenWhatItWaitsForIsNeverSeenAndTheNextDoesNotWaitForItAgain) {
    Order order(1s);
    View view;
    arrive(order, view, "key 1", start);
    arrive(order, view, "press 1", start + 10ms);
    order.release(start + 999ms, std::ref(view));
    EXPECT_EQ(view.got.size(), 1u);
    order.release(start + 10ms + 1s, std::ref(view));
    EXPECT_EQ(view.got.back(), "press 1");
    order.seen(InputKind::Mouse, start + 1100ms);
    EXPECT_FALSE(order.deadline());

    // The lost key is forgotten; its report coming late does not count for a later key.
    order.seen(InputKind::Key, start + 1900ms);
    arrive(order, view, "key 2", start + 2s);
    EXPECT_FALSE(order.passes_now(InputKind::Mouse));
    order.seen(InputKind::Key, start + 2s + 5ms);
    arrive(order, view, "press 2", start + 2s + 10ms);
    EXPECT_EQ(view.got.back(), "press 2");
}

TEST(InputOrder, WhatWentToABoxIsForgottenWhenItOpensOrClosesAndWhatWaitsForItGoesAtOnce) {
    Order order(1s);
    View view;
    arrive(order, view, "press 1", start);
    arrive(order, view, "release 1", start + 10ms);
    arrive(order, view, "key 1", start + 20ms);
    arrive(order, view, "press 2", start + 30ms);
    EXPECT_EQ(view.got, (Got{"press 1", "release 1"}));

    order.forget_passed();
    order.release(start + 40ms, std::ref(view));
    EXPECT_EQ(view.got, (Got{"press 1", "release 1", "key 1"})) << "the key does not wait for the box's clicks";
    order.seen(InputKind::Key, start + 50ms);
    order.release(start + 50ms, std::ref(view));
    EXPECT_EQ(view.got.back(), "press 2") << "what went on after the box is waited for as ever";
}
