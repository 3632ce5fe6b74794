// Build step: packs the interface's build folder into a C++ source that holds every file
// brotli-compressed, a perfect-hash index over the request paths, and the SHA-256 source
// expressions of the scripts. The executable then reads no interface file from disk.
//
//   pack_assets <build folder> <output .cpp> <function name>
#include <brotli/encode.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "perfect_hash.hpp"

namespace fs = std::filesystem;
using brevolan::Displacement;
using brevolan::hash_parts;
using brevolan::slot_of;

namespace {

struct File {
    std::string key;
    std::vector<std::uint8_t> raw;
    std::vector<std::uint8_t> compressed;
};

std::vector<std::uint8_t> read_all(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + p.string());
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::uint8_t> compress(const std::vector<std::uint8_t>& raw) {
    std::size_t size = BrotliEncoderMaxCompressedSize(raw.size());
    if (size == 0) size = 16;
    std::vector<std::uint8_t> out(size);
    if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC,
                               raw.size(), raw.data(), &size, out.data()))
        throw std::runtime_error("brotli compression failed");
    out.resize(size);
    return out;
}

std::string sha256_source(const std::vector<std::uint8_t>& raw) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!EVP_Digest(raw.data(), raw.size(), digest, &length, EVP_sha256(), nullptr))
        throw std::runtime_error("SHA-256 failed");
    std::string b64(4 * ((length + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(b64.data()), digest,
                                  static_cast<int>(length));
    b64.resize(static_cast<std::size_t>(n));
    return "'sha256-" + b64 + "'";
}

struct Index {
    std::uint64_t seed;
    std::vector<Displacement> displacements;
    std::vector<std::size_t> slot_to_file;
};

// Searches displacements bucket by bucket, largest bucket first, until every key has a
// slot of its own; a new seed is tried when a bucket cannot be placed.
Index build_index(const std::vector<File>& files) {
    const auto n = static_cast<std::uint32_t>(files.size());
    const std::uint32_t buckets = (n + 4) / 5;
    for (std::uint64_t seed = 1;; ++seed) {
        std::vector<std::vector<std::size_t>> members(buckets);
        for (std::size_t i = 0; i < files.size(); ++i)
            members[hash_parts(seed, files[i].key).bucket % buckets].push_back(i);
        std::vector<std::uint32_t> order(buckets);
        for (std::uint32_t b = 0; b < buckets; ++b) order[b] = b;
        std::stable_sort(order.begin(), order.end(), [&](auto a, auto b) {
            return members[a].size() > members[b].size();
        });

        std::vector<Displacement> displacements(buckets, Displacement{0, 0});
        std::vector<std::optional<std::size_t>> slots(n);
        bool placed_all = true;
        for (std::uint32_t b : order) {
            bool placed = false;
            for (std::uint32_t d1 = 0; d1 < n && !placed; ++d1) {
                for (std::uint32_t d2 = 0; d2 < n && !placed; ++d2) {
                    std::vector<std::uint32_t> taken;
                    bool fits = true;
                    for (std::size_t i : members[b]) {
                        const std::uint32_t s = slot_of(hash_parts(seed, files[i].key), {d1, d2}, n);
                        if (slots[s] || std::find(taken.begin(), taken.end(), s) != taken.end()) {
                            fits = false;
                            break;
                        }
                        taken.push_back(s);
                    }
                    if (!fits) continue;
                    for (std::size_t k = 0; k < taken.size(); ++k) slots[taken[k]] = members[b][k];
                    displacements[b] = {d1, d2};
                    placed = true;
                }
            }
            if (!placed) {
                placed_all = false;
                break;
            }
        }
        if (!placed_all) continue;
        Index index{seed, displacements, {}};
        for (const auto& s : slots) index.slot_to_file.push_back(*s);
        return index;
    }
}

// Octal escapes never swallow a following digit, unlike hexadecimal ones.
std::string cpp_string(const std::string& s) {
    std::ostringstream out;
    out << '"';
    for (unsigned char c : s) {
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\' && c != '?') {
            out << c;
        } else {
            char buf[5];
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            out << buf;
        }
    }
    out << '"';
    return out.str();
}

