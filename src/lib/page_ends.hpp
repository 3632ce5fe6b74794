#pragma once
// How the host answers the end of its page: the page process crashed, exited, was ended
// for its memory, or was ended by the host for not answering. A page that ends again and
// again must not lock the user out of the stored work, so after a few ends in a short time
// the page is loaded without the stored pictures (the likeliest cause), and only when that
// page ends too does the host give up. The next start of the program starts normally.
#include <cstdint>
#include <deque>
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
    static constexpr std::uint64_t kSpanMs = 60'000;
    static constexpr std::size_t kReloadsWithinSpan = 2;

    // `now_ms` is any monotonic clock in milliseconds.
    PageEndAnswer page_ended(std::uint64_t now_ms);
    bool without_pictures() const { return without_pictures_; }

private:
    std::deque<std::uint64_t> recent_ends_;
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
