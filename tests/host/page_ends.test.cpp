#include "page_ends.hpp"

#include <gtest/gtest.h>

namespace brevolan {
namespace {

TEST(PageEndBudget, ReloadsTwiceThenStartsWithoutPicturesThenGivesUp) {
    PageEndBudget budget;
    EXPECT_EQ(budget.page_ended(1'000), PageEndAnswer::Reload);
    EXPECT_EQ(budget.page_ended(2'000), PageEndAnswer::Reload);
    EXPECT_FALSE(budget.without_pictures());
    EXPECT_EQ(budget.page_ended(3'000), PageEndAnswer::ReloadWithoutPictures);
    EXPECT_TRUE(budget.without_pictures());
    // The page without pictures ending, however late, is the end of the tries.
    EXPECT_EQ(budget.page_ended(3'000 + 10 * PageEndBudget::kSpanMs), PageEndAnswer::GiveUp);
}

TEST(PageEndBudget, EndsFurtherApartThanTheSpanKeepReloading) {
    PageEndBudget budget;
    for (std::uint64_t i = 0; i < 10; ++i)
        EXPECT_EQ(budget.page_ended(i * (PageEndBudget::kSpanMs / 2 + 1)), PageEndAnswer::Reload) << i;
    EXPECT_FALSE(budget.without_pictures());
}

TEST(PageEndBudget, CountsOnlyTheEndsWithinTheLastSpan) {
    PageEndBudget budget;
    EXPECT_EQ(budget.page_ended(0), PageEndAnswer::Reload);
    EXPECT_EQ(budget.page_ended(50'000), PageEndAnswer::Reload);
    EXPECT_EQ(budget.page_ended(60'000), PageEndAnswer::Reload);  // the first has left the span
    EXPECT_EQ(budget.page_ended(61'000), PageEndAnswer::ReloadWithoutPictures);
}

TEST(PageEndBudget, MarksTheStartAddressOnlyForThePageWithoutPictures) {
    EXPECT_EQ(start_page_address(false), "brevolan://localhost/index.html");
    EXPECT_EQ(start_page_address(true), "brevolan://localhost/index.html?pictures=off");
}

}  // namespace
}  // namespace brevolan
