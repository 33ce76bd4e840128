/*
 * Seals and unseals setting values with AES-128-GCM through OpenSSL, and tells which settings
 * count as secret. sealSecret writes nonce, ciphertext and tag into one buffer and Base64-encodes
 * it behind the mark. unsealSecret checks the mark, decodes, trims the decoder's padding and
 * splits the buffer in the same order.
 */
#include "core/SecretSettings.h"

#include "core/ConfigKeys.h"
#include "utils/Base64.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <memory>

namespace {

const std::string kSealedMark = "sealed:";
constexpr size_t kSealKeyLength = 16;
constexpr int kNonceLength = 12;
constexpr int kTagLength = 16;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

unsigned char* bytes(std::string& text) { return reinterpret_cast<unsigned char*>(&text[0]); }
const unsigned char* bytes(const std::string& text) { return reinterpret_cast<const unsigned char*>(text.data()); }

}  // namespace

bool isSecretSetting(const std::string& key) {
    static const char* const secrets[] = {ConfigKey::config_secret_key, ConfigKey::social_net_FaceBookToken,
                                          ConfigKey::social_net_TwitterToken, ConfigKey::social_net_TwitterSecret,
                                          ConfigKey::social_net_PushToken,
                                          ConfigKey::social_net_facebook_client_secret};
    for (const char* secret : secrets)
        if (key == secret) return true;
    // Besides the fixed list, every key that begins with the cloud access-signature prefix counts
    // as secret.
    return key.compare(0, std::char_traits<char>::length(ConfigKey::social_net_cloud_sas_prefix),
                       ConfigKey::social_net_cloud_sas_prefix) == 0;
}

std::string sealSecret(const std::string& key, const std::string& plain) {
    if (key.size() != kSealKeyLength) return std::string();
    // Laid out as 12 nonce bytes, then a ciphertext as long as the plain text, then the 16-byte
    // tag: 5 plain bytes make 33 bytes and 44 Base64 characters.
    std::string sealed(kNonceLength + plain.size() + kTagLength, '\0');
    // A fresh random nonce for each call; a failure of the random source or of any cipher step
    // gives an empty string rather than a partly filled value.
    if (RAND_bytes(bytes(sealed), kNonceLength) != 1) return std::string();
    CipherContext context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int length = 0;
    int last = 0;
    if (!context || EVP_EncryptInit_ex(context.get(), EVP_aes_128_gcm(), nullptr, bytes(key), bytes(sealed)) != 1 ||
        EVP_EncryptUpdate(context.get(), bytes(sealed) + kNonceLength, &length, bytes(plain),
                          static_cast<int>(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(context.get(), bytes(sealed) + kNonceLength + length, &last) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, kTagLength,
                            bytes(sealed) + kNonceLength + plain.size()) != 1)
        return std::string();
    return kSealedMark + base64Encode(sealed.data(), sealed.size());
}

bool isSealedSecret(const std::string& text) { return text.compare(0, kSealedMark.size(), kSealedMark) == 0; }

bool unsealSecret(const std::string& key, const std::string& sealed, std::string& plain) {
    if (key.size() != kSealKeyLength || !isSealedSecret(sealed)) return false;
    const std::string text = sealed.substr(kSealedMark.size());
    // Only whole Base64 groups are accepted, so the length must be a multiple of four.
    if (text.empty() || text.size() % 4 != 0) return false;
    // The decoder pads its answer with zero bytes: only the encoded ones count.
    const size_t padding = text.size() - text.find_last_not_of('=') - 1;
    std::string raw = base64Decode(text);
    // "AAAAAA==" has two padding signs in 8 characters: 8 / 4 * 3 - 2 keeps 4 bytes.
    raw.resize(text.size() / 4 * 3 - std::min<size_t>(padding, 2));
    // Anything shorter than nonce plus tag cannot hold a sealed value; an empty plain text gives
    // exactly 28 bytes.
    if (raw.size() < static_cast<size_t>(kNonceLength + kTagLength)) return false;
    const size_t textLength = raw.size() - kNonceLength - kTagLength;
    std::string out(textLength, '\0');
    CipherContext context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    int length = 0;
    int last = 0;
    // The tag is set before the final step, which is where GCM reports a wrong key or changed
    // bytes.
    if (!context || EVP_DecryptInit_ex(context.get(), EVP_aes_128_gcm(), nullptr, bytes(key), bytes(raw)) != 1 ||
        EVP_DecryptUpdate(context.get(), bytes(out), &length, bytes(raw) + kNonceLength,
                          static_cast<int>(textLength)) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, kTagLength,
                            bytes(raw) + kNonceLength + textLength) != 1 ||
        EVP_DecryptFinal_ex(context.get(), bytes(out) + length, &last) != 1)
        return false;
    // plain is left untouched on every failure.
    plain = std::move(out);
    return true;
}
