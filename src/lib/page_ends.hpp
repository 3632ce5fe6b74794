#pragma once
// How the host answers the end of its page: the page process crashed, exited, was ended
// for its memory, or was ended by the host for not answering. A page that ends again and
// again must not lock the user out of the stored work, so after a few pages in a row that
// did not last the page is loaded without the stored pictures (the likeliest cause), and
// only when that page keeps ending too does the host give up. A page that lasted starts
// the count anew, however often pages ended before it. The next start of the program
// starts normally.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace brevolan {

enum class PageEndAnswer {
    Reload,                 // load the start page again, as it was
    ReloadWithoutPictures,  // load the start page with the mark that keeps stored pictures undrawn
    GiveUp,                 // tell the user and end the program with exit code 101
};

class PageEndBudget {
public:
    // A page has lasted once it has run this long since its load without ending.
    static constexpr std::uint64_t kLastedMs = 5 * 60'000;
    // The end in a row of pages that did not last that takes the next step.
    static constexpr std::size_t kShortEndsPerStep = 3;

    // `lasted_ms` is shorter only in test builds.
    explicit PageEndBudget(std::uint64_t lasted_ms = kLastedMs) : lasted_ms_(lasted_ms) {}

    // The host loaded the start page; `now_ms` is any monotonic clock in milliseconds.
    void page_loaded(std::uint64_t now_ms) { loaded_at_ms_ = now_ms; }
    // The page ended; the host loads it again as answered, and says so through page_loaded.
    PageEndAnswer page_ended(std::uint64_t now_ms);
    bool without_pictures() const { return without_pictures_; }

private:
    std::uint64_t lasted_ms_;
    std::uint64_t loaded_at_ms_ = 0;
    std::size_t short_ends_ = 0;
    bool without_pictures_ = false;
};

// The query that marks the start page to be shown without stored pictures; the origin,
// and so the page's stored data, stay the same.
inline constexpr std::string_view kWithoutPicturesQuery = "pictures=off";

// The start page's address behind the origin, with the mark when asked for.
std::string start_page_address(bool without_pictures);

// What the host's notice says in each case.
inline constexpr std::string_view kReloadedNotice =
    "Die Anzeige wurde unerwartet beendet und neu geladen. Der zuletzt gespeicherte Arbeitsstand ist wieder da.";
inline constexpr std::string_view kWithoutPicturesNotice =
    "Die Anzeige wurde mehrmals unerwartet beendet. Gespeicherte Bilder werden bis zum nächsten Start nicht "
    "angezeigt; der Arbeitsstand ist vollständig erhalten.";

}  // namespace brevolan
