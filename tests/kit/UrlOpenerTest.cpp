#include "kit/UrlOpener.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "utils/Waiting.h"

namespace {

// Catches every launch for the lifetime of one test.
class CapturedLaunches : public ::testing::Test {
protected:
    void SetUp() override {
        UrlOpener::setLauncher([this](const std::vector<std::string>& argv) {
            m_launches.push_back(argv);
            return true;
        });
    }
    void TearDown() override { UrlOpener::setLauncher(nullptr); }

    std::vector<std::vector<std::string>> m_launches;
};

TEST_F(CapturedLaunches, OnlyWebAndMailAddressesReachTheOpener) {
    struct Case {
        std::string url;
        bool allowed;
    } cases[] = {
        {"http://example.org/", true},
        {"https://example.org/a?b=c&d=e#f", true},
        {"HTTPS://EXAMPLE.ORG", true},
        {"mailto:support@example.org", true},
        {"MailTo:a@b", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org", false},
        {"/usr/bin/xterm", false},
        {"--help", false},
        {" https://example.org", false},
        {"https//example.org", false},
        {"https://example.org/\nsecond line", false},
        {std::string("https://example.org/\0x", 22), false},
        {"", false},
    };
    for (const Case& c : cases) {
        m_launches.clear();
        EXPECT_EQ(UrlOpener::openURL(c.url), c.allowed) << c.url;
        if (c.allowed) {
            ASSERT_EQ(m_launches.size(), 1u) << c.url;
            EXPECT_EQ(m_launches[0], (std::vector<std::string>{"xdg-open", c.url}));
        } else {
            EXPECT_TRUE(m_launches.empty()) << c.url;
        }
    }
}

// Python's own URL parser decodes what mailtoURL built.
std::string decodeWithPython(const std::string& url) {
    char file[] = "/tmp/mailto_XXXXXX";
    int fd = mkstemp(file);
    EXPECT_GE(fd, 0);
    close(fd);
    std::ofstream(file, std::ios::binary) << url;
    std::string command =
        std::string("/usr/bin/python3 -c \"import sys,urllib.parse as u;"
                    "s=open(sys.argv[1],encoding='utf-8').read();p=u.urlsplit(s);q=u.parse_qs(p.query);"
                    "sys.stdout.write(p.scheme+'|'+u.unquote(p.path)+'|'+q['subject'][0]+'|'+q['body'][0]+'|'"
                    "+str(len(q)))\" ") +
        file;
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        size_t got;
        while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, got);
        pclose(pipe);
    }
    std::remove(file);
    return out;
}

TEST_F(CapturedLaunches, MailPartsArePercentEncoded) {
    const std::string to = "support+pk@example.org";
    const std::string subject = "Bug & idea? 100% #1";
    const std::string body = "Line one\nLine two: a=b&c=d\r\n\xC3\x84rger \xE2\x9C\x93 \"quoted\" <tag> +plus";
    EXPECT_TRUE(UrlOpener::openURL(UrlOpener::mailtoURL(to, subject, body)));
    ASSERT_EQ(m_launches.size(), 1u);
    ASSERT_EQ(m_launches[0].size(), 2u);
    const std::string& url = m_launches[0][1];
    EXPECT_EQ(url.rfind("mailto:support%2Bpk@example.org?subject=Bug%20%26%20idea%3F%20100%25%20%231&body=", 0),
              0u)
        << url;
    EXPECT_EQ(url.find_first_of(" \n\r\"<>#&", url.find("&body=") + 1), std::string::npos) << url;
    EXPECT_EQ(decodeWithPython(url), "mailto|" + to + "|" + subject + "|" + body + "|2");
}

