#include "command_handler.hpp"

#include <gtest/gtest.h>

using namespace brevolan;

namespace {

class FakeCommands : public NativeCommands {
public:
    std::optional<std::string> answer_path = "/tmp/Lageprojekt-Einsatz.brevlo.json";
    std::optional<std::string> write_error;
    std::vector<std::pair<std::string, std::string>> calls;

    std::optional<std::string> choose_save_path(std::string_view name, std::string_view ext) override {
        calls.emplace_back(std::string(name), std::string(ext));
        return answer_path;
    }
    std::optional<std::string> write_text_file(std::string_view path, std::string_view content) override {
        calls.emplace_back(std::string(path), std::string(content));
        return write_error;
    }
};

std::string arg_error(const std::string& key, const std::string& command, const std::string& detail) {
    return "invalid args `" + key + "` for command `" + command + "`: " + detail;
}

std::string missing(const std::string& key, const std::string& command) {
    return arg_error(key, command, "command " + command + " missing required key " + key);
}

std::string wrong_type(const std::string& key, const std::string& command, const std::string& found) {
    return arg_error(key, command, "invalid type: " + found + ", expected a string");
}

struct Case {
    std::string name;
    std::string payload;  // as the page sent it
    std::string rejection;
};

}  // namespace

TEST(CommandHandler, RefusesBadArgumentsBeforeTheCommandRuns) {
    const std::string save = "choose_save_path", write = "write_text_file";
    const Case cases[] = {
        {save, "{}", missing("defaultName", save)},
        {save, R"({"defaultName":"a.json"})", missing("extension", save)},
        {save, R"({"DefaultName":"a","extension":"json"})", missing("defaultName", save)},
        {save, R"({"defaultName":null,"extension":"json"})", wrong_type("defaultName", save, "unit value")},
        {save, R"({"defaultName":"a","extension":true})", wrong_type("extension", save, "boolean `true`")},
        {save, R"({"defaultName":[],"extension":5})", wrong_type("defaultName", save, "sequence")},
        {write, R"({"path":5,"content":"x"})", wrong_type("path", write, "integer `5`")},
        {write, R"({"path":-7,"content":"x"})", wrong_type("path", write, "integer `-7`")},
        {write, R"({"path":1.5,"content":"x"})", wrong_type("path", write, "floating point `1.5`")},
        {write, R"({"path":{},"content":"x"})", wrong_type("path", write, "map")},
        {write, R"({"path":"/tmp/x"})", missing("content", write)},
        {write, R"({"content":"x"})", missing("path", write)},
        {write, R"(["/tmp/x","inhalt"])", missing("path", write)},
        {write, "17", missing("path", write)},
        {write, "null", missing("path", write)},
        {write, "{\"path\": nicht json", arg_error("path", write,
            "command write_text_file expected a value for key path but the IPC call used a bytes payload")},
    };
    for (const Case& c : cases) {
        FakeCommands commands;
        const auto reply = handle_command(c.name, payload_from_text(c.payload), commands);
        ASSERT_TRUE(reply) << c.payload;
        EXPECT_FALSE(reply->ok) << c.payload;
        EXPECT_EQ(reply->value, c.rejection) << c.payload;
        EXPECT_TRUE(commands.calls.empty()) << c.payload;
    }
}

TEST(CommandHandler, LeavesNamesThatAreNotExactlyACommandUnhandled) {
    using namespace std::literals;
    for (std::string_view name : {"Choose_save_path"sv, "write_text_file "sv, " write_text_file"sv, "write_text"sv,
                                  ""sv, "choose_save_path\0x"sv, "plugin:write_text_file"sv}) {
        FakeCommands commands;
        EXPECT_FALSE(handle_command(name, nlohmann::json::object(), commands)) << name;
    }
}

