#include "asset_responses.hpp"

#include <shlwapi.h>

#include <string>

#include "access_check.hpp"
#include "app_config.hpp"
#include "asset_server.hpp"
#include "com_object.hpp"
#include "taken_text.hpp"

namespace brevolan::windows_platform {

namespace {

// One header a line, as the web view reads them.
std::wstring header_lines(const HttpResponse& response) {
    std::string lines;
    for (const auto& [name, value] : response.headers) lines += name + ": " + value + "\r\n";
    return to_wide(lines);
}

HRESULT answer(ICoreWebView2Environment* environment, ICoreWebView2WebResourceRequestedEventArgs* args,
               const AssetTable& table) {
    ComPtr<ICoreWebView2WebResourceRequest> request;
    if (FAILED(args->get_Request(request.put())) || !request) return E_FAIL;
    LPWSTR raw_uri = nullptr;
    request->get_Uri(&raw_uri);
    const std::string uri = taken_text(raw_uri);
    if (!has_own_origin(uri)) return S_OK;  // not ours: the web view goes on as usual

    const HttpResponse served = serve_asset(table, uri, config::kOrigin);
    ComPtr<IStream> body;
    *body.put() = SHCreateMemStream(served.body.data(), static_cast<UINT>(served.body.size()));
    if (!body) return E_OUTOFMEMORY;
    const wchar_t* reason = served.status == 200 ? L"OK" : L"Internal Server Error";
    ComPtr<ICoreWebView2WebResourceResponse> response;
    const HRESULT made =
        environment->CreateWebResourceResponse(body.get(), served.status, reason, header_lines(served).c_str(),
                                               response.put());
    if (FAILED(made)) return made;
    return args->put_Response(response.get());
}

}  // namespace

HRESULT serve_own_scheme(ICoreWebView2* view, ICoreWebView2Environment* environment, const AssetTable& table) {
    const std::wstring filter = to_wide(config::kOrigin) + L"/*";
    HRESULT added = view->AddWebResourceRequestedFilter(filter.c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
    if (FAILED(added)) return added;
    // The environment outlives the view's handlers: the shell releases it last.
    const auto handler = callback<ICoreWebView2WebResourceRequestedEventHandler>(
        [environment, &table](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) {
            return answer(environment, args, table);
        });
    EventRegistrationToken token{};
    return view->add_WebResourceRequested(handler.get(), &token);
}

}  // namespace brevolan::windows_platform
