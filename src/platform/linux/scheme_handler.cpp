#include "scheme_handler.hpp"

#include <libsoup/soup.h>

#include <string>

#include "app_config.hpp"
#include "asset_server.hpp"
#include "gobject_handles.hpp"

namespace brevolan::linux_platform {

namespace {

void serve(WebKitURISchemeRequest* request, gpointer data) {
    const auto* table = static_cast<const AssetTable*>(data);
    HttpResponse response = serve_asset(*table, webkit_uri_scheme_request_get_uri(request), config::kOrigin);

    auto* body = new std::vector<std::uint8_t>(std::move(response.body));
    GBytes* bytes = g_bytes_new_with_free_func(
        body->data(), body->size(), [](gpointer p) { delete static_cast<std::vector<std::uint8_t>*>(p); }, body);
    const GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
    const gsize size = g_bytes_get_size(bytes);
    g_bytes_unref(bytes);

    const GObjectPtr<WebKitURISchemeResponse> answer(webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(size)));
    webkit_uri_scheme_response_set_status(answer.get(), static_cast<guint>(response.status), nullptr);
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    for (const auto& [name, value] : response.headers) {
        soup_message_headers_append(headers, name.c_str(), value.c_str());
        if (name == "Content-Type") webkit_uri_scheme_response_set_content_type(answer.get(), value.c_str());
    }
    webkit_uri_scheme_response_set_http_headers(answer.get(), headers);  // takes the headers
    webkit_uri_scheme_request_finish_with_response(request, answer.get());
}

}  // namespace

void register_asset_scheme(WebKitWebContext* context, const AssetTable& table) {
    const std::string scheme(config::kScheme);
    webkit_web_context_register_uri_scheme(context, scheme.c_str(), serve,
                                           const_cast<AssetTable*>(&table), nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace brevolan::linux_platform
