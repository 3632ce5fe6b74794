#include "question_bar.hpp"

#include "dpi.hpp"

namespace brevolan::windows_platform {

namespace {

constexpr int kFirstChoiceId = 100;
constexpr int kMargin = 8;
constexpr int kButtonWidth = 96;
constexpr int kButtonHeight = 26;
// The pale yellow of the system's warnings inside a window.
constexpr COLORREF kBackground = RGB(255, 244, 206);

int scaled(int logical, UINT dpi) { return MulDiv(logical, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI); }

void register_class() {
    static const bool registered = [] {
        WNDCLASSEXW kind{};
        kind.cbSize = sizeof kind;
        kind.lpfnWndProc = DefWindowProcW;
        kind.hInstance = GetModuleHandleW(nullptr);
        kind.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        kind.lpszClassName = QuestionBar::kClassName;
        return RegisterClassExW(&kind) != 0;
    }();
    (void)registered;
}

}  // namespace

QuestionBar::QuestionBar(HWND parent, std::function<void()> relayout)
    : parent_(parent), relayout_(std::move(relayout)), background_(CreateSolidBrush(kBackground)) {
    register_class();
    bar_ = CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_CLIPCHILDREN, 0, 0, 0, 0, parent_, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
    if (bar_ == nullptr) return;
    SetWindowLongPtrW(bar_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrW(bar_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure));
    label_ = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_CENTERIMAGE | SS_NOPREFIX, 0, 0,
                             0, 0, bar_, nullptr, GetModuleHandleW(nullptr), nullptr);
}

QuestionBar::~QuestionBar() {
    // The bar may already have gone with its parent.
    if (bar_ != nullptr && IsWindow(bar_)) DestroyWindow(bar_);
    if (font_ != nullptr) DeleteObject(font_);
    if (background_ != nullptr) DeleteObject(background_);
}

void QuestionBar::clear_choices() {
    for (HWND choice : choices_) DestroyWindow(choice);
    choices_.clear();
}

void QuestionBar::ask(const std::wstring& text, const std::vector<std::wstring>& choices,
                      std::function<void(std::size_t)> answer) {
    if (bar_ == nullptr) return;
    answer_ = std::move(answer);
    SetWindowTextW(label_, text.c_str());
    clear_choices();
    for (std::size_t i = 0; i < choices.size(); ++i)
        choices_.push_back(CreateWindowExW(0, L"BUTTON", choices[i].c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                                           0, 0, 0, 0, bar_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstChoiceId + i)),
                                           GetModuleHandleW(nullptr), nullptr));
    font_dpi_ = 0;  // the new buttons take the font at the next placing
    shown_ = true;
    ShowWindow(bar_, SW_SHOWNA);
    if (relayout_) relayout_();
}

void QuestionBar::withdraw() {
    answer_ = nullptr;
    if (!shown_) return;
    shown_ = false;
    if (bar_ != nullptr) ShowWindow(bar_, SW_HIDE);
    if (relayout_) relayout_();
}

RECT QuestionBar::place(const RECT& client, UINT dpi) {
    if (!shown_ || bar_ == nullptr) return client;
    const int height = scaled(kHeight, dpi);
    RECT view = client;
    view.bottom = client.bottom - height > client.top ? client.bottom - height : client.top;
    SetWindowPos(bar_, HWND_TOP, client.left, view.bottom, client.right - client.left, client.bottom - view.bottom,
                 SWP_NOACTIVATE);
    lay_out_children(client.right - client.left, client.bottom - view.bottom, dpi);
    return view;
}

void QuestionBar::lay_out_children(int width, int height, UINT dpi) {
    if (font_dpi_ != dpi) {
        NONCLIENTMETRICSW metrics{};
        metrics.cbSize = sizeof metrics;
        if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
            metrics.lfMessageFont.lfHeight = MulDiv(metrics.lfMessageFont.lfHeight, static_cast<int>(dpi),
                                                    static_cast<int>(system_dpi()));
            if (font_ != nullptr) DeleteObject(font_);
            font_ = CreateFontIndirectW(&metrics.lfMessageFont);
        }
        font_dpi_ = dpi;
        SendMessageW(label_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
        for (HWND choice : choices_) SendMessageW(choice, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
    }
    const int margin = scaled(kMargin, dpi);
    const int button_width = scaled(kButtonWidth, dpi);
    const int button_height = scaled(kButtonHeight, dpi);
    int right = width - margin;
    for (auto choice = choices_.rbegin(); choice != choices_.rend(); ++choice) {
        right -= button_width;
        MoveWindow(*choice, right, (height - button_height) / 2, button_width, button_height, TRUE);
        right -= margin;
    }
    MoveWindow(label_, margin * 2, 0, right - margin * 2 > 0 ? right - margin * 2 : 0, height, TRUE);
}

LRESULT CALLBACK QuestionBar::procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
    auto* bar = reinterpret_cast<QuestionBar*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (bar != nullptr) {
        switch (message) {
            case WM_ERASEBKGND: {
                RECT area{};
                GetClientRect(window, &area);
                FillRect(reinterpret_cast<HDC>(w), &area, bar->background_);
                return 1;
            }
            case WM_CTLCOLORSTATIC:
                SetBkColor(reinterpret_cast<HDC>(w), kBackground);
                return reinterpret_cast<LRESULT>(bar->background_);
            case WM_COMMAND: {
                const int id = LOWORD(w);
                if (HIWORD(w) != BN_CLICKED || id < kFirstChoiceId ||
                    id >= kFirstChoiceId + static_cast<int>(bar->choices_.size()) || !bar->answer_)
                    break;
                const auto answer = std::move(bar->answer_);
                bar->withdraw();
                answer(static_cast<std::size_t>(id - kFirstChoiceId));
                return 0;
            }
            default: break;
        }
    }
    return DefWindowProcW(window, message, w, l);
}

}  // namespace brevolan::windows_platform
