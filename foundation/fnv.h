#pragma once

#include <cstdint>
#include <string_view>

// FNV-1a with 64 bits: a quick fingerprint of bytes, for telling contents apart (never for
// security).
namespace ov {

class Fnv1a {
  public:
    void Add(std::string_view bytes) {
        for (char c : bytes)
            hash_ = (hash_ ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    std::uint64_t Value() const { return hash_; }

  private:
    std::uint64_t hash_ = 14695981039346656037ull;
};

inline std::uint64_t Fnv1aOf(std::string_view bytes) {
    Fnv1a hash;
    hash.Add(bytes);
    return hash.Value();
}

}  // namespace ov