TEST(CommandHandler, AnswersThePathOrNullAndTheWritesOutcome) {
    FakeCommands commands;
    const auto chosen = handle_command("choose_save_path",
                                       nlohmann::json{{"defaultName", "Lagefilm-.html"}, {"extension", "html"}, {"x", 1}},
                                       commands);
    EXPECT_TRUE(chosen->ok);
    EXPECT_EQ(chosen->value, "/tmp/Lageprojekt-Einsatz.brevlo.json");
    EXPECT_EQ(commands.calls.at(0), (std::pair<std::string, std::string>{"Lagefilm-.html", "html"}));

    commands.answer_path.reset();
    const auto cancelled = handle_command("choose_save_path", nlohmann::json{{"defaultName", ""}, {"extension", ""}}, commands);
    EXPECT_TRUE(cancelled->ok);
    EXPECT_TRUE(cancelled->value.is_null());

    const auto written = handle_command("write_text_file", nlohmann::json{{"path", "/p"}, {"content", ""}}, commands);
    EXPECT_TRUE(written->ok);
    EXPECT_TRUE(written->value.is_null());
    EXPECT_EQ(commands.calls.back(), (std::pair<std::string, std::string>{"/p", ""}));

    commands.write_error = "Permission denied (os error 13)";
    const auto refused = handle_command("write_text_file", nlohmann::json{{"path", "/p"}, {"content", "x"}}, commands);
    EXPECT_FALSE(refused->ok);
    EXPECT_EQ(refused->value, "Permission denied (os error 13)");
}

TEST(CommandHandler, AnswersEveryPayloadWithAResultOrAnErrorText) {
    std::string deep(200000, '[');
    deep += std::string(200000, ']');
    std::string deep_object;
    for (int i = 0; i < 100000; ++i) deep_object += "{\"path\":";
    deep_object += "1" + std::string(100000, '}');
    const std::string huge(50 * 1024 * 1024, 'x');
    const std::string inputs[] = {
        "", " ", "[]", "[[[[]]]]", deep, deep_object, "0", "-0", "1e400", "18446744073709551616",
        "\"text\"", "true", "{\"path\":\"\\ud800\",\"content\":\"x\"}", "\xff\xfe\xfd",
        "{\"path\":\"\xc3\x28\",\"content\":\"\xed\xa0\x80\"}", "{\"path\":\"/p\",\"content\":\"" + huge + "\"}",
        "{\"path\":\"" + huge + "\",\"content\":1}", std::string("{\"path\":\"a\0b\"}", 15),
        "{\"path\":\"/p\",\"path\":\"/q\",\"content\":\"\"}", "{\"content\":{\"path\":\"/p\"}}",
    };
    for (const std::string& input : inputs) {
        for (const char* name : {"write_text_file", "choose_save_path"}) {
            FakeCommands commands;
            const auto reply = handle_command(name, payload_from_text(input), commands);
            ASSERT_TRUE(reply) << input.substr(0, 40);
            // Either it ran, or it was refused with a text.
            if (!reply->ok) {
                ASSERT_TRUE(reply->value.is_string()) << input.substr(0, 40);
                EXPECT_TRUE(commands.calls.empty());
            }
            EXPECT_NO_THROW((void)reply_wire_text(*reply));
        }
    }
}

TEST(CommandHandler, PassesTheWholeContentThrough) {
    FakeCommands commands;
    const std::string content(50 * 1024 * 1024, 'y');
    const auto reply = handle_command("write_text_file", nlohmann::json{{"path", "/p"}, {"content", content}}, commands);
    EXPECT_TRUE(reply->ok);
    EXPECT_EQ(commands.calls.at(0).second.size(), content.size());
}

TEST(CommandHandler, ReadsAnEscapedLoneSurrogateAsTheReplacementCharacter) {
    struct Case {
        std::string escaped;  // the content as JSON.stringify writes it
        std::string content;  // the UTF-8 text the command receives
    };
    const Case cases[] = {
        {"a\\ud800b", "a\xEF\xBF\xBD" "b"},
        {"a\\uDFFFb", "a\xEF\xBF\xBD" "b"},
        {"\\ud800\\ud800\\udc00", "\xEF\xBF\xBD\xF0\x90\x80\x80"},
        {"\\udbff", "\xEF\xBF\xBD"},
        {"\\ud83d\\ude92", "\xF0\x9F\x9A\x92"},
        // An escaped backslash before "ud800" is text, not an escape.
        {"\\\\ud800", "\\ud800"},
        {"\\\\\\ud800\\n", "\\\xEF\xBF\xBD\n"},
    };
    for (const Case& c : cases) {
        FakeCommands commands;
        const auto reply = handle_command(
            "write_text_file", payload_from_text("{\"path\":\"/p\",\"content\":\"" + c.escaped + "\"}"), commands);
        ASSERT_TRUE(reply->ok) << c.escaped << ": " << reply->value;
        EXPECT_EQ(commands.calls.at(0).second, c.content) << c.escaped;
    }
}
