#include "page_ends.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace brevolan {
namespace {

using enum PageEndAnswer;
constexpr std::uint64_t kLasted = PageEndBudget::kLastedMs;

// Each page's life from its load to its end, and the answer the end gets; the host loads
// the next page at once.
struct Life {
    std::uint64_t ran_ms;
    PageEndAnswer answer;
};

void expect_lives(const std::vector<Life>& lives) {
    PageEndBudget budget;
    std::uint64_t now = 1'000;
    budget.page_loaded(now);
    for (std::size_t i = 0; i < lives.size(); ++i) {
        now += lives[i].ran_ms;
        EXPECT_EQ(budget.page_ended(now), lives[i].answer) << "end " << i + 1;
        budget.page_loaded(now);
    }
}

TEST(PageEndBudget, ThreePagesInARowThatDidNotLastBringThePageWithoutPicturesAndItsShortEndGivesUp) {
    expect_lives({{30'000, Reload}, {30'000, Reload}, {30'000, ReloadWithoutPictures}, {30'000, GiveUp}});
}

// A user who enters the workspace half a minute after each load outran a fixed window.
TEST(PageEndBudget, PagesThatEndAtAnUnhurriedPaceAreCountedAllTheSame) {
    expect_lives({{kLasted - 1, Reload}, {kLasted - 1, Reload}, {kLasted - 1, ReloadWithoutPictures}});
}

TEST(PageEndBudget, APageThatLastedStartsTheCountAnew) {
    expect_lives({{1'000, Reload}, {1'000, Reload}, {kLasted, Reload}, {1'000, Reload}, {1'000, Reload},
                  {1'000, ReloadWithoutPictures}});
}

TEST(PageEndBudget, ThePageWithoutPicturesThatLastedIsLoadedAgainWithoutPicturesAndGivesUpOnlyAfterThreeShortEnds) {
    expect_lives({{1'000, Reload}, {1'000, Reload}, {1'000, ReloadWithoutPictures},
                  {10 * kLasted, ReloadWithoutPictures}, {kLasted, ReloadWithoutPictures},
                  {1'000, ReloadWithoutPictures}, {1'000, ReloadWithoutPictures}, {1'000, GiveUp}});
}

TEST(PageEndBudget, CountsFromTheLoadNotFromTheEndBefore) {
    PageEndBudget budget;
    budget.page_loaded(0);
    EXPECT_EQ(budget.page_ended(1'000), Reload);
    // Loaded again only long after the end (a new browser process first).
    budget.page_loaded(kLasted);
    EXPECT_EQ(budget.page_ended(kLasted + 1'000), Reload);
    budget.page_loaded(kLasted + 1'000);
    EXPECT_EQ(budget.page_ended(kLasted + 2'000), ReloadWithoutPictures);
}

TEST(PageEndBudget, AShorterSpanOfATestBuildHoldsTheSameRule) {
    PageEndBudget budget(2'000);
    budget.page_loaded(0);
    EXPECT_EQ(budget.page_ended(1'999), Reload);
    budget.page_loaded(1'999);
    EXPECT_EQ(budget.page_ended(3'999), Reload) << "lasted: the count starts anew";
    budget.page_loaded(3'999);
    EXPECT_EQ(budget.page_ended(4'000), Reload);
    budget.page_loaded(4'000);
    EXPECT_EQ(budget.page_ended(4'001), Reload);
    budget.page_loaded(4'001);
    EXPECT_EQ(budget.page_ended(4'002), ReloadWithoutPictures);
}

TEST(PageEndBudget, MarksTheStartAddressOnlyForThePageWithoutPictures) {
    EXPECT_EQ(start_page_address(false), "brevolan://localhost/index.html");
    EXPECT_EQ(start_page_address(true), "brevolan://localhost/index.html?pictures=off");
}

}  // namespace
}  // namespace brevolan
