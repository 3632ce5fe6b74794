#pragma once
// What the host does about a page that stops answering. A page may be busy with long,
// legitimate work (a large import on a slow machine) rather than hung, so silence alone
// ends nothing: after a while the user is asked, in a note outside the page, whether to
// wait or to load the page again. The note leaves by itself when the page answers again;
// a wait hides it until the page has been silent that long once more. The user's reload
// is an end of the page like any other, counted by the budget of page ends.
//
// Silence is measured from two sources: the host's own question for a sign of life, and
// the engine's report that the page does not take its input. While the page shows a
// message box it waits for the user, not for itself, and nothing counts as silence.
#include <cstdint>
#include <optional>
#include <string_view>

namespace brevolan {

enum class NoteChange {
    None,
    Show,  // show the note with its two choices
    Hide,  // take the note away
};

class PageSilence {
public:
    // How long a page may leave the host without an answer before the user is asked.
    static constexpr std::uint64_t kAskUserAfterMs = 10'000;

    // The host sent a question for a sign of life; only the first of an open one counts.
    void asked(std::uint64_t now_ms);
    // A question is open: no further one is sent until it is answered or forgotten.
    bool asking() const { return asked_at_ms_.has_value(); }
    // The engine reports that the page does not take its input; its later reports repeat it.
    void engine_unresponsive(std::uint64_t now_ms);
    // The page answered: a question, or the engine finds it responsive again.
    NoteChange answered();
    // What the page owed is no longer owed: a new document or page process, or a download,
    // across which a question may go unanswered. The next question is asked afresh.
    NoteChange forget();
    // From the host's timer. `shows_message_box`: a message box of the page is open.
    NoteChange check(std::uint64_t now_ms, bool shows_message_box);
    // The user chose to wait: the note goes, and comes back after as long a silence again.
    NoteChange waited(std::uint64_t now_ms);
    bool note_shown() const { return note_shown_; }

private:
    NoteChange hide();

    std::optional<std::uint64_t> asked_at_ms_;
    std::optional<std::uint64_t> unresponsive_since_ms_;
    // Silence before this moment is not counted: the user waited, or had a message box.
    std::uint64_t counted_from_ms_ = 0;
    bool note_shown_ = false;
};

// The note and its two choices.
inline constexpr std::string_view kNotAnsweringNote = "Die Anzeige reagiert nicht.";
inline constexpr std::string_view kWaitChoice = "Warten";
inline constexpr std::string_view kReloadChoice = "Neu laden";

}  // namespace brevolan
