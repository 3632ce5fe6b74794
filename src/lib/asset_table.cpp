/*
 * Finds a file by its key with a single hash and decompresses it anew on each get, so the caller
 * owns the bytes. The seed, displacements and entries must come from the same packer run, because
 * find recomputes the slot the packer assigned with the same hash_parts and slot_of.
 */
#include "asset_table.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <memory>

namespace brevolan {

namespace {
struct DecoderDeleter {
    void operator()(BrotliDecoderState* s) const { BrotliDecoderDestroyInstance(s); }
};
constexpr std::size_t kChunk = 4096;
}  // namespace

const AssetEntry* AssetTable::find(std::string_view key) const {
    // Without displacements the remainder below would divide by zero.
    if (entries.empty() || displacements.empty()) return nullptr;
    const HashParts parts = hash_parts(seed, key);
    const Displacement d = displacements[parts.bucket % displacements.size()];
    const AssetEntry& candidate =
        entries[slot_of(parts, d, static_cast<std::uint32_t>(entries.size()))];
    // An unknown key also lands on some slot, so only this comparison tells a hit from a miss.
    return candidate.key == key ? &candidate : nullptr;
}

std::optional<std::vector<std::uint8_t>> AssetTable::get(std::string_view key) const {
    const AssetEntry* entry = find(key);
    if (entry == nullptr) return std::nullopt;
    return brotli_decode(entry->data);
}

std::optional<std::vector<std::uint8_t>> brotli_decode(std::span<const std::uint8_t> stream) {
    std::unique_ptr<BrotliDecoderState, DecoderDeleter> decoder(
        BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
    if (!decoder) return std::nullopt;

    std::vector<std::uint8_t> out;
    out.reserve(stream.size());
    std::uint8_t buffer[kChunk];
    std::size_t consumed = 0;
    for (;;) {
        // Input goes in by chunks: 10000 bytes are fed as 4096, 4096 and 1808.
        const std::size_t take = std::min(kChunk, stream.size() - consumed);
        std::size_t available_in = take;
        const std::uint8_t* next_in = stream.data() + consumed;
        BrotliDecoderResult result;
        // One input chunk can expand to many buffers, so the output is drained before more input
        // is offered.
        do {
            std::size_t available_out = kChunk;
            std::uint8_t* next_out = buffer;
            result = BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in,
                                                   &available_out, &next_out, nullptr);
            out.insert(out.end(), buffer, next_out);
        } while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT);
        // Only the bytes the decoder really took are counted, which the check for trailing data
        // relies on.
        consumed += take - available_in;
        if (result == BROTLI_DECODER_RESULT_SUCCESS) {
            // Trailing bytes after the stream mean the data is not one brotli stream.
            if (consumed != stream.size() || available_in != 0) return std::nullopt;
            return out;
        }
        if (result == BROTLI_DECODER_RESULT_ERROR) return std::nullopt;
        // Needs more input.
        if (consumed == stream.size()) return std::nullopt;
    }
}

}  // namespace brevolan
