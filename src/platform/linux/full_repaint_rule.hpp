#pragma once
// When the web view is repainted in full. Where the engine composites only what it counts as
// changed, a miss in that count leaves part of an older frame on screen (a band of grid lines
// from the zoom before, after a zoom has come to rest) or, on a buffer that was never drawn
// whole, black (after a new page process or a new size), and it stays until something
// repaints that part. So after a run of frames, a new size or a new page, once the view has
// rested, the whole view is painted once more. A lone frame, such as a clock's tick, is no run
// and costs no repaint, so an idle window stays as cheap as its page.
#include <cstdint>
#include <optional>

namespace brevolan::linux_platform {

class FullRepaintRule {
public:
    // Frames this close to each other belong to one run.
    static constexpr std::uint64_t kRunGapMs = 250;
    // A run is at least this many frames.
    static constexpr unsigned kRunFrames = 3;
    // The view has rested when no frame came for this long.
    static constexpr std::uint64_t kRestMs = 400;
    // Frames this soon after a full repaint are its own.
    static constexpr std::uint64_t kOwnFramesMs = 150;

    // The view drew a frame.
    void frame(std::uint64_t now_ms);
    // The view got a new size or a new page (or page process): repaint once it rests.
    void reshaped(std::uint64_t now_ms);
    // When to look again, if a repaint is owed.
    std::optional<std::uint64_t> due_at() const;
    // True when the view is to be repainted in full now; the repaint then counts as done.
    bool check(std::uint64_t now_ms);

private:
    std::uint64_t last_frame_ms_ = 0;
    unsigned run_frames_ = 0;
    bool owed_ = false;
    std::optional<std::uint64_t> repainted_at_ms_;
};

}  // namespace brevolan::linux_platform
