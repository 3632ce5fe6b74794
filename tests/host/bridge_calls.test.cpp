#include "bridge_calls.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app_config.hpp"

using namespace brevolan;

namespace {

class WrittenFiles : public NativeCommands {
public:
    std::vector<std::pair<std::string, std::string>> files;

    std::optional<std::string> choose_save_path(std::string_view, std::string_view) override { return std::nullopt; }
    std::optional<std::string> write_text_file(std::string_view path, std::string_view content) override {
        files.emplace_back(std::string(path), std::string(content));
        return std::nullopt;
    }
};

const std::string kOwnPage = std::string(config::kOrigin) + "/index.html";
constexpr std::string_view kWindow = "main";

struct Bridge {
    explicit Bridge(CallLimits limits = {}) : calls{access, plugins, commands, [this] { return now; }, limits} {}

    AccessList access = compiled_access_list();
    Plugins plugins{{"app", app_plugin()}};
    WrittenFiles commands;
    std::chrono::steady_clock::time_point now{};
    BridgeCalls calls;

    Reply send(const BridgeMessage& message, std::string_view url = kOwnPage, bool main_frame = true) {
        return calls.answer(message, RequestSource{url, kWindow, main_frame});
    }
    std::uint64_t open(const std::string& args) {
        const Reply reply = send({.cmd = "write_text_file", .args = args, .pieced = true});
        EXPECT_TRUE(reply.ok) << reply.value.dump();
        return reply.value.get<std::uint64_t>();
    }
    Reply pieces(std::uint64_t call, std::vector<std::string> texts, const std::string& key = "content") {
        return send({.call = call, .key = key, .pieces = std::move(texts)});
    }
    Reply done(std::uint64_t call) { return send({.call = call, .done = true}); }
};

const std::string kRefused = "Command write_text_file not allowed by ACL";

}  // namespace

TEST(BridgeCalls, JoinsTheTextOfACallInPiecesBeforeTheCommandRuns) {
    Bridge bridge;
    const std::uint64_t first = bridge.open(R"({"path":"/tmp/a.json","content":""})");
    const std::uint64_t second = bridge.open(R"({"content":"","path":"/tmp/b.json"})");
    EXPECT_NE(first, second);
    // Two calls at once keep their parts apart.
    EXPECT_TRUE(bridge.pieces(first, {"{\n  \"a\": ", "\"Lage "}).ok);
    EXPECT_TRUE(bridge.pieces(second, {"zweite"}).ok);
    EXPECT_TRUE(bridge.pieces(first, {}).ok);
    EXPECT_TRUE(bridge.pieces(first, {"\xF0\x9F\x9A\x92 „Brand“\"\n}"}).ok);
    const Reply written = bridge.done(first);
    EXPECT_TRUE(written.ok);
    EXPECT_EQ(written.value, nullptr);
    EXPECT_TRUE(bridge.done(second).ok);
    ASSERT_EQ(bridge.commands.files.size(), 2u);
    using File = std::pair<std::string, std::string>;
    EXPECT_EQ(bridge.commands.files[0], File("/tmp/a.json", "{\n  \"a\": \"Lage \xF0\x9F\x9A\x92 „Brand“\"\n}"));
    EXPECT_EQ(bridge.commands.files[1], File("/tmp/b.json", "zweite"));
    EXPECT_FALSE(bridge.done(first).ok) << "a finished call is gone";
}

TEST(BridgeCalls, AnswersAPlainCallAsBefore) {
    Bridge bridge;
    EXPECT_TRUE(bridge.send({.cmd = "write_text_file", .args = R"({"path":"/tmp/c.json","content":"x"})"}).ok);
    EXPECT_EQ(bridge.send({.cmd = "plugin:app|name", .args = "{}"}).value, config::kProductName);
    EXPECT_EQ(bridge.send({.cmd = "write_text_file", .args = "{}"}, "https://lage.example.org/").value, kRefused);
    ASSERT_EQ(bridge.commands.files.size(), 1u);
}

TEST(BridgeCalls, RefusesWhatNoOwnPageWouldSendAndWritesNothing) {
    struct Case {
        const char* what;
        std::function<Reply(Bridge&, std::uint64_t call)> send;
        std::string rejection;
    };
    const std::string invalid = "invalid invoke message";
    const std::vector<Case> cases = {
        {"another origin opening a call",
         [](Bridge& b, std::uint64_t) {
             return b.send({.cmd = "write_text_file", .args = R"({"path":"/tmp/x","content":""})", .pieced = true},
                           "https://lage.example.org/");
         },
         kRefused},
        {"a frame of the own page adding a part",
         [](Bridge& b, std::uint64_t call) {
             return b.send({.call = call, .key = "content", .pieces = {{"fremd"}}}, kOwnPage, false);
         },
         kRefused},
        {"a frame of the own page ending the call",
         [](Bridge& b, std::uint64_t call) { return b.send({.call = call, .done = true}, kOwnPage, false); }, kRefused},
        {"a call number never handed out", [](Bridge& b, std::uint64_t call) { return b.done(call + 100); }, invalid},
        {"a part for a key the call did not name", [](Bridge& b, std::uint64_t call) { return b.pieces(call, {"x"}, "path2"); },
         invalid},
        {"a part for a key that is no text", [](Bridge& b, std::uint64_t call) { return b.pieces(call, {"x"}, "count"); },
         invalid},
        {"a part without its texts",
         [](Bridge& b, std::uint64_t call) { return b.send({.call = call, .key = "content"}); }, invalid},
        {"arguments that are no object",
         [](Bridge& b, std::uint64_t) { return b.send({.cmd = "write_text_file", .args = "[]", .pieced = true}); }, invalid},
        {"a message without a command", [](Bridge& b, std::uint64_t) { return b.send({.args = "{}"}); }, invalid},
    };
    for (const Case& c : cases) {
        Bridge bridge;
        const std::uint64_t call = bridge.open(R"({"path":"/tmp/d.json","content":"","count":1})");
        const Reply reply = c.send(bridge, call);
        EXPECT_FALSE(reply.ok) << c.what;
        EXPECT_EQ(reply.value, c.rejection) << c.what;
        bridge.done(call);
        for (const auto& [path, content] : bridge.commands.files) EXPECT_EQ(content, "") << c.what;
    }
}

