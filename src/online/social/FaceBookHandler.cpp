/*
 * Runs one social request at a time against the Graph API. The requests are the feed share,
 * stories, scores and like or page checks, plus login and logout. execute dispatches on the
 * request's action and send records which call is out (m_sent). Replies are posted to the main
 * queue and read by onReply and onFailure against that record. A login's onConnected queues an id
 * query and, given a client secret, a token exchange. Each of these has its own heap listener that
 * stores into the settings and sends network events. The current request is then run again or
 * completed.
 */
#include "online/social/FaceBookHandler.h"

#include "core/AppServices.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/Device.h"
#include "core/Event.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/MainThreadQueue.h"
#include "core/ofxHttpUtils.h"
#include "utils/StringUtils.h"
#include "utils/json/JsonDocument.h"
#include "utils/ofLog.h"

#include <functional>
#include <memory>

namespace {

const std::string kNetwork = "facebook";
const std::string kFollower = "Follower";
// Graph's answer to a share made with a token it no longer takes.
const int32_t kExpiredSession = 2500;
// Bounds used by isUserId and isUsableToken before a reply's value is written to the settings.
const size_t kMaxUserIdLength = 32;
const size_t kMaxTokenLength = 4096;

// Every network event carries the network name as its text parameter.
void sendNetworkEvent(const char* name) { sendEventByName(name, nullptr, EventParameter::fromText(kNetwork)); }

// The work of a reply, on the main thread in the order the replies came.
// Without the application (a reply arriving while the program ends) nothing
// would ever run it there, and it must not run on the worker: it is dropped.
void onMainThread(std::function<void()> task) {
    // If the task is dropped, it is destroyed here, and so is anything it owns, such as an
    // FBUserIdSaver.
    AppServices* services = appServices();
    if (!services) {
        logMessage(OF_NOTICE, "FaceBookHandler: a reply came after the program's end; dropped");
        return;
    }
    services->getMainThreadQueue().post(std::move(task));
}

// Empty when there are no settings, which isConnected reads as not connected.
std::string setting(const char* key) {
    Config* config = appConfig();
    return config ? config->getString(key) : std::string();
}

void store(const char* key, const std::string& value) {
    if (Config* config = appConfig()) config->setString(key, value);
}

// Only exactly 200 counts: any other 2xx or 3xx goes down the generic error path in onReply.
bool isSuccess(const ofxHttpResponse& response) { return response.status == 200; }
bool isClientError(const ofxHttpResponse& response) { return response.status >= 400 && response.status < 500; }

// A token as the settings file can keep it: printable, no blanks, bounded.
bool isUsableToken(const std::string& token) {
    if (token.empty() || token.size() > kMaxTokenLength) return false;
    // Accepts only '!' to '~'; a space, a control character or any byte above 0x7E (negative or
    // high, by char sign) rejects the whole token.
    for (char c : token)
        if (c <= ' ' || c > '~') return false;
    return true;
}

bool isUserId(const std::string& id) {
    // One to 32 decimal digits: "12345" passes, "" and "12a" fail.
    if (id.empty() || id.size() > kMaxUserIdLength) return false;
    for (char c : id)
        if (c < '0' || c > '9') return false;
    return true;
}

// The text of a string member of the reply's top object; empty otherwise.
std::string replyText(const ofxHttpResponse& response, const std::string& member) {
    JsonDocument reply(response.body);
    JsonValue value = reply.child(member);
    // A numeric or missing member gives empty, which the id and token checks treat as no value.
    return value.type() == JSON_STRING ? value.asString() : std::string();
}

}  // namespace

// Trailing slashes of the setting are dropped so "api//" plus "/me" gives "api/me"; with no
// setting the path alone is returned.
std::string facebookGraphUrl(const std::string& path) {
    std::string base = setting(ConfigKey::social_graph_url);
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + path;
}

FaceBookHandler::FaceBookHandler() : SocialHandler(kNetwork) { ofxHttpUtils::instance().setVerbose(false); }

