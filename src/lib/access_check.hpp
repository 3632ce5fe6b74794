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

struct RequestSource {
    std::string_view url;           // address of the sending page
    std::string_view window_label;  // label of its window
};

struct Route {
    enum class Kind { Handler, Plugin, Refused };
    Kind kind;
    std::string group;    // plugin group, for Kind::Plugin
    std::string command;  // plugin command, for Kind::Plugin
    std::string error;    // rejection text, for Kind::Refused
};

// Pages of the program's own scheme are local; every other address is remote.
bool is_local_page(std::string_view url);

// "*" matches any run of characters, "?" any one.
bool pattern_matches(std::string_view pattern, std::string_view text);

Route check_access(const AccessList& list, std::string_view name, const RequestSource& source);

std::string not_found_text(std::string_view name);

}  // namespace brevolan