TEST(BridgeCalls, DropsACallWhosePartsStoppedComing) {
    Bridge bridge;
    const std::uint64_t call = bridge.open(R"({"path":"/tmp/e.json","content":""})");
    bridge.now += BridgeCalls::kIdleLimit;
    EXPECT_TRUE(bridge.pieces(call, {"noch da"}).ok);
    bridge.now += BridgeCalls::kIdleLimit + std::chrono::seconds(1);
    EXPECT_FALSE(bridge.done(call).ok);
    EXPECT_TRUE(bridge.commands.files.empty());
}

TEST(BridgeCalls, RefusesACallOverTheBoundsAndLetsTheOthersFinish) {
    // Two calls holding 64 bytes at most; the opening arguments count as well as the parts.
    const CallLimits limits{.open_calls = 2, .held_bytes = 64};
    const std::string a = R"({"path":"a","content":""})", b = R"({"path":"b","content":""})";  // 25 bytes each
    const std::string small = R"({"content":""})";                                            // 14 bytes
    const std::string invalid = "invalid invoke message";
    using File = std::pair<std::string, std::string>;
    {
        Bridge bridge(limits);
        const std::uint64_t first = bridge.open(a);
        const std::uint64_t second = bridge.open(b);
        EXPECT_EQ(bridge.send({.cmd = "write_text_file", .args = small, .pieced = true}).value, invalid)
            << "a third call while two are open";
        EXPECT_TRUE(bridge.pieces(first, {"eins"}).ok);
        EXPECT_TRUE(bridge.pieces(second, {"zwei"}).ok);
        EXPECT_TRUE(bridge.done(first).ok);
        EXPECT_TRUE(bridge.done(second).ok);
        EXPECT_EQ(bridge.commands.files, (std::vector<File>{{"a", "eins"}, {"b", "zwei"}}));
        const std::uint64_t later = bridge.open(a);
        EXPECT_TRUE(bridge.done(later).ok) << "an ended call frees its place";
    }
    {
        Bridge bridge(limits);
        const std::uint64_t kept = bridge.open(a);
        EXPECT_TRUE(bridge.pieces(kept, {"1234"}).ok);
        EXPECT_EQ(bridge.send({.cmd = "write_text_file", .args = R"({"path":"/tmp/ein-langer-name","content":""})",
                               .pieced = true}).value,
                  invalid)
            << "opening arguments of 44 bytes with 35 left";
        const std::uint64_t over = bridge.open(small);
        const Reply refused = bridge.pieces(over, {"eine lange Zeile", "und noch eine"});
        EXPECT_FALSE(refused.ok);
        EXPECT_EQ(refused.value, invalid);
        EXPECT_FALSE(bridge.done(over).ok) << "a call that lost a part can only end wrong";
        EXPECT_TRUE(bridge.pieces(kept, {"5", std::string(30, '6')}).ok) << "the refused call's bytes are free again";
        EXPECT_TRUE(bridge.done(kept).ok);
        EXPECT_EQ(bridge.commands.files, (std::vector<File>{{"a", "12345" + std::string(30, '6')}}));
        EXPECT_TRUE(bridge.send({.cmd = "write_text_file", .args = R"({"path":"p","content":"ohne Teile"})"}).ok)
            << "a plain call is not held, so no bound applies";
    }
    {
        Bridge bridge(limits);
        bridge.pieces(bridge.open(a), {std::string(25, 'x')});
        bridge.open(small);
        bridge.now += BridgeCalls::kIdleLimit + std::chrono::seconds(1);
        const std::uint64_t after = bridge.open(a);
        EXPECT_TRUE(bridge.pieces(after, {"nach", "her"}).ok) << "dropped calls hold nothing";
        EXPECT_TRUE(bridge.done(after).ok);
        EXPECT_EQ(bridge.commands.files, (std::vector<File>{{"a", "nachher"}}));
    }
}

TEST(BridgeCalls, TakesTheLargestFileWhileAnOrphanedCallOfTheSameSizeIsHeld) {
    // The external work-state file of a long exercise, in the parts the page sends.
    constexpr std::size_t kFile = 150'000'000, kPart = std::size_t{1} << 19;
    const std::string part(kPart, 'x');
    Bridge bridge;
    const auto send_file = [&](std::uint64_t call) {
        for (std::size_t sent = 0; sent < kFile; sent += kPart)
            ASSERT_TRUE(bridge.pieces(call, {part.substr(0, std::min(kPart, kFile - sent))}).ok) << sent;
    };
    send_file(bridge.open(R"({"path":"/tmp/verwaist","content":""})"));
    const std::uint64_t call = bridge.open(R"({"path":"/tmp/gross","content":""})");
    send_file(call);
    ASSERT_TRUE(bridge.done(call).ok);
    ASSERT_EQ(bridge.commands.files.size(), 1u);
    EXPECT_EQ(bridge.commands.files[0].second.size(), kFile);
}
