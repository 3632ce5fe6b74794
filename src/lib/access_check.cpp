/*
 * Decides whether a request may run and whether it goes to the program's own handlers or to a
 * plugin. check_access first settles whether the sender counts as local, then looks up the command
 * by its full name; a grant holds only when both its context and one of its window patterns fit.
 * No state is kept, so the answer depends only on the list, the name and the source.
 */
#include "access_check.hpp"

#include "access_list.hpp"
#include "app_config.hpp"

namespace brevolan {

AccessList compiled_access_list() {
    AccessList list;
    for (const config::Grant& grant : config::kAllowedCommands)
        list.allowed[std::string(grant.command)].push_back(
            AccessEntry{true, {}, {std::string(grant.window_pattern)}});
    return list;
}

bool has_own_origin(std::string_view url) {
    if (!url.starts_with(config::kOrigin)) return false;
    const std::string_view rest = url.substr(config::kOrigin.size());
    // The prefix alone is not enough, because a longer host or a port could follow it: a rest of
    // "/index.html" passes, while ":80" does not.
    return rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#';
}

bool is_local_request(const RequestSource& source) { return source.main_frame && has_own_origin(source.url); }

bool pattern_matches(std::string_view pattern, std::string_view text) {
    std::size_t p = 0, t = 0, star = std::string_view::npos, resume = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
            ++p;
            ++t;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = t;
        } else if (star != std::string_view::npos) {
            // On a mismatch the last "*" takes in one more character and matching resumes behind
            // it. With "*ab" and "aab", the first try fails at the second "a", resume becomes 1,
            // and "ab" then fits.
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

namespace {

bool entry_fits(const AccessEntry& entry, bool local, const RequestSource& source) {
    const bool context_fits = entry.local ? local : !local && pattern_matches(entry.remote_pattern, source.url);
    if (!context_fits) return false;
    for (const std::string& pattern : entry.window_patterns)
        if (pattern_matches(pattern, source.window_label)) return true;
    return false;
}

bool has_access(const AccessList& list, std::string_view name, bool local, const RequestSource& source) {
    // A name under denied is refused for every sender, before any grant is looked at.
    if (list.denied.contains(name)) return false;
    const auto found = list.allowed.find(name);
    if (found == list.allowed.end()) return false;
    for (const AccessEntry& entry : found->second)
        if (entry_fits(entry, local, source)) return true;
    return false;
}

Route refused(std::string_view name) {
    return {Route::Kind::Refused, {}, {}, "Command " + std::string(name) + " not allowed by ACL"};
}

constexpr std::string_view kPluginPrefix = "plugin:";

}  // namespace

std::string not_found_text(std::string_view name) {
    return "Command " + std::string(name) + " not found";
}

Route check_access(const AccessList& list, std::string_view name, const RequestSource& source) {
    const bool local = is_local_request(source);
    if (name.starts_with(kPluginPrefix)) {
        if (!has_access(list, name, local, source)) return refused(name);
        const std::string_view rest = name.substr(kPluginPrefix.size());
        const std::size_t bar = rest.find('|');
        if (bar == std::string_view::npos) return {Route::Kind::Refused, {}, {}, not_found_text(rest)};
        // The name is split only after the lookup, which needs it whole: "plugin:window|title"
        // becomes group "window" and command "title".
        return {Route::Kind::Plugin, std::string(rest.substr(0, bar)), std::string(rest.substr(bar + 1)), {}};
    }
    // This route does not say that a handler of that name exists.
    if (local && !list.app_acl) return {Route::Kind::Handler, {}, {}, {}};
    if (!has_access(list, name, local, source)) return refused(name);
    return {Route::Kind::Handler, {}, {}, {}};
}

}  // namespace brevolan
