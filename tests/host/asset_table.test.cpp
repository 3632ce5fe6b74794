#include "asset_table.hpp"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <fstream>
#include <iterator>
#include <string>

namespace brevolan {
const AssetDescription& fixture_assets();
}

using namespace brevolan;

namespace {

std::string read_fixture(const std::string& relative) {
    std::ifstream in(std::string(FIXTURE_PAGE) + relative, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string as_text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

constexpr const char* kScript = "/assets/index-Fx7q2LmA.js";

}  // namespace

TEST(AssetTable, HoldsEveryFileOfTheBuildFolderUnderItsPath) {
    const AssetTable& table = fixture_assets().table;
    ASSERT_EQ(table.entries.size(), 3u);
    for (const char* key : {"/index.html", kScript, "/assets/index-Fx9c4RtB.css"}) {
        const auto bytes = table.get(key);
        ASSERT_TRUE(bytes) << key;
        EXPECT_EQ(as_text(*bytes), read_fixture(key)) << key;
        EXPECT_LT(table.find(key)->data.size(), bytes->size()) << "stored compressed: " << key;
    }
}

TEST(AssetTable, AnswersAbsentForKeysItDoesNotHold) {
    const AssetTable& table = fixture_assets().table;
    for (const char* key : {"", "/", "index.html", "/index.htm", "/INDEX.HTML", "/index.html ", "/assets"})
        EXPECT_FALSE(table.get(key)) << key;
}

TEST(AssetTable, TreatsDataThatDoesNotDecompressAsAbsent) {
    static constexpr std::uint8_t garbage[] = {0x1b, 0xff, 0xff, 0xff, 0x00, 0x12};
    static constexpr AssetEntry entries[] = {{"/index.html", garbage}};
    static constexpr Displacement displacements[] = {{0, 0}};
    const AssetTable table{7, displacements, entries};
    ASSERT_NE(table.find("/index.html"), nullptr);
    EXPECT_FALSE(table.get("/index.html"));
}

TEST(AssetTable, CarriesTheScriptsSha256SourceExpression) {
    const std::string script = read_fixture(kScript);
    unsigned char digest[32];
    unsigned int length = 0;
    EVP_Digest(script.data(), script.size(), digest, &length, EVP_sha256(), nullptr);
    unsigned char b64[64] = {};
    EVP_EncodeBlock(b64, digest, 32);

    const auto hashes = fixture_assets().csp_hashes;
    ASSERT_EQ(hashes.size(), 1u);
    EXPECT_EQ(hashes[0].kind, "script");
    EXPECT_EQ(hashes[0].source, "'sha256-" + std::string(reinterpret_cast<char*>(b64)) + "'");
    EXPECT_EQ(hashes[0].source.size(), 53u);
}
