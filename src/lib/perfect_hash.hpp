#pragma once
// The hash behind the asset index: the packer searches displacements with it at build
// time and the lookup repeats it at run time, so both must include this one definition.
#include <cstdint>
#include <string_view>

namespace brevolan {

struct HashParts {
    std::uint32_t bucket;
    std::uint32_t f1;
    std::uint32_t f2;
};

struct Displacement {
    std::uint32_t d1;
    std::uint32_t d2;
};

constexpr std::uint64_t mix64(std::uint64_t x) {
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    x ^= x >> 31;
    return x;
}

constexpr std::uint64_t hash_key(std::uint64_t seed, std::string_view key) {
    std::uint64_t h = 0xcbf29ce484222325ULL ^ mix64(seed);
    for (unsigned char c : key) {
        h ^= c;
        h *= 0x100000001b3ULL;
    }
    return mix64(h ^ key.size());
}

constexpr HashParts hash_parts(std::uint64_t seed, std::string_view key) {
    const std::uint64_t h = hash_key(seed, key);
    const std::uint64_t g = mix64(h ^ 0x9e3779b97f4a7c15ULL);
    return {static_cast<std::uint32_t>(g >> 32), static_cast<std::uint32_t>(h),
            static_cast<std::uint32_t>(h >> 32)};
}

// Slot of a key once its bucket's displacement is known.
constexpr std::uint32_t slot_of(const HashParts& parts, Displacement d, std::uint32_t slots) {
    const std::uint64_t v = static_cast<std::uint64_t>(d.d2) +
                            static_cast<std::uint64_t>(parts.f1) * d.d1 + parts.f2;
    return static_cast<std::uint32_t>(v % slots);
}

}  // namespace brevolan
