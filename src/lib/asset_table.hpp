#pragma once
// The interface's files, brotli-compressed in the executable's read-only data and
// indexed by a perfect hash over their request paths.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "perfect_hash.hpp"

namespace brevolan {

struct AssetEntry {
    std::string_view key;
    std::span<const std::uint8_t> data;
};

// A content-security source expression for the scripts; kept for a policy should one be
// configured, which none is.
struct CspHash {
    std::string_view kind;
    std::string_view source;
};

struct AssetTable {
    std::uint64_t seed = 0;
    std::span<const Displacement> displacements;
    std::span<const AssetEntry> entries;

    // One hash, one candidate, one comparison.
    const AssetEntry* find(std::string_view key) const;
    // Decompressed bytes; absent for an unknown key or data that does not decode.
    std::optional<std::vector<std::uint8_t>> get(std::string_view key) const;
};

struct AssetDescription {
    AssetTable table;
    std::span<const CspHash> csp_hashes;
};

std::optional<std::vector<std::uint8_t>> brotli_decode(std::span<const std::uint8_t> stream);

// Defined by the table the packer generates for the executable being linked.
const AssetDescription& embedded_assets();

}  // namespace brevolan
