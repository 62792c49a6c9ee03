#include "platform/fetch/signature.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/files.h"

namespace fetch {

namespace {

// A PEM key is a few hundred bytes; anything much larger is not one.
constexpr std::size_t kMaxKeyFileBytes = 16 * 1024;

std::string Hex(const unsigned char* bytes, std::size_t size) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < size; ++i) {
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 15];
    }
    return out;
}

}  // namespace

struct PublicKey::Impl {
    EVP_PKEY* key = nullptr;
    ~Impl() { EVP_PKEY_free(key); }
};

PublicKey::PublicKey() : impl_(std::make_unique<Impl>()) {}
PublicKey::~PublicKey() = default;
PublicKey::PublicKey(PublicKey&&) noexcept = default;
PublicKey& PublicKey::operator=(PublicKey&&) noexcept = default;

bool PublicKey::Verifies(std::string_view message, std::string_view signature) const {
    if (!impl_ || !impl_->key || signature.size() != kSignatureBytes) return false;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    if (!ctx) return false;
    // Ed25519 signs the message itself: no separate digest.
    bool ok = EVP_DigestVerifyInit(ctx, nullptr, nullptr, nullptr, impl_->key) == 1 &&
              EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                               reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
    EVP_MD_CTX_free(ctx);
    return ok;
}

std::optional<PublicKey> ParsePublicKey(std::string_view pem) {
    BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    if (!bio) return std::nullopt;
    EVP_PKEY* key = PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    if (!key) return std::nullopt;
    if (EVP_PKEY_get_id(key) != EVP_PKEY_ED25519) {
        EVP_PKEY_free(key);
        return std::nullopt;
    }
    PublicKey result;
    result.impl_->key = key;
    return result;
}

std::optional<PublicKey> LoadPublicKey(const std::string& path, std::string* why) {
    std::string refusal = plat::LibraryFileRefusal(path);
    if (!refusal.empty()) {
        *why = refusal;
        return std::nullopt;
    }
    std::optional<std::string> pem = ReadBounded(path, kMaxKeyFileBytes);
    if (!pem) {
        *why = path + " cannot be read";
        return std::nullopt;
    }
    std::optional<PublicKey> key = ParsePublicKey(*pem);
    if (!key) *why = path + " holds no Ed25519 public key";
    return key;
}

std::optional<std::string> ReadBounded(const std::string& path, std::size_t maxBytes) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st;
    std::optional<std::string> out;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) <= maxBytes) {
        std::string bytes;
        char buffer[65536];
        ssize_t got;
        while ((got = ::read(fd, buffer, sizeof buffer)) > 0 && bytes.size() + static_cast<std::size_t>(got) <= maxBytes)
            bytes.append(buffer, static_cast<std::size_t>(got));
        // A file that grew past the bound while read is refused too.
        if (got == 0) out = std::move(bytes);
    }
    ::close(fd);
    return out;
}

std::string Sha256Hex(std::string_view bytes) {
    Sha256 sha;
    sha.Add(bytes.data(), bytes.size());
    return sha.HexDigest();
}

Sha256::Sha256() : ctx_(EVP_MD_CTX_new()) {
    EVP_DigestInit_ex(static_cast<EVP_MD_CTX*>(ctx_), EVP_sha256(), nullptr);
}

Sha256::~Sha256() { EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(ctx_)); }

void Sha256::Add(const void* data, std::size_t size) {
    EVP_DigestUpdate(static_cast<EVP_MD_CTX*>(ctx_), data, size);
}

std::string Sha256::HexDigest() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_DigestFinal_ex(static_cast<EVP_MD_CTX*>(ctx_), digest, &size);
    return Hex(digest, size);
}

}  // namespace fetch
