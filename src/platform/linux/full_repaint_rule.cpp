#include "full_repaint_rule.hpp"

namespace brevolan::linux_platform {

void FullRepaintRule::frame(std::uint64_t now_ms) {
    if (repainted_at_ms_ && now_ms - *repainted_at_ms_ < kOwnFramesMs) return;
    run_frames_ = run_frames_ > 0 && now_ms - last_frame_ms_ < kRunGapMs ? run_frames_ + 1 : 1;
    last_frame_ms_ = now_ms;
    if (run_frames_ >= kRunFrames) owed_ = true;
}

void FullRepaintRule::reshaped(std::uint64_t now_ms) {
    last_frame_ms_ = now_ms;
    owed_ = true;
}

std::optional<std::uint64_t> FullRepaintRule::due_at() const {
    if (!owed_) return std::nullopt;
    return last_frame_ms_ + kRestMs;
}

bool FullRepaintRule::check(std::uint64_t now_ms) {
    if (!owed_ || now_ms < last_frame_ms_ + kRestMs) return false;
    owed_ = false;
    run_frames_ = 0;
    repainted_at_ms_ = now_ms;
    return true;
}

}  // namespace brevolan::linux_platform
