#pragma once
// Which requests of the page the shell lets through, and where they go.
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace brevolan {

struct AccessEntry {
    bool local = true;
    std::string remote_pattern;  // address pattern for a remote entry
    std::vector<std::string> window_patterns;
};

struct AccessList {
    std::map<std::string, std::vector<AccessEntry>, std::less<>> allowed;
    std::map<std::string, std::vector<AccessEntry>, std::less<>> denied;
    // Off: the program's own commands pass for local pages without an entry.
    bool app_acl = false;
};

// The compiled-in grants resolved into the list the shell checks.
AccessList compiled_access_list();

// Who sent a request, as the shell saw it when the message arrived.
struct RequestSource {
    std::string_view url;           // address of the sending document
    std::string_view window_label;  // label of its window
    bool main_frame = false;        // the sender is the window's top-level document
};

struct Route {
    enum class Kind { Handler, Plugin, Refused };
    Kind kind;
    std::string group;    // plugin group, for Kind::Plugin
    std::string command;  // plugin command, for Kind::Plugin
    std::string error;    // rejection text, for Kind::Refused
};

// The address's own origin is exactly the program's (`config::kOrigin`): the origin,
// then nothing or a path, query or fragment. Documents that only inherit that origin
// (about:blank, blob:, data:) do not count, nor does any other host or port.
bool has_own_origin(std::string_view url);

// A request is local only when the top-level document sent it while its address had
// the own origin; frames, and documents of any other address, are remote.
bool is_local_request(const RequestSource& source);

// "*" matches any run of characters, "?" any one.
bool pattern_matches(std::string_view pattern, std::string_view text);

Route check_access(const AccessList& list, std::string_view name, const RequestSource& source);

std::string not_found_text(std::string_view name);

}  // namespace brevolan
