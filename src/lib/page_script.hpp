#pragma once
// The script that gives the own page `window.brevolanHost.invoke`: one platform's way to
// post a message to the host, followed by what every platform shares.
#include <string>
#include <string_view>

namespace brevolan {

// `post_setup` is the body of a function that defines `post(message)`, a promise of the
// host's reply {ok, value}, or returns early in a document that gets no invoke function.
std::string invoke_script(std::string_view post_setup);

}  // namespace brevolan
