#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "wide_text.hpp"
#include "window_icon.hpp"

using brevolan::windows_platform::to_wide;

#ifdef BREVOLAN_EXE

namespace {

struct ModuleFree {
    void operator()(HMODULE m) const { FreeLibrary(m); }
};

class Resources : public ::testing::Test {
protected:
    void SetUp() override {
        exe_.reset(LoadLibraryExW(to_wide(BREVOLAN_EXE).c_str(), nullptr,
                                  LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
        ASSERT_TRUE(exe_) << BREVOLAN_EXE;
    }
    std::vector<std::uint8_t> resource(const wchar_t* type, WORD id) const {
        const HRSRC found = FindResourceW(exe_.get(), MAKEINTRESOURCEW(id), type);
        if (found == nullptr) return {};
        const auto* data = static_cast<const std::uint8_t*>(LockResource(LoadResource(exe_.get(), found)));
        return {data, data + SizeofResource(exe_.get(), found)};
    }
    std::unique_ptr<std::remove_pointer_t<HMODULE>, ModuleFree> exe_;
};

template <typename T>
T read_at(const std::vector<std::uint8_t>& bytes, std::size_t offset) {
    T value{};
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

std::wstring version_string(const std::vector<std::uint8_t>& info, const wchar_t* name) {
    wchar_t* text = nullptr;
    UINT length = 0;
    const std::wstring key = std::wstring(L"\\StringFileInfo\\000004b0\\") + name;
    if (!VerQueryValueW(info.data(), key.c_str(), reinterpret_cast<void**>(&text), &length)) return L"(missing)";
    return text;
}

}  // namespace

TEST_F(Resources, CarryTheWindowIconAsIconGroup32512) {
    const auto group = resource(RT_GROUP_ICON, 32512);
    ASSERT_EQ(group.size(), 6u + 14u) << "one image";
    EXPECT_EQ(read_at<WORD>(group, 2), 1) << "an icon";
    EXPECT_EQ(read_at<WORD>(group, 4), 1);
    EXPECT_EQ(group[6], 64);
    EXPECT_EQ(group[7], 64);
    EXPECT_EQ(read_at<WORD>(group, 12), 32) << "bits a pixel";
    EXPECT_EQ(read_at<DWORD>(group, 14), 16936u);

    const auto image = resource(RT_ICON, read_at<WORD>(group, 18));
    ASSERT_EQ(image.size(), 16936u);
    EXPECT_EQ(read_at<LONG>(image, 4), 64);
    EXPECT_EQ(read_at<LONG>(image, 8), 128) << "colour and mask";
    // Rows bottom-up, blue, green, red, alpha: the same picture as the window's icon.
    const std::vector<std::uint8_t> rgba = brevolan::default_window_icon();
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const std::uint8_t* want = &rgba[(y * 64 + x) * 4];
            const std::uint8_t* got = &image[40 + ((63 - y) * 64 + x) * 4];
            ASSERT_TRUE(got[0] == want[2] && got[1] == want[1] && got[2] == want[0] && got[3] == want[3])
                << "pixel " << x << "," << y;
        }
    }
}

TEST_F(Resources, CarryTheVersionInformation) {
    const std::wstring path = to_wide(BREVOLAN_EXE);
    std::vector<std::uint8_t> info(GetFileVersionInfoSizeW(path.c_str(), nullptr));
    ASSERT_FALSE(info.empty());
    ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, static_cast<DWORD>(info.size()), info.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0u);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
    EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS__WINDOWS32));
    EXPECT_EQ(fixed->dwFileFlags, 0u);

    EXPECT_EQ(version_string(info, L"CompanyName"), L"tessavor");
    EXPECT_EQ(version_string(info, L"FileDescription"), L"Brevolan");
    EXPECT_EQ(version_string(info, L"FileVersion"), L"1.0.0");
    EXPECT_EQ(version_string(info, L"ProductName"), L"Brevolan");
    EXPECT_EQ(version_string(info, L"ProductVersion"), L"1.0.0");

    WORD* translation = nullptr;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation),
                               &length));
    ASSERT_EQ(length, 4u);
    EXPECT_EQ(translation[0], 0) << "neutral language";
    EXPECT_EQ(translation[1], 1200) << "Unicode";
}

TEST_F(Resources, CarryAManifestThatAsksOnlyForTheCommonControls6) {
    const auto bytes = resource(MAKEINTRESOURCEW(24), 1);
    const std::string manifest(bytes.begin(), bytes.end());
    EXPECT_NE(manifest.find(R"(name="Microsoft.Windows.Common-Controls" version="6.0.0.0")"), std::string::npos);
    EXPECT_NE(manifest.find(R"(publicKeyToken="6595b64144ccf1df")"), std::string::npos);
    for (const char* absent : {"requestedExecutionLevel", "dpiAware", "supportedOS", "trustInfo"})
        EXPECT_EQ(manifest.find(absent), std::string::npos) << absent;
    std::size_t dependencies = 0;
    for (std::size_t at = manifest.find("<dependency>"); at != std::string::npos;
         at = manifest.find("<dependency>", at + 1))
        ++dependencies;
    EXPECT_EQ(dependencies, 1u);
}

TEST(Executable, IsAConsoleProgramForX64WithTheUsualMainThreadStack) {
    std::ifstream in(to_wide(BREVOLAN_EXE).c_str(), std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    ASSERT_GT(bytes.size(), 0x400u);
    const auto pe = read_at<LONG>(bytes, offsetof(IMAGE_DOS_HEADER, e_lfanew));
    const auto headers = read_at<IMAGE_NT_HEADERS64>(bytes, static_cast<std::size_t>(pe));
    EXPECT_EQ(headers.FileHeader.Machine, IMAGE_FILE_MACHINE_AMD64);
    EXPECT_EQ(headers.OptionalHeader.Subsystem, IMAGE_SUBSYSTEM_WINDOWS_CUI);
    EXPECT_EQ(headers.OptionalHeader.SizeOfStackReserve, 1024u * 1024u);
}

#endif
