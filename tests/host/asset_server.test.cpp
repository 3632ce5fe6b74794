#include "asset_server.hpp"

#include <gtest/gtest.h>

namespace brevolan {
const AssetDescription& fixture_assets();
const AssetDescription& documentless_assets();
}

using namespace brevolan;

namespace {

constexpr std::string_view kOrigin = "brevolan://localhost";
const std::string kDocument = "/index.html";
const std::string kScript = "/assets/index-Fx7q2LmA.js";
const std::string kStyle = "/assets/index-Fx9c4RtB.css";

std::string body_of(const std::string& key) {
    const auto bytes = fixture_assets().table.get(key);
    return {bytes->begin(), bytes->end()};
}

struct Case {
    std::string uri;
    std::string served;  // key of the file expected in the body
    std::string type;
};

}  // namespace

TEST(AssetServer, AnswersEachAddressWithTheRightFileAndType) {
    const std::string o(kOrigin);
    const Case cases[] = {
        {o + "/index.html", kDocument, "text/html"},
        {o, kDocument, "text/html"},
        {o + "/", kDocument, "text/html"},
        {o + "/index", kDocument, "text/html"},
        {o + kScript, kScript, "text/javascript"},
        {o + kStyle, kStyle, "text/css"},
        {o + kScript + "?v=3", kScript, "text/javascript"},
        {o + kScript + "#top", kScript, "text/javascript"},
        {o + kScript + "?a#b", kScript, "text/javascript"},
        {o + "/assets/index%2DFx7q2LmA%2Ejs", kScript, "text/javascript"},
        {o + "/%61ssets/index-Fx7q2LmA.js", kScript, "text/javascript"},
        {o + "\\assets\\index-Fx7q2LmA.js", kScript, "text/javascript"},
        {o + "//assets//index-Fx7q2LmA.js", kScript, "text/javascript"},
        {o + "/./assets/./index-Fx7q2LmA.js", kScript, "text/javascript"},
        {o + kScript + "/", kScript, "text/javascript"},
        {o + "/assets/../index.html", kDocument, "text/html"},  // ".." finds nothing: the fallback
        {o + "/assets/../assets/index-Fx7q2LmA.js", kDocument, "text/html"},
        {o + "/unbekannt/seite", kDocument, "text/html"},
        {o + "/assets/fehlt.js", kDocument, "text/html"},
        {o + "/bild.svg", kDocument, "image/svg+xml"},
        {o + "/%FF%FE", kDocument, "text/html"},
        {"https://example.org/assets/index-Fx7q2LmA.js", kDocument, "text/html"},
    };
    for (const Case& c : cases) {
        const HttpResponse r = serve_asset(fixture_assets().table, c.uri, kOrigin);
        EXPECT_EQ(r.status, 200) << c.uri;
        EXPECT_EQ(std::string(r.body.begin(), r.body.end()), body_of(c.served)) << c.uri;
        ASSERT_NE(r.header("Content-Type"), nullptr);
        EXPECT_EQ(*r.header("Content-Type"), c.type) << c.uri;
        ASSERT_NE(r.header("Access-Control-Allow-Origin"), nullptr);
        EXPECT_EQ(*r.header("Access-Control-Allow-Origin"), kOrigin);
        EXPECT_EQ(r.header("Content-Security-Policy"), nullptr);
    }
}

TEST(AssetServer, AnswersStatus500WhenEvenTheDocumentIsMissing) {
    const HttpResponse r =
        serve_asset(documentless_assets().table, std::string(kOrigin) + "/fehlt%20hier?x=1", kOrigin);
    EXPECT_EQ(r.status, 500);
    EXPECT_EQ(std::string(r.body.begin(), r.body.end()), "asset not found: fehlt hier");
    EXPECT_EQ(*r.header("Content-Type"), "text/plain");
    EXPECT_EQ(*r.header("Access-Control-Allow-Origin"), kOrigin);
    EXPECT_EQ(r.header("Content-Security-Policy"), nullptr);

    const HttpResponse existing =
        serve_asset(documentless_assets().table, std::string(kOrigin) + "/assets/app.js", kOrigin);
    EXPECT_EQ(existing.status, 200);
    EXPECT_EQ(*existing.header("Content-Type"), "text/javascript");
}

TEST(AssetServer, FormsPathsAndKeysStepByStep) {
    EXPECT_EQ(request_path("brevolan://localhost", kOrigin), "index.html");
    EXPECT_EQ(request_path("brevolan://localhost/a/b/", kOrigin), "a/b");
    EXPECT_EQ(request_path("brevolan://localhost//a", kOrigin), "/a");
    EXPECT_EQ(request_path("brevolan://localhost/%C3%84rger", kOrigin), "Ärger");
    EXPECT_EQ(request_path("brevolan://localhost/%C3", kOrigin), "\xEF\xBF\xBD");
    EXPECT_EQ(request_path("brevolan://localhost/100%", kOrigin), "100%");
    EXPECT_EQ(key_of("a\\b//c/./d"), "/a/b/c/d");
    EXPECT_EQ(key_of("a/../b"), "/a/../b");
    EXPECT_EQ(key_of(""), "/");
}
