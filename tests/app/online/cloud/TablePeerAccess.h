#pragma once
// The table peer of the cloud tests (tests/online/fixtures/table_peer.py) and
// what a test needs to be let in: the test account, and access queries
// signed with OpenSSL as the table service documents them, enciphered the
// way a settings file holds them.

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <cctype>
#include <cstdio>
#include <string>

#include "core/Config.h"
#include "core/ConfigKeys.h"

namespace cloudpeer {

inline constexpr char kAccount[] = "pktestaccount";
inline constexpr char kAccountKey[] = "cGVsbGl4LWNsb3VkLXRlc3QtYWNjb3VudC1rZXktMDE=";
inline constexpr char kTable[] = "PellixKavrinFacebookSaves";

inline std::string tablePeerScript() { return std::string(PK_TESTS_DIR) + "/online/fixtures/table_peer.py"; }

inline std::string base64Of(const unsigned char* bytes, size_t length) {
    std::string out(4 * ((length + 2) / 3) + 1, '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(&out[0]), bytes, static_cast<int>(length));
    out.resize(static_cast<size_t>(written));
    return out;
}

// The value a settings file holds for an access query: the text zero-padded
// to whole blocks, AES-128-CBC under the settings key with a zero IV.
inline std::string enciphered(const std::string& plain, const std::string& key) {
    std::string padded = plain;
    padded.resize((padded.size() + 15) / 16 * 16, '\0');
    std::string out(padded.size() + 16, '\0');
    const unsigned char iv[16] = {};
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    int length = 0;
    int tail = 0;
    EVP_EncryptInit_ex(context, EVP_aes_128_cbc(), nullptr, reinterpret_cast<const unsigned char*>(key.data()), iv);
    EVP_CIPHER_CTX_set_padding(context, 0);
    EVP_EncryptUpdate(context, reinterpret_cast<unsigned char*>(&out[0]), &length,
                      reinterpret_cast<const unsigned char*>(padded.data()), static_cast<int>(padded.size()));
    EVP_EncryptFinal_ex(context, reinterpret_cast<unsigned char*>(&out[0]) + length, &tail);
    EVP_CIPHER_CTX_free(context);
    return base64Of(reinterpret_cast<const unsigned char*>(out.data()), static_cast<size_t>(length + tail));
}

inline std::string percentEncoded(const std::string& text) {
    std::string out;
    char hex[4];
    for (unsigned char c : text) {
        if (isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

// A table access signature as the service documents it, signed with
// OpenSSL under the test account key.
inline std::string accessQuery(const std::string& table, const std::string& permissions,
                        const std::string& firstKey = "", const std::string& lastKey = "",
                        const std::string& key = kAccountKey) {
    unsigned char decoded[64];
    const int keyLength = EVP_DecodeBlock(decoded, reinterpret_cast<const unsigned char*>(key.data()),
                                          static_cast<int>(key.size())) - 1;  // one "=" of padding
    const std::string expiry = "2099-01-01";
    const std::string toSign = permissions + "\n\n" + expiry + "\n/table/" + kAccount + "/" + "pellixkavrinfacebooksaves" +
                               "\n\n\n\n2015-04-05\n" + firstKey + "\n\n" + lastKey + "\n";
    unsigned char mac[32];
    unsigned int macLength = 0;
    HMAC(EVP_sha256(), decoded, keyLength, reinterpret_cast<const unsigned char*>(toSign.data()), toSign.size(), mac,
         &macLength);
    std::string query = "sv=2015-04-05&tn=" + table + "&sp=" + permissions + "&se=" + expiry;
    if (!firstKey.empty()) query += "&spk=" + firstKey;
    if (!lastKey.empty()) query += "&epk=" + lastKey;
    return query + "&sig=" + percentEncoded(base64Of(mac, macLength));
}

// The player's cloud table is the peer on this port, let in with the query.
inline void useTablePeer(Config& config, int port, const std::string& query) {
    config.setString(ConfigKey::social_net_cloud_table_endpoint, "http://127.0.0.1:" + std::to_string(port));
    config.setString(ConfigKey::social_net_cloud_account, "");
    config.setString(std::string(ConfigKey::social_net_cloud_sas_prefix) + kTable,
                     enciphered(query, config.getString(ConfigKey::config_secret_key)));
}

}  // namespace cloudpeer
