#pragma once
// A question to the user in a bar of the shell's own under the view, outside the page: one
// line of text and a button for each choice, none to dismiss it unanswered. The bar takes
// its own room, which the view gives up while it is shown, so it never lies over the page.
// It is a child window of the main window, answered from the window's message loop.
#include <windows.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace brevolan::windows_platform {

class QuestionBar {
public:
    static constexpr const wchar_t* kClassName = L"BrevolanQuestionBar";
    // Its height in logical pixels while shown.
    static constexpr int kHeight = 40;

    // `parent` must outlive the bar; `relayout` is called when the bar comes or goes.
    QuestionBar(HWND parent, std::function<void()> relayout);
    ~QuestionBar();
    QuestionBar(const QuestionBar&) = delete;
    QuestionBar& operator=(const QuestionBar&) = delete;

    // Shown until withdrawn or answered; `answer` gets the index of the choice, after the
    // bar has gone.
    void ask(const std::wstring& text, const std::vector<std::wstring>& choices, std::function<void(std::size_t)> answer);
    void withdraw();
    bool shown() const { return shown_; }

    // Puts the bar at the foot of `client` for a monitor of this scale; the rest is the view's.
    RECT place(const RECT& client, UINT dpi);

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM w, LPARAM l);
    void clear_choices();
    void lay_out_children(int width, int height, UINT dpi);

    HWND parent_;
    std::function<void()> relayout_;
    HWND bar_ = nullptr;
    HWND label_ = nullptr;
    std::vector<HWND> choices_;
    std::function<void(std::size_t)> answer_;
    HFONT font_ = nullptr;
    UINT font_dpi_ = 0;
    HBRUSH background_ = nullptr;
    bool shown_ = false;
};

}  // namespace brevolan::windows_platform
