#include "page_silence.hpp"

#include <algorithm>

namespace brevolan {

void PageSilence::asked(std::uint64_t now_ms) {
    if (!asked_at_ms_) asked_at_ms_ = now_ms;
}

void PageSilence::engine_unresponsive(std::uint64_t now_ms) {
    if (!unresponsive_since_ms_) unresponsive_since_ms_ = now_ms;
}

NoteChange PageSilence::hide() {
    if (!note_shown_) return NoteChange::None;
    note_shown_ = false;
    return NoteChange::Hide;
}

NoteChange PageSilence::answered() {
    asked_at_ms_.reset();
    unresponsive_since_ms_.reset();
    return hide();
}

NoteChange PageSilence::forget() { return answered(); }

NoteChange PageSilence::check(std::uint64_t now_ms, bool shows_message_box) {
    if (shows_message_box) {
        counted_from_ms_ = now_ms;
        // The page's thread is in the message box: it is alive, and waits for the user.
        return hide();
    }
    if (note_shown_) return NoteChange::None;
    const std::uint64_t silent_since = std::max(
        std::min({now_ms, asked_at_ms_.value_or(now_ms), unresponsive_since_ms_.value_or(now_ms)}), counted_from_ms_);
    if (now_ms - silent_since < kAskUserAfterMs) return NoteChange::None;
    note_shown_ = true;
    return NoteChange::Show;
}

NoteChange PageSilence::waited(std::uint64_t now_ms) {
    counted_from_ms_ = now_ms;
    return hide();
}

}  // namespace brevolan
