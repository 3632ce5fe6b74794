#include "os_error_text.hpp"

#include <gtest/gtest.h>

#include <cctype>

using brevolan::windows_platform::hresult_text;
using brevolan::windows_platform::os_error_text;

namespace {

// "<message> (os error N)" with a message that has no trailing white space.
void expect_system_message(const std::string& text, DWORD code) {
    const std::string suffix = " (os error " + std::to_string(code) + ")";
    ASSERT_TRUE(text.ends_with(suffix)) << text;
    const std::string message = text.substr(0, text.size() - suffix.size());
    ASSERT_FALSE(message.empty()) << text;
    EXPECT_FALSE(std::isspace(static_cast<unsigned char>(message.back()))) << text;
    EXPECT_FALSE(message.starts_with("OS Error")) << text;
}

}  // namespace

TEST(OsErrorText, TellsTheSystemsMessageAndTheCode) {
    for (DWORD code : {ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_SHARING_VIOLATION})
        expect_system_message(os_error_text(code), code);
}

TEST(OsErrorText, SaysSoWhenTheSystemHasNoMessage) {
    constexpr DWORD code = 0x2000ABCDu;  // a code of an application's own
    EXPECT_EQ(os_error_text(code), "OS Error " + std::to_string(code) + " (FormatMessageW() returned error " +
                                       std::to_string(ERROR_MR_MID_NOT_FOUND) + ")");
}

TEST(HresultText, WritesTheCodeInHexadecimalAfterTheSystemsMessage) {
    struct Case {
        HRESULT result;
        const char* ending;
    };
    const Case cases[] = {
        {HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND), " (0x80070002)"},
        {E_ACCESSDENIED, " (0x80070005)"},
        {E_OUTOFMEMORY, " (0x8007000E)"},
    };
    for (const Case& c : cases) {
        const std::string text = hresult_text(c.result);
        EXPECT_TRUE(text.ends_with(c.ending)) << text;
        EXPECT_GT(text.size(), std::string_view(c.ending).size() + 3) << "with the system's message: " << text;
        EXPECT_EQ(text.find("os error"), std::string::npos) << text;
    }
    EXPECT_EQ(hresult_text(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)),
              os_error_text(ERROR_FILE_NOT_FOUND).substr(0, os_error_text(ERROR_FILE_NOT_FOUND).find(" (os error")) +
                  " (0x80070002)");
}