// What a box shows of an address: the letters its escapes spell in UTF-8,
// and everything else as it was.
TEST(UrlOpener, AnAddressReadsWithItsLettersDecodedAndEverythingElseAsItWas) {
    const struct {
        const char* url;
        const char* readable;
    } cases[] = {
        {"https://ru.wikipedia.org/wiki/%D0%A3%D0%BB%D0%B8%D1%86%D0%B0", "https://ru.wikipedia.org/wiki/Улица"},
        {"https://ru.wikipedia.org/wiki/%d0%a3%d0%bb", "https://ru.wikipedia.org/wiki/Ул"},
        {"https://example.org/%E2%82%AC/%F0%9F%94%8D?q=%C3%A9", "https://example.org/€/🔍?q=é"},
        // ASCII escapes would change or cut the address.
        {"https://example.org/a%20b%2Fc%25d?q=%3D%26", "https://example.org/a%20b%2Fc%25d?q=%3D%26"},
        // Broken: cut short, a byte that does not continue, overlong,
        // surrogate, past Unicode, a lone continuation byte.
        {"https://example.org/%D0", "https://example.org/%D0"},
        {"https://example.org/%D0%41", "https://example.org/%D0%41"},
        {"https://example.org/%C0%AF%E0%80%AF", "https://example.org/%C0%AF%E0%80%AF"},
        {"https://example.org/%ED%A0%80", "https://example.org/%ED%A0%80"},
        {"https://example.org/%F4%90%80%80", "https://example.org/%F4%90%80%80"},
        {"https://example.org/%A3", "https://example.org/%A3"},
        // Characters that show nothing, a blank, or turn the text round.
        {"https://example.org/%C2%85%C2%A0%E2%80%8B%E2%80%AE%EF%BB%BF", "https://example.org/%C2%85%C2%A0%E2%80%8B%E2%80%AE%EF%BB%BF"},
        // Stray percent signs.
        {"https://example.org/%D0%A3%", "https://example.org/У%"},
        {"https://example.org/%D0%A%B3%", "https://example.org/%D0%A%B3%"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(UrlOpener::readableURL(c.url), c.readable) << c.url;
}

TEST(UrlOpener, DefaultLauncherStartsProgramsWithoutAShell) {
    EXPECT_TRUE(UrlOpener::spawnDetached({"true"}));
    // A shell would run the whole text as a command line; an argument vector
    // looks for a program of that exact name.
    EXPECT_FALSE(UrlOpener::spawnDetached({"true; touch /tmp/should_not_exist"}));
    EXPECT_FALSE(UrlOpener::spawnDetached({"no-such-program-here"}));
    EXPECT_FALSE(UrlOpener::spawnDetached({}));
}

// The desktop's opener can start and still fail ("no method available"):
// a stand-in first on PATH ends as each case says, and only an unsuccessful
// end is told, once, on the next poll after it.
TEST(UrlOpener, AnOpenerThatRanAndFailedIsToldOnPoll) {
    char pattern[] = "/tmp/pk-opener-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    const char* oldPath = std::getenv("PATH");
    const std::string path = oldPath ? oldPath : "";
    setenv("PATH", (folder + ":" + path).c_str(), 1);
    struct Case {
        const char* ending;
        bool told;
    } cases[] = {{"exit 0", false}, {"exit 3", true}, {"kill -TERM $$", true}};
    for (const Case& one : cases) {
        SCOPED_TRACE(one.ending);
        std::ofstream(folder + "/xdg-open") << "#!/bin/sh\n" << one.ending << "\n";
        ASSERT_EQ(chmod((folder + "/xdg-open").c_str(), 0755), 0);
        int told = 0;
        ASSERT_TRUE(UrlOpener::openURL("https://example.org/page", [&told] { ++told; }));
        const auto end = waiting::deadline(std::chrono::seconds(30));
        while (UrlOpener::watchedCount() != 0 && std::chrono::steady_clock::now() < end) {
            UrlOpener::poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_EQ(UrlOpener::watchedCount(), 0u);
        UrlOpener::poll();
        EXPECT_EQ(told, one.told ? 1 : 0);
    }
    setenv("PATH", path.c_str(), 1);
    std::system(("rm -rf '" + folder + "'").c_str());
}

} // namespace
