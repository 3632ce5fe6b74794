#include "page_ends.hpp"

#include "app_config.hpp"

namespace brevolan {

PageEndAnswer PageEndBudget::page_ended(std::uint64_t now_ms) {
    const bool lasted = now_ms - loaded_at_ms_ >= lasted_ms_;
    short_ends_ = lasted ? 0 : short_ends_ + 1;
    if (short_ends_ < kShortEndsPerStep) return without_pictures_ ? PageEndAnswer::ReloadWithoutPictures : PageEndAnswer::Reload;
    // The page without pictures was the last step: its next end that did not last ends the tries.
    if (without_pictures_) return PageEndAnswer::GiveUp;
    without_pictures_ = true;
    return PageEndAnswer::ReloadWithoutPictures;
}

std::string start_page_address(bool without_pictures) {
    std::string address = std::string(config::kOrigin) + "/" + std::string(config::kStartPath);
    if (without_pictures) address += "?" + std::string(kWithoutPicturesQuery);
    return address;
}

}  // namespace brevolan
