#include "page_silence.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brevolan {
namespace {

using enum NoteChange;

enum class Event { Ask, Unresponsive, Answer, Forget, Check, CheckWithMessageBox, Wait };

// One moment of a page's life as the host sees it, and what the note does then.
struct Moment {
    std::uint64_t at_ms;
    Event event;
    NoteChange note = None;
};

struct Timeline {
    std::string name;
    std::vector<Moment> moments;
};

NoteChange apply(PageSilence& silence, const Moment& moment) {
    switch (moment.event) {
        case Event::Ask: silence.asked(moment.at_ms); return None;
        case Event::Unresponsive: silence.engine_unresponsive(moment.at_ms); return None;
        case Event::Answer: return silence.answered();
        case Event::Forget: return silence.forget();
        case Event::Check: return silence.check(moment.at_ms, false);
        case Event::CheckWithMessageBox: return silence.check(moment.at_ms, true);
        case Event::Wait: return silence.waited(moment.at_ms);
    }
    return None;
}

using E = Event;
const std::vector<Timeline> kTimelines = {
    {"a question left for 10 s asks the user once, and the answer takes the note away",
     {{1'000, E::Ask}, {10'999, E::Check}, {11'000, E::Check, Show}, {13'000, E::Check}, {40'000, E::Check},
      {41'000, E::Answer, Hide}, {60'000, E::Check}}},
    {"a page that answers in time is never asked about",
     {{0, E::Ask}, {9'000, E::Answer}, {9'500, E::Ask}, {18'000, E::Check}, {19'000, E::Answer}, {30'000, E::Check}}},
    {"after a wait the note comes back only after another 10 s of silence, however often",
     {{0, E::Ask}, {10'000, E::Check, Show}, {12'000, E::Wait, Hide}, {21'999, E::Check}, {22'000, E::Check, Show},
      {22'500, E::Wait, Hide}, {32'500, E::Check, Show}}},
    {"the engine's first report counts, its repeats do not move it",
     {{0, E::Unresponsive}, {5'000, E::Unresponsive}, {10'000, E::Check, Show}, {11'000, E::Answer, Hide}}},
    {"the earlier of the two sources counts",
     {{0, E::Unresponsive}, {6'000, E::Ask}, {10'000, E::Check, Show}}},
    {"an open message box counts no silence, however long, and takes a shown note away",
     {{0, E::Ask}, {10'000, E::Check, Show}, {11'000, E::CheckWithMessageBox, Hide},
      {70'000, E::CheckWithMessageBox}, {79'000, E::Check}, {80'000, E::Check, Show}}},
    {"a question forgotten across a download or a new document is asked afresh",
     {{0, E::Ask}, {8'000, E::Forget}, {9'000, E::Ask}, {18'000, E::Check}, {19'000, E::Check, Show},
      {20'000, E::Forget, Hide}, {25'000, E::Check}}},
};

TEST(PageSilence, AsksTheUserAfterTenSecondsOfSilenceAndEndsNothingItself) {
    for (const Timeline& timeline : kTimelines) {
        PageSilence silence;
        for (const Moment& moment : timeline.moments)
            EXPECT_EQ(apply(silence, moment), moment.note) << timeline.name << ", at " << moment.at_ms << " ms";
    }
}

TEST(PageSilence, KeepsOneQuestionOpenUntilItIsAnsweredOrForgotten) {
    PageSilence silence;
    EXPECT_FALSE(silence.asking());
    silence.asked(0);
    silence.asked(4'000);
    EXPECT_TRUE(silence.asking());
    EXPECT_EQ(silence.check(10'000, false), Show) << "counted from the first question";
    EXPECT_EQ(silence.forget(), Hide);
    EXPECT_FALSE(silence.asking());
}

}  // namespace
}  // namespace brevolan