// Connected only means a token is stored; it is not checked with the server.
bool FaceBookHandler::isConnected() { return !setting(ConfigKey::social_net_FaceBookToken).empty(); }

std::string FaceBookHandler::userId() { return setting(ConfigKey::social_net_FaceBookUser); }

// Actions other than these three fall to the base, which shares, connects or finishes the request.
void FaceBookHandler::execute() {
    const std::string& action = request().action;
    if (action == "check_like") {
        checkLike();
    } else if (action == "opengraph") {
        postAction();
    } else if (action == "score") {
        postScore();
    } else {
        SocialHandler::execute();
    }
}

void FaceBookHandler::connect() {
    if (isConnected()) {
        // Already connected: the request is ended without telling the callback.
        end();
        return;
    }
    startLogin();
}

void FaceBookHandler::share() {
    if (!isConnected()) {
        // After the login onConnected runs this request again.
        startLogin();
        return;
    }
    const SocialShareInfo& record = request();
    send(Sent::Feed, "/me/feed", OFX_HTTP_POST,
         {{"message", urlEncode(record.text)},
          {"picture", urlEncode(record.picture)},
          {"link", urlEncode(record.link)},
          {"access_token", setting(ConfigKey::social_net_FaceBookToken)}});
}

void FaceBookHandler::postAction() {
    if (!isConnected()) {
        end();
        return;
    }
    // The request's text is a JSON story: a non-empty string "action" is required, and "params"
    // members become form fields.
    JsonDocument story(request().text);
    JsonValue action = story.child("action");
    if (action.type() != JSON_STRING || action.asString().empty()) {
        logMessage(OF_WARNING, "FaceBookHandler: a story without an action is not sent");
        end();
        return;
    }
    std::vector<std::pair<std::string, std::string>> fields;
    JsonValue params = story.child("params");
    if (params.type() == JSON_OBJECT) {
        for (JsonValue member = params.firstChild(); member.isValid(); member = member.nextSibling())
            fields.emplace_back(member.name(), urlEncode(member.toString(std::string())));
    }
    fields.emplace_back("access_token", urlEncode(setting(ConfigKey::social_net_FaceBookToken)));
    // The client sends every form that is no POST as a GET with the fields
    // as its query.
    send(Sent::Story, "/me/" + action.asString(), 3, fields);
}

void FaceBookHandler::postScore() {
    if (!isConnected()) {
        end();
        return;
    }
    // The score is sent from the request's value, which is URL-encoded as text.
    send(Sent::Score, "/me/scores", 3,
         {{"score", urlEncode(request().value)},
          {"access_token", urlEncode(setting(ConfigKey::social_net_FaceBookToken))}});
}

void FaceBookHandler::checkLike() {
    // Ids and names come from downloaded settings: each stays one path segment.
    const SocialShareInfo& record = request();
    if (!record.text.empty()) {
        send(Sent::Like, "/me/likes/" + urlEncode(record.text), OFX_HTTP_GET,
             {{"access_token", urlEncode(setting(ConfigKey::social_net_FaceBookToken))}});
    } else {
        send(Sent::Page, "/" + urlEncode(record.link), OFX_HTTP_GET, {});
    }
}

void FaceBookHandler::send(Sent what, const std::string& path, int method,
                           const std::vector<std::pair<std::string, std::string>>& fields) {
    // A single m_sent means one request is out at a time; a second send before the reply would
    // make onReply read the reply as the later one.
    m_sent = what;
    HttpForm form;
    form.method = method;
    form.action = facebookGraphUrl(path);
    for (const auto& field : fields) form.addFormField(field.first, field.second);
    form.listener = this;
    ofxHttpUtils::instance().addForm(form);
}

void FaceBookHandler::startLogin() {
    Device* device = getDevice();
    if (!device) {
        logMessage(OF_WARNING, "FaceBookHandler: no device to log in with");
        // With no device the stored login is cleared and the request ends as failed.
        disconnect();
        return;
    }
    // The device may end this request before it returns.
    device->loginSocialNetwork(this);
}

