#include "save_dialog.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_save_dialog.hpp"

using brevolan::windows_platform::choose_save_path;
using namespace fake_save_dialog;

namespace {

// The thread has left COM again: it could join a multithreaded apartment now.
bool apartment_left() {
    const HRESULT joined = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    if (SUCCEEDED(joined)) CoUninitialize();
    return joined == S_OK;
}

const std::vector<std::wstring> kWholeRoad = {
    L"create in apartment",
    L"default extension json",
    L"file types Brevolan|*.json",
    L"file name Lageprojekt-Einsatz.brevlo.json",
    L"show without owner",
    L"result",
    L"file-system path",
    L"release item",
    L"release dialog",
};

std::vector<std::wstring> road_until(std::size_t steps, bool item) {
    std::vector<std::wstring> road(kWholeRoad.begin(), kWholeRoad.begin() + static_cast<std::ptrdiff_t>(steps));
    if (item) road.push_back(L"release item");
    road.push_back(L"release dialog");
    return road;
}

}  // namespace

TEST(SaveDialog, SetsExtensionTypesAndNameInThisOrderAndAnswersTheChosenPath) {
    g_script = {};
    const auto path = choose_save_path("Lageprojekt-Einsatz.brevlo.json", "json", fake_factory);
    EXPECT_EQ(path, "C:\\Einsätze\\Lageprojekt-Übung.brevlo.json");
    EXPECT_EQ(g_script.log, kWholeRoad);
    EXPECT_TRUE(apartment_left());
}

TEST(SaveDialog, AnswersNothingWhenAnyStepFailsAndReleasesWhatItGot) {
    struct Case {
        Fail fail;
        std::vector<std::wstring> log;
    };
    const Case cases[] = {
        {Fail::Create, {L"create in apartment"}},
        {Fail::DefaultExtension, road_until(2, false)},
        {Fail::FileTypes, road_until(3, false)},
        {Fail::FileName, road_until(4, false)},
        {Fail::Show, road_until(5, false)},  // a cancelled dialog
        {Fail::Result, road_until(6, false)},
        {Fail::DisplayName, road_until(7, true)},
    };
    for (const Case& c : cases) {
        g_script = {};
        g_script.fail = c.fail;
        EXPECT_EQ(choose_save_path("Lageprojekt-Einsatz.brevlo.json", "json", fake_factory), std::nullopt);
        EXPECT_EQ(g_script.log, c.log) << static_cast<int>(c.fail);
        EXPECT_TRUE(apartment_left()) << static_cast<int>(c.fail);
    }
}

TEST(SaveDialog, HandsTheTextsOverUnchangedUpToTheirFirstNul) {
    g_script = {};
    choose_save_path(std::string("Lagefilm-\0x.html", 16), "", fake_factory);
    EXPECT_EQ(g_script.log.at(1), L"default extension ");
    EXPECT_EQ(g_script.log.at(2), L"file types Brevolan|*.");
    EXPECT_EQ(g_script.log.at(3), L"file name Lagefilm-");

    g_script = {};
    choose_save_path("", "html", fake_factory);
    EXPECT_EQ(g_script.log.at(2), L"file types Brevolan|*.html");
    EXPECT_EQ(g_script.log.at(3), L"file name ");
}

TEST(SaveDialog, AnswersNothingForAPathThatIsNoWellFormedText) {
    g_script = {};
    g_script.chosen = std::wstring(L"C:\\a") + static_cast<wchar_t>(0xD800) + L".json";
    EXPECT_EQ(choose_save_path("Lageprojekt-Einsatz.brevlo.json", "json", fake_factory), std::nullopt);
    EXPECT_EQ(g_script.log, kWholeRoad);
}

TEST(SaveDialog, AnswersNothingOnAThreadOfAMultithreadedApartment) {
    g_script = {};
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    EXPECT_EQ(choose_save_path("a.json", "json", fake_factory), std::nullopt);
    CoUninitialize();
    EXPECT_TRUE(g_script.log.empty()) << "no dialog is made";
}
