// The network's handler against a Graph stand-in on 127.0.0.1: the login's
// follow-up (the player's id, the token exchange), the feed share with its
// boxes and events, the stories, the score and the like checks, the logout;
// every reply handled on the main thread, every path ending its request.

#include "online/social/FaceBookHandler.h"

#include "core/ConfigKeys.h"
#include "core/EventListener.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/FactoryRegistry.h"
#include "core/HttpTestServer.h"
#include "core/HttpTransport.h"
#include "core/ofxHttpUtils.h"
#include "core/ScriptableDevice.h"
#include "core/TestServices.h"
#include "online/social/SocialRequestQueue.h"
#include "utils/StringUtils.h"
#include "utils/Waiting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;
using Texts = std::vector<std::string>;

// PK_TESTS_DIR comes from the build; the Python script is run by the echo server to answer Graph
// requests.
std::string graphStub() { return std::string(PK_TESTS_DIR) + "/online/fixtures/graph_stub.py"; }

// One callback call. The thread id lets tests check that answers arrive on the test's own thread,
// which runs the main-thread tasks.
struct Told {
    int status;
    std::string message;
    std::string value;
    std::string tag;
    std::thread::id thread;
};

// Each message box as "text/button", in order; SetUp installs recordBox and TearDown removes it.
Texts g_boxes;
void recordBox(const std::string& text, const std::string& button) { g_boxes.push_back(text + "/" + button); }

// Every social event with its text parameter, in order.
class EventLog : public EventListener {
public:
    // Listens to the four connection events, the two extension events and event_check_achievement.
    // Each entry is the event name, then a space and the text parameter when there is one.
    EventLog() {
        for (const char* name : {event_social_net_connection_success, event_social_net_connection_fail,
                                 event_social_net_id_received_success, event_social_net_id_received_fail,
                                 event_social_net_extension_success, event_social_net_extension_fail,
                                 event_check_achievement})
            EventManager::instance()->addListener(name, this);
    }
    ~EventLog() override { EventManager::instance()->removeListener(this); }
    bool onEvent(Event* event) override {
        const std::string* text = event->parameter.asText();
        seen.push_back(event->name + (text ? " " + *text : std::string()));
        return false;
    }
    bool has(const std::string& entry) const {
        for (const auto& e : seen)
            if (e == entry) return true;
        return false;
    }
    Texts seen;
};

// One request the stand-in received.
struct Received {
    std::string method;
    std::string path;
    Pairs query;
    Pairs form;
    std::string rawQuery;
};

class FaceBookHandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // If the server did not start, the case stops here.
        ASSERT_TRUE(graph.ok());
        // The handler class is registered under "facebook", and every Graph address points at the
        // local server's root.
        FactoryRegistry::registerClass("facebook", &createFactoryObject<FaceBookHandler>);
        services.initConfig();
        config().setString(ConfigKey::social_graph_url, graph.url("/"));
        g_boxes.clear();
        setSocialMessageBox(&recordBox);
    }
    void TearDown() override {
        // A login's follow-up requests may still be in flight when a case
        // has seen what it looks at; their answers are posted to this
        // fixture's main-thread queue, which must outlive them.
        EXPECT_TRUE(until([] { return ofxHttpUtils::instance().queueIsIdle(); }));
        services.runMainThreadTasks();
        setSocialMessageBox(nullptr);
        // Requests still left are finished by hand after the failure is reported, so the next test
        // starts with an empty queue.
        EXPECT_EQ(queue->current(), nullptr) << "every request ends";
        while (SocialHandler* running = queue->current()) queue->onRequestFinished(running);
    }

    Config& config() { return services.config(); }
    std::string token() { return config().getString(ConfigKey::social_net_FaceBookToken); }
    std::string user() { return config().getString(ConfigKey::social_net_FaceBookUser); }

    // Runs the main thread's tasks until the condition holds.
    bool until(const std::function<bool()>& condition) {
        // Gives up after 30 seconds. Main-thread tasks run on every turn so that posted replies
        // are handled, with a 2 ms sleep between checks.
        const auto limit = waiting::deadline(std::chrono::seconds(30));
        while (std::chrono::steady_clock::now() < limit) {
            services.runMainThreadTasks();
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    SocialRequestCallback recorder() {
        return [this](const SocialShareInfo& request, int status, const std::string& message) {
            // Keeps the request's value and tag with the status and message, so cases can check
            // what the handler wrote back into the record.
            told.push_back(Told{status, message, request.value, request.tag, std::this_thread::get_id()});
        };
    }

    // The platform's login: the token arrives, or the window is closed.
    void loginGives(const std::string& given) {
        // The token is stored before onConnected, so the handler finds it once it is told the
        // login succeeded.
        device->loginAnswer = [this, given](SocialHandler* handler) {
            config().setString(ConfigKey::social_net_FaceBookToken, given);
            handler->onConnected();
        };
    }
    void loginIsClosed() {
        device->loginAnswer = [](SocialHandler* handler) { handler->disconnect(); };
    }

    void script(const std::string& path, int status, const std::string& body) {
        // Queues one reply, with this status and body, for the next request to that path on the
        // server's control endpoint.
        HttpExchange done = HttpTransport::exchange(OFX_HTTP_PUT, graph.url("/control/reply?path=" + urlEncode(path) +
                                                                            "&status=" + std::to_string(status)),
                                                    {}, body, std::chrono::seconds(10), std::chrono::seconds(10));
        ASSERT_EQ(done.status, 200) << done.error;
    }

    std::vector<Received> received() {
        // Reads the server's log of every request so far, oldest first. Query and form pairs keep
        // the order in which they were sent.
        HttpExchange done = HttpTransport::exchange(OFX_HTTP_GET, graph.url("/control/log"), {}, std::string(),
                                                    std::chrono::seconds(10), std::chrono::seconds(10));
        std::vector<Received> out;
        const httptest::Json log = httptest::Json::parse(done.body);
        for (const auto& item : log.items) {
            Received r{item["method"].text, item["path"].text, {}, {}, item["raw_query"].text};
            for (const auto& pair : item["query"].items) r.query.emplace_back(pair[0].text, pair[1].text);
            for (const auto& pair : item["form"].items) r.form.emplace_back(pair[0].text, pair[1].text);
            out.push_back(r);
        }
        return out;
    }
    Texts paths() {
        Texts out;
        for (const auto& r : received()) out.push_back(r.method + " " + r.path);
        return out;
    }
    bool sent(size_t count) {
        return until([&] { return received().size() >= count; });
    }

    // Members are built in this order, so the server exists before the handler can be pointed at
    // it, and the event log registers with the event manager once services are set up.
    httptest::EchoServer graph{std::string(), std::string(), {}, graphStub()};
    ScriptableDevice::Install device;
    TestServices services{"/resources", "/data"};
    SocialRequestQueue* queue = SocialRequestQueue::instance();
    EventLog events;
    std::vector<Told> told;
};

const std::string kFacebook = "facebook";

TEST_F(FaceBookHandlerTest, ALoginKeepsTheTokenThenStoresTheIdAndExchangesTheToken) {
    // The secret lets the login follow up with the token exchange as well as the id request.
    config().setString(ConfigKey::social_net_facebook_client_secret, "s3cret");
    loginGives("short-token");
    testing::internal::CaptureStdout();
    queue->connect(kFacebook, recorder());
    ASSERT_TRUE(until([&] { return events.has("event_social_net_extension_success facebook") &&
                                   events.has("event_social_net_id_received_success facebook"); }));
    std::fflush(stdout);
    const std::string log = testing::internal::GetCapturedStdout();

    // Exactly one answer, status 0, delivered on this thread.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].status, 0);
    EXPECT_EQ(told[0].message, "");
    EXPECT_EQ(told[0].thread, std::this_thread::get_id());
    EXPECT_EQ(events.seen.front(), "event_social_net_connection_success facebook");
    // The id comes from the /me reply and the token is replaced by the exchanged one.
    EXPECT_EQ(user(), "1000123456789");
    EXPECT_EQ(token(), "long-lived-token");
    EXPECT_EQ(queue->current(), nullptr);

    std::vector<Received> got = received();
    ASSERT_EQ(got.size(), 2u);
    const Received& me = got[0].path == "/me" ? got[0] : got[1];
    const Received& exchange = got[0].path == "/me" ? got[1] : got[0];
    EXPECT_EQ(me.method, "GET");
    EXPECT_EQ(me.query, (Pairs{{"access_token", "short-token"}}));
    EXPECT_EQ(exchange.method, "POST");
    EXPECT_EQ(exchange.path, "/oauth/access_token");
    // The exchange form carries the short token twice: as access_token and as fb_exchange_token.
    EXPECT_EQ(exchange.form, (Pairs{{"access_token", "short-token"},
                                    {"client_id", config().getString(ConfigKey::social_net_facebook_account_id)},
                                    {"client_secret", "s3cret"},
                                    {"fb_exchange_token", "short-token"},
                                    {"grant_type", "fb_exchange_token"}}));
    for (const char* secret : {"short-token", "long-lived-token", "s3cret", "access_token="})
        EXPECT_EQ(log.find(secret), std::string::npos) << secret << " in the log:\n" << log;

    // Connected: a connect ends at once, unheard, and the next one starts.
    device->calls.clear();
    // device->calls was cleared, so an empty list shows no login was started.
    queue->connect(kFacebook, recorder());
    EXPECT_EQ(queue->current(), nullptr);
    EXPECT_EQ(told.size(), 1u);
    EXPECT_TRUE(device->calls.empty());
}

TEST_F(FaceBookHandlerTest, TheLoginsFollowUpRepliesAreCheckedBeforeTheyAreKept) {
    const struct {
        const char* name;
        const char* secret;
        int meStatus;
        const char* meReply;
        int exchangeStatus;
        const char* exchangeReply;
        const char* user;
        const char* token;
        Texts events;
    } cases[] = {
        {"an empty token keeps the login's", "s", 200, R"({"id": "42"})", 200, R"({"access_token": ""})", "42",
         "short", {"event_social_net_id_received_success facebook", "event_social_net_extension_success facebook"}},
        {"an id that is no number", "s", 200, R"({"id": "42/../x"})", 200, R"({"access_token": "t2"})", "", "t2",
         {"event_social_net_id_received_fail facebook", "event_social_net_extension_success facebook"}},
        {"a token the settings cannot hold", "s", 200, R"({"id": 42})", 200, R"({"access_token": "a\nb c"})", "",
         "short", {"event_social_net_id_received_fail facebook", "event_social_net_extension_fail facebook"}},
        {"refused", "s", 500, "{}", 400, "{}", "", "short",
         {"event_social_net_id_received_fail facebook", "event_social_net_extension_fail facebook"}},
        {"no secret: no exchange", "", 200, R"({"id": "7"})", 200, "{}", "7", "short",
         {"event_social_net_id_received_success facebook", "event_social_net_extension_fail facebook"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        config().setString(ConfigKey::social_net_FaceBookToken, "");
        config().setString(ConfigKey::social_net_FaceBookUser, "");
        config().setString(ConfigKey::social_net_facebook_client_secret, c.secret);
        script("/me", c.meStatus, c.meReply);
        // The exchange reply is scripted only when a secret lets the exchange be sent.
        if (*c.secret) script("/oauth/access_token", c.exchangeStatus, c.exchangeReply);
        events.seen.clear();
        const size_t before = received().size();
        loginGives("short");
        queue->connect(kFacebook);
        // The connection success comes first and the two follow-up events may come in either
        // order, so both lists are sorted before comparing.
        ASSERT_TRUE(until([&] { return events.seen.size() >= 3; }));
        Texts followUp(events.seen.begin() + 1, events.seen.end());
        Texts expected = c.events;
        std::sort(followUp.begin(), followUp.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(followUp, expected);
        EXPECT_EQ(user(), c.user);
        EXPECT_EQ(token(), c.token);
        // Two new requests with a secret, only the /me request without one.
        EXPECT_EQ(received().size() - before, *c.secret ? 2u : 1u);
    }
}

TEST_F(FaceBookHandlerTest, AShareBeforeTheLoginIsPostedAfterItAsAnEncodedForm) {
    loginGives("tok");
    SocialShareInfo share(kFacebook, "Fire & Water = 100% Steam\xc3\xa9", "https://img.example/a b.png",
                          "https://apps.example/p?post_type=pk_linux_paid");
    share.tag = "mine";
    // Not connected yet, so the request starts a login (the only device call) and is posted once
    // the token arrives.
    queue->request(share, recorder());
    ASSERT_TRUE(until([&] { return !told.empty(); }));
    EXPECT_EQ(device->calls, Texts{"loginSocialNetwork"});
    EXPECT_EQ(told[0].status, 0);
    // The tag is carried through to the answer.
    EXPECT_EQ(told[0].tag, "mine");
    EXPECT_EQ(g_boxes, Texts{"FACEBOOK_SENT_SUCCESS/DISMISS"});
    // A successful share also raises the "Follower" achievement check.
    EXPECT_TRUE(events.has("event_check_achievement Follower"));

    Received feed;
    // The last /me/feed request is the share.
    for (const auto& r : received())
        if (r.path == "/me/feed") feed = r;
    EXPECT_EQ(feed.method, "POST");
    // The form's own encoding undone, the handler's percent-encoding remains.
    EXPECT_EQ(feed.form, (Pairs{{"access_token", "tok"},
                                {"link", urlEncode(share.link)},
                                {"message", urlEncode(share.text)},
                                {"picture", urlEncode(share.picture)}}));
}

TEST_F(FaceBookHandlerTest, ARefusedShareTellsWhyAndAnExpiredSessionLogsInAgain) {
    const struct {
        const char* name;
        std::vector<std::pair<int, const char*>> replies;
        int status;
        const char* message;
        Texts boxes;
        bool failureEvents;
        size_t logins;
    } cases[] = {
        {"client error", {{400, R"({"error": {"code": 190}})"}}, 1, "Bad Request", {"FACEBOOK_SENT_FAIL/DISMISS"},
         true, 0},
        {"server error", {{503, "{}"}}, 1, "some error", {}, true, 0},
        {"expired session", {{400, R"({"error": {"code": 2500}})"}, {200, "{}"}}, 0, "",
         {"FACEBOOK_SENT_SUCCESS/DISMISS"}, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A token is already set, so the share is posted at once; a login only comes from the
        // reply.
        config().setString(ConfigKey::social_net_FaceBookToken, "tok");
        // Replies are queued in order, one for each post to /me/feed.
        for (const auto& reply : c.replies) script("/me/feed", reply.first, reply.second);
        told.clear();
        g_boxes.clear();
        events.seen.clear();
        device->calls.clear();
        loginGives("tok2");
        queue->request(SocialShareInfo(kFacebook, "hello"), recorder());
        ASSERT_TRUE(until([&] { return !told.empty(); }));
        EXPECT_EQ(told[0].status, c.status);
        EXPECT_EQ(told[0].message, c.message);
        EXPECT_EQ(g_boxes, c.boxes);
        EXPECT_EQ(events.has("event_social_net_connection_fail facebook"), c.failureEvents);
        EXPECT_EQ(events.has("event_social_net_id_received_fail facebook"), c.failureEvents);
        EXPECT_EQ(device->calls.size(), c.logins);
    }
}

TEST_F(FaceBookHandlerTest, ClosingTheLoginDuringAShareLogsOutAndTheQueueMovesOn) {
    config().setString(ConfigKey::social_net_FaceBookUser, "55");
    loginIsClosed();
    // Built in place with a lambda: a score record for the same network.
    auto waiting = [this] {
        SocialShareInfo score;
        score.network = kFacebook;
        score.action = "score";
        score.value = "3";
        return score;
    }();
    // The login fails inside the first request's start, which ends it; the
    // score then starts and, not connected, ends silently.
    queue->request(SocialShareInfo(kFacebook, "hello"), recorder());
    // Everything happens inside request, so the queue is empty straight away.
    EXPECT_EQ(queue->current(), nullptr);
    queue->request(waiting, recorder());
    EXPECT_EQ(queue->current(), nullptr);

    // Only the share is answered, with status 0 and "disconnected"; the score ends without an
    // answer.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].status, 0);
    EXPECT_EQ(told[0].message, "disconnected");
    EXPECT_EQ(events.seen,
              (Texts{"event_social_net_connection_fail facebook", "event_social_net_id_received_fail facebook"}));
    // Token and user are cleared, and the logout time is the services' fixed clock value.
    EXPECT_EQ(token(), "");
    EXPECT_EQ(user(), "");
    EXPECT_EQ(config().getString(ConfigKey::facebook_last_logout), std::to_string(TestServices::kNow));
    // The login never succeeded, so nothing reached the server.
    EXPECT_TRUE(received().empty());
}

TEST_F(FaceBookHandlerTest, StoriesScoresAndLikeChecksAskGraphAndEveryPathEnds) {
    const std::string story =
        R"({"action":"pellix-morv:discover_elements","params":{"element":"https://x.example/o.php?type=element&id=Rain_Cloud"}})";
    const struct {
        const char* name;
        bool connected;
        const char* action;
        std::string text;
        const char* link;
        const char* value;
        int replyStatus;
        const char* reply;
        const char* path;      // empty: nothing is sent
        Pairs query;
        int told;              // -1: nobody is told
        const char* message;
        const char* answer;  // the record's value as told
    } cases[] = {
        {"story", true, "opengraph", story, "", "", 200, "{}", "/me/pellix-morv:discover_elements",
         {{"element", "https://x.example/o.php?type=element&id=Rain_Cloud"}, {"access_token", "t&k"}},
         0, "", ""},
        {"story without an action", true, "opengraph", R"({"params":{"a":"b"}})", "", "", 200, "{}", "", {}, -1,
         "", ""},
        {"story that is no JSON", true, "opengraph", "{{", "", "", 200, "{}", "", {}, -1, "", ""},
        {"story, not connected", false, "opengraph", story, "", "", 200, "{}", "", {}, -1, "", ""},
        {"score", true, "score", "", "", "1234", 200, "{}", "/me/scores",
         {{"score", "1234"}, {"access_token", "t&k"}}, 0, "", "1234"},
        {"score, not connected", false, "score", "", "", "1", 200, "{}", "", {}, -1, "", ""},
        {"score refused", true, "score", "", "", "1", 500, "{}", "/me/scores",
         {{"score", "1"}, {"access_token", "t&k"}}, 1, "some error", "1"},
        {"liked page", true, "check_like", "12345", "", "", 200, R"({"data":[{"id":"12345"}]})", "/me/likes/12345",
         {{"access_token", "t&k"}}, 0, "", "true"},
        {"page not liked, not connected", false, "check_like", "12345", "", "", 200, R"({"data":[]})",
         "/me/likes/12345", {{"access_token", ""}}, 0, "", "false"},
        {"like refused", true, "check_like", "12345", "", "", 403, R"({"error":{}})", "/me/likes/12345",
         {{"access_token", "t&k"}}, 1, "Forbidden", ""},
        {"public page", true, "check_like", "", "pellixgames", "", 200, R"({"username":"pellixgames"})",
         "/pellixgames", {}, 0, "", "true"},
        {"no such page", true, "check_like", "", "pellixgames", "", 200, R"({"name":"x"})", "/pellixgames", {}, 1,
         "invalid link", ""},
        {"page refused", true, "check_like", "", "pellixgames", "", 404, "{}", "/pellixgames", {}, 1,
         "invalid link", ""},
        {"a page name stays one segment", true, "check_like", "", "../me/feed", "", 200, R"({"username":"x"})",
         "/..%2Fme%2Ffeed", {}, 0, "", "true"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // "t&k" has an ampersand, so the query has to encode it to reach the server whole.
        config().setString(ConfigKey::social_net_FaceBookToken, c.connected ? "t&k" : "");
        // A reply is scripted only for cases that send something.
        if (*c.path) script(c.path, c.replyStatus, c.reply);
        told.clear();
        events.seen.clear();
        const size_t before = received().size();
        SocialShareInfo record;
        record.network = kFacebook;
        record.action = c.action;
        record.text = c.text;
        record.link = c.link;
        record.value = c.value;
        queue->request(record, recorder());
        // A case that sends nothing must end inside request itself, with no answer and no new log
        // entry.
        if (!*c.path) {
            EXPECT_EQ(queue->current(), nullptr);
            EXPECT_TRUE(told.empty());
            EXPECT_EQ(received().size(), before);
            continue;
        }
        ASSERT_TRUE(until([&] { return queue->current() == nullptr; }));
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].status, c.told);
        EXPECT_EQ(told[0].message, c.message);
        EXPECT_EQ(told[0].value, c.answer);
        std::vector<Received> got = received();
        // Exactly one new request, always a GET, with the path and query in the order given.
        ASSERT_EQ(got.size(), before + 1);
        EXPECT_EQ(got.back().method, "GET");
        EXPECT_EQ(got.back().path, c.path);
        EXPECT_EQ(got.back().query, c.query);
    }
    // None of these actions shows a message box.
    EXPECT_TRUE(g_boxes.empty());
}

TEST_F(FaceBookHandlerTest, ALogoutForgetsTheAccountWithoutEndingARequest) {
    config().setString(ConfigKey::social_net_FaceBookToken, "tok");
    config().setString(ConfigKey::social_net_FaceBookUser, "99");
    // Token and user together count as connected, and the handler's string is the user id.
    EXPECT_TRUE(isSocialNetworkConnected(kFacebook));
    EXPECT_EQ(getSocialHandlerString(kFacebook), "99");

    // The handler found here is owned and deleted by this unique_ptr.
    std::unique_ptr<SocialHandler> handler(findSocialHandler(kFacebook));
    ASSERT_NE(handler, nullptr);
    testing::internal::CaptureStdout();
    handler->logout(recorder());
    std::fflush(stdout);
    // Empty output shows that no queued request was ended.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "no request of the queue ended";
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].message, "disconnected");
    // The handler's own record becomes a "disconnect" action, the token and user are forgotten,
    // and the logout time is stored.
    EXPECT_EQ(handler->request().action, "disconnect");
    EXPECT_FALSE(isSocialNetworkConnected(kFacebook));
    EXPECT_EQ(getSocialHandlerString(kFacebook), "");
    EXPECT_EQ(config().getString(ConfigKey::facebook_last_logout), std::to_string(TestServices::kNow));
}

}  // namespace
