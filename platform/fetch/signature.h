// Detached Ed25519 signatures over downloaded archives and update packages,
// checked against a public key installed with the programs: never one that a
// download or a package brings along.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace fetch {

// The public key's file in the folder of the installed programs: an Ed25519
// key in PEM form, as `openssl pkey -pubout` writes it.
inline constexpr char kSigningKeyFile[] = "signing.pub";
// A detached signature lies beside what it signs under this extra extension:
// the 64 bytes that `openssl pkeyutl -sign -rawin` writes.
inline constexpr char kSignatureExtension[] = ".sig";
inline constexpr std::size_t kSignatureBytes = 64;

class PublicKey {
public:
    PublicKey();
    ~PublicKey();
    PublicKey(PublicKey&&) noexcept;
    PublicKey& operator=(PublicKey&&) noexcept;

    // Whether `signature` is this key's signature of `message`.
    bool Verifies(std::string_view message, std::string_view signature) const;

private:
    friend std::optional<PublicKey> ParsePublicKey(std::string_view pem);
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// An Ed25519 public key from PEM text; nullopt for anything else.
std::optional<PublicKey> ParsePublicKey(std::string_view pem);

// The key at `path`, only when the file and its folder belong to the user or
// root and no one else can change them (so that no other user can have
// planted it). nullopt, with the reason, otherwise.
std::optional<PublicKey> LoadPublicKey(const std::string& path, std::string* why);

// Reads the file at `path` whole, refusing more than `maxBytes`.
std::optional<std::string> ReadBounded(const std::string& path, std::size_t maxBytes);

// SHA-256 of bytes, as 64 lower-case hex digits; and the same fed in pieces.
std::string Sha256Hex(std::string_view bytes);
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;
    void Add(const void* data, std::size_t size);
    std::string HexDigest();  // ends the digest

private:
    void* ctx_;
};

}  // namespace fetch