void FaceBookHandler::logout(SocialRequestCallback callback) {
    // The current request is replaced by a disconnect request for the callback's report; the
    // request is not ended here.
    setRequest(SocialShareInfo(kNetwork), std::move(callback));
    store(ConfigKey::social_net_FaceBookToken, "");
    store(ConfigKey::social_net_FaceBookUser, "");
    store(ConfigKey::facebook_last_logout, std::to_string(appNow()));
    tell(0, "disconnected");
}

void FaceBookHandler::disconnect() {
    failConnection();
    // Logout runs with the current callback, so the caller hears "disconnected" after the failure
    // events.
    logout(completion());
    end();
}

void FaceBookHandler::failConnection() {
    sendNetworkEvent(event_social_net_connection_fail);
    sendNetworkEvent(event_social_net_id_received_fail);
}

// Called once the login has stored a token; both follow-up forms go out before the request is
// resumed.
void FaceBookHandler::onConnected() {
    sendNetworkEvent(event_social_net_connection_success);
    const std::string token = setting(ConfigKey::social_net_FaceBookToken);

    HttpForm me;
    me.method = OFX_HTTP_GET;
    me.action = facebookGraphUrl("/me");
    me.addFormField("access_token", urlEncode(token));
    // Its owner from the reply on is the shared_ptr made in FBUserIdSaver::handOver.
    me.listener = new FBUserIdSaver();
    ofxHttpUtils::instance().addForm(me);

    const std::string secret = setting(ConfigKey::social_net_facebook_client_secret);
    if (secret.empty()) {
        logMessage(OF_NOTICE, "FaceBookHandler: no client secret is set; the token is not extended");
        sendNetworkEvent(event_social_net_extension_fail);
    } else {
        HttpForm exchange;
        exchange.method = OFX_HTTP_POST;
        exchange.action = facebookGraphUrl("/oauth/access_token");
        exchange.addFormField("access_token", token);
        exchange.addFormField("grant_type", "fb_exchange_token");
        exchange.addFormField("client_id", setting(ConfigKey::social_net_facebook_account_id));
        exchange.addFormField("client_secret", secret);
        // The same new token is sent both as the credential and as the token to exchange.
        exchange.addFormField("fb_exchange_token", token);
        exchange.listener = new FBExtendListener();
        ofxHttpUtils::instance().addForm(exchange);
    }

    // A share or other request that started the login is now run again with the token; a plain
    // connect reports success with an empty message.
    if (request().action != "connect") {
        execute();
        return;
    }
    tell(0, std::string());
    end();
}

void FaceBookHandler::newResponse(ofxHttpResponse& response) {
    // The reply is copied, as the worker's object outlives neither call. The liveness token turns
    // the task into nothing once the handler is destroyed, so the raw this is used only while
    // alive.
    onMainThread([alive = liveness(), this, reply = response] {
        if (alive.isAlive()) onReply(reply);
    });
}

void FaceBookHandler::newError(ofxHttpResponse& response) {
    onMainThread([alive = liveness(), this, reply = response] {
        if (alive.isAlive()) onFailure(reply);
    });
}

