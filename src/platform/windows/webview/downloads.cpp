#include "downloads.hpp"

#include "com_object.hpp"

namespace brevolan::windows_platform {

namespace {

// Over the map, beside the structure column (280 logical pixels wide): the toolbar and
// the header's buttons lie at the top, the side panel and the page's own notices at the
// right.
constexpr POINT kNoticeMargin{296, 16};

}  // namespace

void place_download_notice(ICoreWebView2* view, UINT dpi) {
    if (const auto notice = query<ICoreWebView2_9>(view)) {
        notice->put_DefaultDownloadDialogCornerAlignment(COREWEBVIEW2_DEFAULT_DOWNLOAD_DIALOG_CORNER_ALIGNMENT_BOTTOM_LEFT);
        notice->put_DefaultDownloadDialogMargin({MulDiv(kNoticeMargin.x, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI),
                                                 MulDiv(kNoticeMargin.y, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI)});
    }
}

HRESULT keep_downloads(ICoreWebView2* view, UINT dpi, std::function<void()> started) {
    place_download_notice(view, dpi);
    const ComPtr<ICoreWebView2_4> downloads = query<ICoreWebView2_4>(view);
    if (!downloads) return S_OK;
    // The destination the web view chose stays, and the download is never cancelled here.
    const auto on_download = callback<ICoreWebView2DownloadStartingEventHandler>(
        [started = std::move(started)](ICoreWebView2*, ICoreWebView2DownloadStartingEventArgs* args) {
            if (started) started();
            return args->put_Cancel(FALSE);
        });
    EventRegistrationToken token{};
    return downloads->add_DownloadStarting(on_download.get(), &token);
}

}  // namespace brevolan::windows_platform
