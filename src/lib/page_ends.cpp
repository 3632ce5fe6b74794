#include "page_ends.hpp"

#include "app_config.hpp"

namespace brevolan {

PageEndAnswer PageEndBudget::page_ended(std::uint64_t now_ms) {
    if (without_pictures_) return PageEndAnswer::GiveUp;
    while (!recent_ends_.empty() && now_ms - recent_ends_.front() >= kSpanMs) recent_ends_.pop_front();
    if (recent_ends_.size() < kReloadsWithinSpan) {
        recent_ends_.push_back(now_ms);
        return PageEndAnswer::Reload;
    }
    without_pictures_ = true;
    recent_ends_.clear();
    return PageEndAnswer::ReloadWithoutPictures;
}

std::string start_page_address(bool without_pictures) {
    std::string address = std::string(config::kOrigin) + "/" + std::string(config::kStartPath);
    if (without_pictures) address += "?" + std::string(kWithoutPicturesQuery);
    return address;
}

}  // namespace brevolan
