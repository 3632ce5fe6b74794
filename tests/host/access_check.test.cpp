#include "access_check.hpp"

#include <gtest/gtest.h>

#include "invoke.hpp"

using namespace brevolan;

namespace {

const RequestSource kLocal{"brevolan://localhost/index.html", "main", true};
const RequestSource kRemote{"http://127.0.0.1:8080/", "main", true};

class RecordingCommands : public NativeCommands {
public:
    int calls = 0;
    std::optional<std::string> choose_save_path(std::string_view, std::string_view) override {
        ++calls;
        return std::nullopt;
    }
    std::optional<std::string> write_text_file(std::string_view, std::string_view) override {
        ++calls;
        return std::nullopt;
    }
};

Plugins shell_plugins() {
    Plugins plugins{{"app", app_plugin()}};
    plugins["window"] = [](std::string_view command, const Payload&) -> std::optional<Reply> {
        if (command == "title") return Reply::resolve("Brevolan");
        return std::nullopt;
    };
    return plugins;
}

struct Outcome {
    std::string name;
    RequestSource source;
    bool ok;
    nlohmann::json value;
    int handler_calls;
};

}  // namespace

TEST(AccessCheck, GivesTheOutcomeOfEachKindOfRequest) {
    const nlohmann::json write_args{{"path", "/nonexistent/x"}, {"content", ""}};
    const Outcome outcomes[] = {
        {"write_text_file", kLocal, true, nullptr, 1},
        {"write_text_file", kRemote, false, "Command write_text_file not allowed by ACL", 0},
        {"choose_save_path", kRemote, false, "Command choose_save_path not allowed by ACL", 0},
        {"open_file", kLocal, false, "Command open_file not found", 0},
        {"open_file", kRemote, false, "Command open_file not allowed by ACL", 0},
        {"plugin:window|title", kLocal, true, "Brevolan", 0},
        {"plugin:window|title", kRemote, false, "Command plugin:window|title not allowed by ACL", 0},
        {"plugin:window|set_title", kLocal, false, "Command plugin:window|set_title not allowed by ACL", 0},
        {"plugin:app|version", kLocal, true, "1.0.0", 0},
        {"plugin:app|name", {"brevolan://localhost/index.html", "other", true}, false,
         "Command plugin:app|name not allowed by ACL", 0},
        // Listed, but the window plugin does not answer it here: refused naming the command part.
        {"plugin:window|inner_size", kLocal, false, "Command inner_size not found", 0},
        {"plugin:tray|new", kLocal, false, "Command plugin:tray|new not allowed by ACL", 0},
    };
    const AccessList list = compiled_access_list();
    const Plugins plugins = shell_plugins();
    for (const Outcome& o : outcomes) {
        RecordingCommands commands;
        const Reply reply = dispatch(list, plugins, commands, o.name, write_args, o.source);
        EXPECT_EQ(reply.ok, o.ok) << o.name << " from " << o.source.url;
        EXPECT_EQ(reply.value, o.value) << o.name << " from " << o.source.url;
        EXPECT_EQ(commands.calls, o.handler_calls) << o.name;
    }
}

TEST(AccessCheck, ListsExactlyTheOfferedQueriesForTheMainWindow) {
    const AccessList list = compiled_access_list();
    std::vector<std::string> names;
    for (const auto& [name, entries] : list.allowed) {
        names.push_back(name);
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_TRUE(entries[0].local);
        EXPECT_EQ(entries[0].window_patterns, std::vector<std::string>{"main"});
    }
    EXPECT_EQ(names, (std::vector<std::string>{"plugin:app|name", "plugin:app|version",
                                               "plugin:window|inner_size", "plugin:window|is_maximized",
                                               "plugin:window|scale_factor", "plugin:window|title"}));
    EXPECT_TRUE(list.denied.empty());
    EXPECT_FALSE(list.app_acl);
}

TEST(AccessCheck, HonoursDenialsRemoteEntriesAndTheAppAclFlag) {
    AccessList list;
    list.allowed["plugin:app|name"] = {AccessEntry{false, "https://*.example.org/*", {"main"}}};
    list.allowed["plugin:app|version"] = {AccessEntry{true, {}, {"ma*"}}};
    list.denied["plugin:app|version"] = {AccessEntry{true, {}, {"*"}}};
    const RequestSource example{"https://lage.example.org/a", "main", true};

    EXPECT_EQ(check_access(list, "plugin:app|name", example).kind, Route::Kind::Plugin);
    EXPECT_EQ(check_access(list, "plugin:app|name", kRemote).kind, Route::Kind::Refused);
    EXPECT_EQ(check_access(list, "plugin:app|name", kLocal).kind, Route::Kind::Refused);
    EXPECT_EQ(check_access(list, "plugin:app|version", kLocal).error,
              "Command plugin:app|version not allowed by ACL");

    list.app_acl = true;
    EXPECT_EQ(check_access(list, "write_text_file", kLocal).error, "Command write_text_file not allowed by ACL");
    list.allowed["write_text_file"] = {AccessEntry{true, {}, {"main"}}};
    EXPECT_EQ(check_access(list, "write_text_file", kLocal).kind, Route::Kind::Handler);
}

TEST(AccessCheck, CountsOnlyTheTopLevelDocumentOfTheExactOwnOriginAsLocal) {
    struct Case {
        std::string_view url;
        bool main_frame;
        bool local;
    };
    const Case cases[] = {
        {"brevolan://localhost/index.html", true, true},
        {"brevolan://localhost", true, true},
        {"brevolan://localhost/?a#b", true, true},
        {"brevolan://localhost#x", true, true},
        // The own page, but sent by a frame inside it.
        {"brevolan://localhost/index.html", false, false},
        // Documents that inherit the own origin without having its address.
        {"about:blank", true, false},
        {"about:srcdoc", true, false},
        {"blob:brevolan://localhost/5d1c6a3e-0000-4000-8000-000000000000", true, false},
        {"data:text/html,<p>x</p>", true, false},
        // Near misses of host, port, scheme and user.
        {"brevolan://localhost.example.org/", true, false},
        {"brevolan://localhost:80/", true, false},
        {"brevolan://localhostx/", true, false},
        {"brevolan://user@localhost/", true, false},
        {"brevolan://anything/", true, false},
        {"brevolanx://localhost/", true, false},
        {"http://localhost/", true, false},
        {"file:///brevolan://localhost/", true, false},
        {"", true, false},
    };
    const AccessList list = compiled_access_list();
    for (const Case& c : cases) {
        const RequestSource source{c.url, "main", c.main_frame};
        EXPECT_EQ(is_local_request(source), c.local) << c.url << (c.main_frame ? " (main frame)" : " (frame)");
        const Route route = check_access(list, "write_text_file", source);
        EXPECT_EQ(route.kind, c.local ? Route::Kind::Handler : Route::Kind::Refused) << c.url;
        if (!c.local) {
            EXPECT_EQ(route.error, "Command write_text_file not allowed by ACL") << c.url;
        }
    }
}
