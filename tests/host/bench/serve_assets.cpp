// Measures how long the host takes to answer each embedded file: lookup, brotli
// decoding and the response, as the scheme handler does it for every request.
#include <chrono>
#include <cstdio>

#include "asset_server.hpp"
#include "asset_table.hpp"
#include "app_config.hpp"

int main() {
    using clock = std::chrono::steady_clock;
    const brevolan::AssetTable& table = brevolan::embedded_assets().table;
    constexpr int kRounds = 200;
    for (const brevolan::AssetEntry& entry : table.entries) {
        const std::string uri = std::string(brevolan::config::kOrigin) + std::string(entry.key);
        std::size_t bytes = 0;
        const auto start = clock::now();
        for (int i = 0; i < kRounds; ++i) bytes = brevolan::serve_asset(table, uri, brevolan::config::kOrigin).body.size();
        const double us = std::chrono::duration<double, std::micro>(clock::now() - start).count() / kRounds;
        std::printf("{\"key\":\"%.*s\",\"stored\":%zu,\"bytes\":%zu,\"serve_us\":%.1f}\n", static_cast<int>(entry.key.size()),
                    entry.key.data(), entry.data.size(), bytes, us);
    }
}
