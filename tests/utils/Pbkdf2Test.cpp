// PBKDF2-HMAC-SHA256 against Python's hashlib.pbkdf2_hmac, which printed
// each expected key below (passwords and salts with zero bytes, keys longer
// and shorter than one block, an empty salt, a password longer than the
// HMAC block), and the hexadecimal helper the stored forms use.

#include "utils/Pbkdf2.h"

#include <gtest/gtest.h>

#include <string>

#include "utils/StringUtils.h"

namespace {

std::string bytes(const char* text, size_t length) { return std::string(text, length); }

}  // namespace

TEST(Pbkdf2HmacSha256, MatchesPythonsHashlib) {
    std::string counting;
    for (int i = 0; i < 16; ++i) counting += static_cast<char>(i);
    const struct {
        std::string password, salt;
        uint32_t iterations;
        size_t length;
        const char* hex;
    } cases[] = {
        {"password", "salt", 1, 32, "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b"},
        {"password", "salt", 2, 32, "ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43"},
        {"password", "salt", 4096, 32, "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"},
        {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 40,
         "348c89dbcbd32b2f32d814b8116e84cf2b17347ebc1800181c4e2a1fb8dd53e1c635518c7dac47e9"},
        {bytes("pass\0word", 9), bytes("sa\0lt", 5), 4096, 16, "89b69d0516f829893c696226650a8687"},
        {"1234", counting, 10000, 32, "91ea059bae0333a2969fc8ccd7c77851dda43f5adb96baeea246a624cdf489ec"},
        {std::string(100, 'x'), "", 3, 70,
         "8bbb2417b3b8f12898ae6553195783b360877eef8935294d3f4000dbecfd9b22957ab2fec310757299e106dff15e87566429"
         "5705d9167e80c6f5ac44027e0e1bba09f1040773"},
    };
    for (const auto& c : cases) {
        const std::string key = pbkdf2HmacSha256(c.password, c.salt, c.iterations, c.length);
        EXPECT_EQ(bytesToHex(key.data(), key.size()), c.hex) << c.password.size() << " " << c.iterations;
    }
    EXPECT_EQ(pbkdf2HmacSha256("password", "salt", 0, 32), "");
    EXPECT_EQ(pbkdf2HmacSha256("password", "salt", 1, 0), "");
    EXPECT_EQ(bytesToHex("\x00\x7f\x80\xff", 4), "007f80ff");
    EXPECT_EQ(bytesToHex("", 0), "");
}