void emit(std::ostream& out, const std::vector<File>& files, const Index& index,
          const std::vector<std::string>& hashes, const std::string& function) {
    out << "// Generated by pack_assets from the interface's build folder. Do not edit.\n"
           "#include \"asset_table.hpp\"\n\nnamespace brevolan {\nnamespace {\n\n";
    for (std::size_t slot = 0; slot < index.slot_to_file.size(); ++slot) {
        const File& f = files[index.slot_to_file[slot]];
        out << "// " << f.key << ": " << f.raw.size() << " bytes, " << f.compressed.size()
            << " stored\nconstexpr std::uint8_t kData" << slot << "[] = {";
        for (std::size_t i = 0; i < f.compressed.size(); ++i)
            out << (i % 24 == 0 ? "\n    " : "") << static_cast<unsigned>(f.compressed[i]) << ',';
        out << "\n};\n\n";
    }
    out << "constexpr AssetEntry kEntries[] = {\n";
    for (std::size_t slot = 0; slot < index.slot_to_file.size(); ++slot)
        out << "    {" << cpp_string(files[index.slot_to_file[slot]].key) << ", kData" << slot
            << "},\n";
    out << "};\n\nconstexpr Displacement kDisplacements[] = {\n";
    for (const Displacement& d : index.displacements)
        out << "    {" << d.d1 << "u, " << d.d2 << "u},\n";
    out << "};\n\n";
    if (hashes.empty()) {
        out << "constexpr std::span<const CspHash> kHashes{};\n";
    } else {
        out << "constexpr CspHash kHashes[] = {\n";
        for (const std::string& h : hashes) out << "    {\"script\", " << cpp_string(h) << "},\n";
        out << "};\n";
    }
    out << "\nconstexpr AssetDescription kAssets{{" << index.seed
        << "ULL, kDisplacements, kEntries}, kHashes};\n\n}  // namespace\n\n"
           "const AssetDescription& " << function << "();\nconst AssetDescription& " << function
        << "() { return kAssets; }\n\n"
           "}  // namespace brevolan\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: pack_assets <build folder> <output .cpp> <function name>\n";
        return 2;
    }
    try {
        const fs::path root = argv[1];
        if (!fs::is_directory(root))
            throw std::runtime_error("no interface build folder at " + root.string() +
                                     " (run `make interface` first)");
        std::vector<File> files;
        for (const auto& item : fs::recursive_directory_iterator(root)) {
            if (!item.is_regular_file()) continue;
            std::string key = "/" + fs::relative(item.path(), root).generic_string();
            auto raw = read_all(item.path());
            auto compressed = compress(raw);
            files.push_back({std::move(key), std::move(raw), std::move(compressed)});
        }
        if (files.empty()) throw std::runtime_error(root.string() + " holds no file");
        std::sort(files.begin(), files.end(), [](auto& a, auto& b) { return a.key < b.key; });

        std::vector<std::string> hashes;
        for (const File& f : files)
            if (f.key.ends_with(".js")) hashes.push_back(sha256_source(f.raw));

        const Index index = build_index(files);
        std::ostringstream text;
        emit(text, files, index, hashes, argv[3]);
        // Write only on change so an unchanged build folder does not rebuild the executable.
        const std::string out_path = argv[2];
        std::ifstream old(out_path, std::ios::binary);
        const std::string previous{std::istreambuf_iterator<char>(old), {}};
        if (previous != text.str()) {
            std::ofstream out(out_path, std::ios::binary | std::ios::trunc);
            out << text.str();
            if (!out) throw std::runtime_error("cannot write " + out_path);
        }
    } catch (const std::exception& e) {
        std::cerr << "pack_assets: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