void FaceBookHandler::onReply(const ofxHttpResponse& response) {
    if (request().action == "check_like") {
        if (m_sent == Sent::Page) {
            JsonDocument reply(response.body);
            // A page check succeeds only with a 200 reply carrying "username"; anything else
            // finishes with "invalid link".
            if (isSuccess(response) && reply.child("username").isValid()) {
                request().value = "true";
                tell(0, std::string());
            } else {
                finish("invalid link");
            }
            end();
            return;
        }
        if (isSuccess(response)) {
            JsonDocument reply(response.body);
            JsonValue data = reply.child("data");
            // Liked means "data" is a non-empty array; a 200 with no such array answers "false",
            // not an error.
            request().value = data.type() == JSON_ARRAY && data.childCount() > 0 ? "true" : "false";
            tell(0, std::string());
            end();
            return;
        }
    } else if (isSuccess(response)) {
        tell(0, std::string());
        // Only a share shows the sent box and sends the Follower achievement check; stories and
        // scores end quietly.
        if (request().action == "share") {
            showSocialMessageBox("FACEBOOK_SENT_SUCCESS", "DISMISS");
            sendEventByName(event_check_achievement, nullptr, EventParameter::fromText(kFollower));
        }
        end();
        return;
    }
    // 4xx replies share onFailure's path, including the share's expired-token retry; 5xx and odd
    // statuses finish with "some error".
    if (isClientError(response)) {
        onFailure(response);
        return;
    }
    failConnection();
    finish("some error");
    end();
}

void FaceBookHandler::onFailure(const ofxHttpResponse& response) {
    if (request().action == "share") {
        JsonDocument reply(response.body);
        JsonValue code = reply.child("error").child("code");
        // Only for a share: code 2500 starts a new login and keeps the request open, so neither
        // finish nor end runs.
        if (code.type() == JSON_INT && code.asInt() == kExpiredSession) {
            // The login's end posts the share again or ends the request.
            startLogin();
            return;
        }
        showSocialMessageBox("FACEBOOK_SENT_FAIL", "DISMISS");
    }
    failConnection();
    // finish reports status 1 with the transport's reason text.
    finish(response.reason);
    end();
}

// --- Listeners of the login's follow-up ---

void FBUserIdSaver::newResponse(ofxHttpResponse& response) { handOver(response, false); }
void FBUserIdSaver::newError(ofxHttpResponse& response) { handOver(response, true); }

void FBUserIdSaver::handOver(const ofxHttpResponse& response, bool failed) {
    // The task owns the listener from here on; it goes once its answer has
    // been handled, or with the queue when the program ends first.
    std::shared_ptr<FBUserIdSaver> self(this);
    onMainThread([self, reply = response, failed] {
        if (failed) {
            self->onFailure();
        } else {
            self->onReply(reply);
        }
    });
}

void FBUserIdSaver::onReply(const ofxHttpResponse& response) {
    // A failed reply yields an empty id, which fails isUserId; the warning is logged only for a
    // 200 with an unusable id.
    const std::string id = isSuccess(response) ? replyText(response, "id") : std::string();
    if (!isUserId(id)) {
        if (isSuccess(response)) logMessage(OF_WARNING, "FaceBookHandler: the player's id is no number; not kept");
        sendFail(event_social_net_id_received_fail);
        return;
    }
    store(ConfigKey::social_net_FaceBookUser, id);
    sendSuccess(event_social_net_id_received_success);
}

void FBUserIdSaver::onFailure() { sendFail(event_social_net_id_received_fail); }

// Both helpers send the named event alike; the two listeners differ only in the events they pass.
void FBUserIdSaver::sendSuccess(const char* eventName) { sendNetworkEvent(eventName); }
void FBUserIdSaver::sendFail(const char* eventName) { sendNetworkEvent(eventName); }

// Reached through the inherited handOver, so this listener is owned and deleted the same way.
void FBExtendListener::onReply(const ofxHttpResponse& response) {
    if (!isSuccess(response)) {
        sendFail(event_social_net_extension_fail);
        return;
    }
    const std::string token = replyText(response, "access_token");
    if (!token.empty() && !isUsableToken(token)) {
        // A malformed token is never stored; the login's token is kept and extension counts as
        // failed.
        logMessage(OF_WARNING, "FaceBookHandler: the extended token cannot be kept; the old one stays");
        sendFail(event_social_net_extension_fail);
        return;
    }
    // An empty token keeps the one the login gave.
    if (!token.empty()) store(ConfigKey::social_net_FaceBookToken, token);
    sendSuccess(event_social_net_extension_success);
}

void FBExtendListener::onFailure() { sendFail(event_social_net_extension_fail); }
