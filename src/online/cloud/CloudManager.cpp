/*
 * Keeps a copy of the player's saves in one of two clouds: a table service reached over HTTP once
 * a facebook login supplies a user id, or the Steam cloud, read and written in place. The cloud
 * button leads to download(), whose answer goes through GetCloudSaveHandler; that answer is either
 * real or built locally with status 200, 404, 418 or 500. The handler sets local progress against
 * cloud progress in the sync dialog. The player's choice there leads to warning boxes, then either
 * an upload of the packed save folder or a timed replacement of the local save. HTTP answers reach
 * the main thread through a self-deleting relay and are dropped once the manager's liveness flag
 * is dead. The handler's answered flag holds back any further box or choice until an answer clears
 * it.
 */
#include "online/cloud/CloudManager.h"

#include "core/AppServices.h"
#include "core/Config.h"
#include "core/ConfigKeys.h"
#include "core/Device.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/IReload.h"
#include "core/MainThreadQueue.h"
#include "core/SchedulerTime.h"
#include "core/ofxHttpUtils.h"
#include "game/AchievementsMng.h"
#include "game/GameFlow.h"
#include "game/GameServices.h"
#include "menus/MenuServices.h"
#include "menus/WaitScreen.h"
#include "online/OnlineServices.h"
#include "online/cloud/CloudSaveDialog.h"
#include "online/cloud/SteamCloudAccess.h"
#include "online/social/SocialHandler.h"
#include "online/social/SocialRequestQueue.h"
#include "shop/BoxServices.h"
#include "ui/DialogManager.h"
#include "ui/YMessageBox.h"
#include "utils/ofLog.h"

#include <memory>

namespace {

const char kCloudFacebook[] = "facebook";

// Statistic names sent through sendStatisticEvent; the amount sent with each is an HTTP status or
// a short reason.
const char STAT_CLOUD_BUTTON_PRESS[] = "STAT_CLOUD_BUTTON_PRESS";
const char STAT_CLOUD_DOWNLOAD_START[] = "STAT_CLOUD_DOWNLOAD_START";
const char STAT_CLOUD_DOWNLOAD_SUCCESS[] = "STAT_CLOUD_DOWNLOAD_SUCCESS";
const char STAT_CLOUD_DOWNLOAD_FAIL[] = "STAT_CLOUD_DOWNLOAD_FAIL";
const char STAT_CLOUD_UPLOAD_AUTO[] = "STAT_CLOUD_UPLOAD_AUTO";
const char STAT_CLOUD_UPLOAD_SUCCESS[] = "STAT_CLOUD_UPLOAD_SUCCESS";
const char STAT_CLOUD_UPLOAD_FAIL[] = "STAT_CLOUD_UPLOAD_FAIL";
const char STAT_CLOUD_REPLACE_SUCCESS[] = "STAT_CLOUD_REPLACE_SUCCESS";
const char STAT_CLOUD_DEBUG_UPLOAD[] = "STAT_CLOUD_DEBUG_UPLOAD";

// Button text keys. Boxes built with kYes and kNo act in dialogDidClose only on a kLeft answer;
// the connect-info box, built with kDismiss alone, acts on kMiddle.
const char kYes[] = "MESSAGEBOX_YES";
const char kNo[] = "MESSAGEBOX_NO";
const char kDismiss[] = "DISMISS";

// The delay between the player's YES to the download warning and the
// replacement, so the box and the wait screen are drawn before the reloads.
constexpr float kReplaceDelaySeconds = 0.1f;

// kNotAsked (all -1) is passed to the dialog when the cloud was not reached; kNoCopy (all 0) when
// it was reached and holds no copy.
const CloudProgress kNotAsked{-1, -1, -1};
const CloudProgress kNoCopy{0, 0, 0};

// Returns false when there is no Steam access object, so such a build never counts as logged on.
bool steamLoggedOn() {
    SteamCloudAccess* steam = steamCloudAccess();
    return steam && steam->isLoggedOn();
}

// Any 2xx status counts as success; for example 204 succeeds and 404 does not.
bool isSuccessStatus(int status) { return status >= 200 && status <= 299; }

void showCloudWaitScreen() { showWaitScreen(std::make_unique<CloudSaveWaitScreen>()); }

// Carries one table answer from the HTTP worker to the main thread, where the
// manager's handler reads it, in the order the answers came. It lives until
// its answer has been handed over; an answer that finds the manager gone is
// dropped there.
class CloudAnswerRelay : public ofxHttpEventListener {
public:
    explicit CloudAnswerRelay(std::function<void(ofxHttpResponse&, bool)> deliver) : m_deliver(std::move(deliver)) {}
    void newResponse(ofxHttpResponse& response) override { handOver(response, false); }
    void newError(ofxHttpResponse& response) override { handOver(response, true); }

private:
    // The relay deletes itself here. self owns it first, so the early return frees it; otherwise
    // ownership passes to the posted task, which frees the relay after delivering. The response is
    // copied into that task, so the main thread reads its own copy.
    void handOver(const ofxHttpResponse& response, bool failed) {
        std::unique_ptr<CloudAnswerRelay> self(this);
        AppServices* services = appServices();
        if (!services) {
            logMessage(OF_NOTICE, "CloudManager: a cloud answer came after the program's end; dropped");
            return;
        }
        std::shared_ptr<CloudAnswerRelay> owner(self.release());
        services->getMainThreadQueue().post([owner, reply = response, failed]() mutable {
            owner->m_deliver(reply, failed);
        });
    }

    std::function<void(ofxHttpResponse&, bool)> m_deliver;
};

}  // namespace

// --- Free helpers ---

bool isSteamCloudEnabled() {
    // With no config the cloud counts as enabled; otherwise social_net_steam_cloud_enabled
    // decides, and it gates both modes.
    Config* config = appConfig();
    return !config || config->getBool(ConfigKey::social_net_steam_cloud_enabled);
}

bool isFacebookConnected() { return isSocialNetworkConnected(kCloudFacebook); }

// A connected network can still lack a user id; in that case onCloudButton logs out and connects
// again.
bool hasFacebookUserId() { return !getSocialHandlerString(kCloudFacebook).empty(); }

void logoutFacebook() {
    // The handler found is taken into a unique_ptr, so it is deleted when this function returns.
    std::unique_ptr<SocialHandler> handler(findSocialHandler(kCloudFacebook));
    if (handler) handler->logout(nullptr);
}

void sendCloudStatistic(const char* name, const std::string& amount) {
    sendStatisticEvent(name, amount);
}

// --- GetCloudSaveHandler ---

void GetCloudSaveHandler::newResponse(ofxHttpResponse& response) {
    // One handler serves both directions, and m_kind, set just before each request, tells which.
    // For an upload only the status is read.
    if (m_kind != kDownload) {
        onUploadResult(response.status);
        return;
    }
    const std::string status = std::to_string(response.status);
    // A 404 means the cloud holds no copy, so the player is offered the first upload.
    if (response.status == 404) {
        onNoCloudCopy();
        return;
    }
    if (response.body.empty()) {
        hideWaitScreen();
        sendCloudStatistic(STAT_CLOUD_DOWNLOAD_FAIL, status + "_empty_response_body");
        return;
    }
    CloudEntity entity = readCloudEntity(response.body);
    if (entity.outcome == CloudEntityOutcome::NoCopy) {
        // Read as a 404 first; the parse error that follows shows nothing
        // more, as the request has been answered by then.
        ofxHttpResponse missing = response;
        missing.status = 404;
        newError(missing);
    }
    // For NoCopy, the choice shown just above has already set the answered flag. The error box
    // below is therefore held back, and only the failure statistic goes out.
    if (entity.outcome != CloudEntityOutcome::Copy || !storeDownloadedSave(entity)) {
        hideWaitScreen();
        sendCloudStatistic(STAT_CLOUD_DOWNLOAD_FAIL, status + "_response_parsing_error");
        // The cloud answered with counts no game wrote: another try reads
        // the same copy, and the cloud itself is within reach.
        if (entity.outcome == CloudEntityOutcome::Damaged)
            showUnreadableCopy();
        else
            showDownloadError();
        return;
    }
    hideWaitScreen();
    sendCloudStatistic(STAT_CLOUD_DOWNLOAD_SUCCESS, status);
    // Local counts from the running game are set against those read from the copy, for example
    // (12, 3, 0) here against (20, 5, 1) in the cloud.
    showChoice(CloudManager::localProgress(), entity.progress);
}

void GetCloudSaveHandler::newError(ofxHttpResponse& response) {
    if (m_kind != kDownload) {
        onUploadResult(response.status);
        return;
    }
    if (response.status == 404) {
        onNoCloudCopy();
        return;
    }
    if (isSuccessStatus(response.status)) return;
    hideWaitScreen();
    sendCloudStatistic(STAT_CLOUD_DOWNLOAD_FAIL, std::to_string(response.status));
    showDownloadError();
}

// Both a real 404 and a missing Steam file end here, and the dialog shows zero cloud counts.
void GetCloudSaveHandler::onNoCloudCopy() {
    hideWaitScreen();
    sendCloudStatistic(STAT_CLOUD_UPLOAD_AUTO, "initial_upload");
    showChoice(CloudManager::localProgress(), kNoCopy);
}

// Table answers and the Steam write's answer both arrive here; the Steam write answers with 200 or
// 500 only.
void GetCloudSaveHandler::onUploadResult(int status) {
    hideWaitScreen();
    if (isSuccessStatus(status)) {
        sendCloudStatistic(STAT_CLOUD_UPLOAD_SUCCESS, std::to_string(status));
        showUploadSuccess();
    } else {
        sendCloudStatistic(STAT_CLOUD_UPLOAD_FAIL, std::to_string(status));
        showUploadError();
    }
}

// The flag is set after the dialog is queued and cleared only when the player answers, so a second
// answer to the same request shows nothing.
void GetCloudSaveHandler::showChoice(const CloudProgress& local, const CloudProgress& cloud) {
    if (m_answered) return;
    m_manager->showCloudDialog(local, cloud);
    m_answered = true;
}

void GetCloudSaveHandler::showUploadSuccess() {
    // The Steam client of this build is a stand-in that keeps its cloud file
    // in the player's folder: its box says where the copy really is.
    const char* text = m_manager->getMode() == CloudManager::kModeSteam ? "MESSAGEBOX_CLOUD_UPLOAD_SUCCESS_STEAM"
                                                                         : "MESSAGEBOX_CLOUD_UPLOAD_SUCCESS";
    m_manager->showBox(CloudManager::kTagUploadSuccess, text, kDismiss);
}

void GetCloudSaveHandler::showUploadError() {
    // A YES on this box, or on the download error box below, retries through the timer in
    // dialogDidClose.
    m_manager->showBox(CloudManager::kTagUploadError, "MESSAGEBOX_CLOUD_UPLOAD_ERROR", kYes, kNo);
}

void GetCloudSaveHandler::showDownloadError() {
    m_manager->showBox(CloudManager::kTagDownloadError, "MESSAGEBOX_CLOUD_DOWNLOAD_ERROR", kYes, kNo);
}

void GetCloudSaveHandler::showUnreadableCopy() {
    m_manager->showBox(CloudManager::kTagUnreadableCopy, "MESSAGEBOX_CLOUD_COPY_UNREADABLE", kDismiss);
}

// --- CloudManager ---

CloudManager::CloudManager() : m_handler(this) {
    EventManager* bus = EventManager::instance();
    bus->addListener(system_aspect_changing_event, this);
    bus->addListener(event_social_net_id_received_success, this);
    bus->addListener(event_social_net_id_received_fail, this);
}

CloudManager::~CloudManager() {
    // The flag is marked dead first, so relays, login callbacks and posted tasks that run
    // afterwards do nothing. The scheduler is cancelled so onTimer never runs on a freed manager,
    // and the bus is checked because it may already be gone.
    m_life.markDead();
    if (EventManager::isAlive()) EventManager::instance()->removeListener(this);
    if (AppServices* services = appServices()) services->getScheduler().cancel(this);
}

// Returns zeros when no game flow is running; the summary's counts are narrowed to 32 bits.
CloudProgress CloudManager::localProgress() {
    CloudProgress progress{0, 0, 0};
    GameFlow* flow = currentGameFlow();
    if (!flow) return progress;
    const ProgressSummary summary = flow->getProgressSummary();
    progress.main = static_cast<int32_t>(summary.mainOpened);
    progress.quests = static_cast<int32_t>(summary.questOpened);
    progress.puzzles = static_cast<int32_t>(summary.puzzleOpened);
    return progress;
}

// Steam mode needs a logged-on user. Table mode needs the enabled flag, a facebook connection and
// its user id. Any other mode needs nothing.
bool CloudManager::canUseCloud() const {
    if (m_mode == kModeSteam && !steamLoggedOn()) return false;
    if (m_mode != kModeTable) return true;
    return isSteamCloudEnabled() && isFacebookConnected() && hasFacebookUserId();
}

void CloudManager::onCloudButton(int mode) {
    sendCloudStatistic(STAT_CLOUD_BUTTON_PRESS);
    if (!isSteamCloudEnabled()) return;
    // The mode is stored before any check, because the dialog, the boxes and the retry in onTimer
    // all read it later.
    m_mode = mode;
    if (mode == kModeTable && isFacebookConnected()) {
        if (hasFacebookUserId()) {
            download();
        } else {
            logoutFacebook();
            connectFacebook();
        }
        return;
    }
    if (mode == kModeSteam && steamLoggedOn()) {
        download();
        return;
    }
    // With no reachable cloud, the dialog opens with kNotAsked, so the player can choose to
    // connect.
    showCloudDialog(localProgress(), kNotAsked);
}

void CloudManager::connectFacebook() {
    showCloudWaitScreen();
    LivenessToken alive = m_life.token();
    SocialRequestQueue::instance()->connect(
        kCloudFacebook, [this, alive](const SocialShareInfo&, int status, const std::string&) {
            // The callback may run after the manager is gone; the token makes it do nothing then.
            // Only status 0 goes on to the dialog.
            if (!alive.isAlive() || status != 0) return;
            hideWaitScreen();
            showCloudDialog(localProgress(), kNotAsked);
        });
    // This flag makes only the id events of this login lead to a download or an error box;
    // handleSocialEvent clears it on the first facebook event.
    m_awaitingLogin = true;
    // The platform's login window covers the game while the player logs in;
    // the id events end the wait.
    hideWaitScreen();
}

bool CloudManager::onEvent(Event* event) {
    if (!event) return false;
    // For the id events, the parameter holds the network's name as text.
    const std::string* network = event->parameter.asText();
    if (event->name == system_aspect_changing_event) {
        handleSocialEvent(event->name, std::string());
        return false;
    }
    if (!network) return false;
    AppServices* services = appServices();
    // Id events can arrive on another thread. They are posted to the main thread, guarded by the
    // liveness flag, with the name and network copied into the task.
    if (services && !services->getMainThreadQueue().isOwnerThread()) {
        services->getMainThreadQueue().post(
            m_life.guard([this, name = event->name, net = *network] { handleSocialEvent(name, net); }));
        return false;
    }
    handleSocialEvent(event->name, *network);
    return false;
}

void CloudManager::handleSocialEvent(const std::string& name, const std::string& network) {
    if (name == system_aspect_changing_event) {
        // A dialog on screen goes once it has closed (at its next use).
        m_dialogStale = m_dialog && m_dialog->getParent();
        if (!m_dialogStale) m_dialog.reset();
        return;
    }
    // Events for another network, and events that arrive while no login is awaited, are ignored.
    if (network != kCloudFacebook || !m_awaitingLogin) return;
    m_awaitingLogin = false;
    if (name == event_social_net_id_received_success) {
        download();
    } else if (name == event_social_net_id_received_fail) {
        hideWaitScreen();
        showFacebookConnectError();
    }
}

void CloudManager::download() {
    if (!canUseCloud()) return;
    showCloudWaitScreen();
    // Steam mode reads the file in place and feeds the handler an answer built here, so both modes
    // finish in the same handler code.
    if (m_mode == kModeSteam) {
        m_handler.setKind(GetCloudSaveHandler::kDownload);
        ofxHttpResponse answer;
        SteamCloudAccess* steam = steamCloudAccess();
        const CloudFileRead read = steam ? steam->readCloudSave(answer.body) : CloudFileRead::Failed;
        // Read gives 200 with the file's text as body; Missing gives 404, which the handler takes
        // as no copy.
        if (read == CloudFileRead::Read) {
            answer.status = 200;
            m_handler.newResponse(answer);
        } else if (read == CloudFileRead::Missing) {
            answer.status = 404;
            answer.body.clear();
            m_handler.newResponse(answer);
        } else {
            // A copy that is there but unreadable is no absence: taken for
            // one, it would be uploaded over without the warning.
            answer.status = 500;
            answer.body.clear();
            m_handler.newError(answer);
        }
        return;
    }
    sendCloudStatistic(STAT_CLOUD_DOWNLOAD_START);
    m_handler.setKind(GetCloudSaveHandler::kDownload);
    CloudTableTarget target;
    // Each request gets a new relay, which deletes itself after its one answer.
    if (saveTableTarget(target)) sendCloudDownload(ofxHttpUtils::instance(), target, makeRelay());
}

bool CloudManager::saveTableTarget(CloudTableTarget& target) {
    std::string rowKey;
    std::string partitionKey;
    // Both keys come from the social id, so the table row follows the player's social account.
    cloudKeysFromSocialId(rowKey, partitionKey);
    Device* device = getDevice();
    Config* config = appConfig();
    if (device && config &&
        cloudTableTarget(*config, cloudSaveTable(device->getGameID()), partitionKey, rowKey, target))
        return true;
    // Nothing can be asked: the same as an answer that never came.
    ofxHttpResponse none;
    // 418 is neither a success nor a 404, so newError shows the download or the upload error box
    // according to m_kind. Both callers therefore set the kind before calling here.
    none.status = 418;
    m_handler.newError(none);
    return false;
}

ofxHttpEventListener* CloudManager::makeRelay() {
    LivenessToken alive = m_life.token();
    // The captured this is used only while the token says the manager still lives.
    return new CloudAnswerRelay([this, alive](ofxHttpResponse& response, bool failed) {
        if (!alive.isAlive()) return;
        if (failed) {
            m_handler.newError(response);
        } else {
            m_handler.newResponse(response);
        }
    });
}

void CloudManager::startUpload() {
    // The flag is set before onDirListed, which chooses the kind of upload by it; both upload
    // paths clear it again when they start.
    m_debugUpload = false;
    onDirListed(listCloudSaveFolder());
}

void CloudManager::startDebugUpload() {
    m_debugUpload = true;
    onDirListed(listCloudSaveFolder());
}

void CloudManager::onDirListed(const std::vector<std::string>& names) {
    if (m_debugUpload) {
        uploadDebug(names);
    } else {
        upload(names);
    }
}

void CloudManager::upload(const std::vector<std::string>& names) {
    m_debugUpload = false;
    // Without a usable cloud nothing is sent and the wait screen goes away, with no box.
    if (!canUseCloud() || !onlineServices()) {
        hideWaitScreen();
        return;
    }
    // false packs the regular save; uploadDebug passes true.
    const std::string payload = packCloudSave(names, false);
    if (payload.empty()) {
        // A copy without the saves would replace the good one in the cloud.
        logMessage(OF_ERROR, "cloud: nothing could be packed; nothing is uploaded");
        hideWaitScreen();
        sendCloudStatistic(STAT_CLOUD_UPLOAD_FAIL, "pack_failed");
        m_handler.showUploadError();
        return;
    }
    std::string rowKey;
    std::string partitionKey;
    cloudKeysFromSocialId(rowKey, partitionKey);
    // The entity holds the keys, the local progress counts and the save properties built from the
    // payload.
    const std::string properties =
        makeSaveEntityProperties(partitionKey, rowKey, localProgress(), makeSaveProperties(payload));
    m_handler.setKind(GetCloudSaveHandler::kUpload);
    if (m_mode == kModeSteam) {
        SteamCloudAccess* steam = steamCloudAccess();
        ofxHttpResponse answer;
        // The Steam write answers at once with 200 or 500, which the handler reads as an upload
        // result.
        answer.status = steam && steam->writeCloudSave(properties) ? 200 : 500;
        m_handler.newResponse(answer);
        return;
    }
    CloudTableTarget target;
    if (saveTableTarget(target)) sendCloudUpload(ofxHttpUtils::instance(), target, properties, makeRelay());
}

void CloudManager::uploadDebug(const std::vector<std::string>& names) {
    m_debugUpload = false;
    if (!isSteamCloudEnabled()) return;
    std::string rowKey;
    std::string partitionKey;
    // Debug copies are keyed by the device rather than the social id, go to their own table, and
    // are sent with no listener.
    cloudKeysFromDevice(rowKey, partitionKey);
    const std::string properties =
        makeDebugEntityProperties(partitionKey, rowKey, makeSaveProperties(packCloudSave(names, true)));
    sendCloudStatistic(STAT_CLOUD_DEBUG_UPLOAD);
    Device* device = getDevice();
    Config* config = appConfig();
    CloudTableTarget target;
    if (!device || !config ||
        !cloudTableTarget(*config, cloudDebugTable(device->getGameID()), partitionKey, rowKey, target))
        return;
    sendCloudUpload(ofxHttpUtils::instance(), target, properties, nullptr);
}

// --- Dialog and boxes ---

CloudSaveDialog* CloudManager::cloudSaveDialog() {
    // A dialog still on screen at an aspect change is dropped only here, once it has no parent;
    // until then it keeps being reused.
    if (m_dialogStale && m_dialog && !m_dialog->getParent()) m_dialog.reset();
    if (!m_dialog) {
        m_dialog = std::make_unique<CloudSaveDialog>();
        m_dialogStale = false;
    }
    return m_dialog.get();
}

void CloudManager::showCloudDialog(const CloudProgress& local, const CloudProgress& cloud) {
    OnlineServices* services = onlineServices();
    if (!services) return;
    CloudSaveDialog* dialog = cloudSaveDialog();
    dialog->showSyncMessage(local, m_mode, cloud);
    logMessage(OF_NOTICE, "cloud: dialog \"%s\" (%d, %d, %d)", dialog->getXmlFile().c_str(), cloud.main, cloud.quests,
               cloud.puzzles);
    // The dialog is queued with this manager and kTagDialog, so its close comes back to
    // dialogDidClose.
    services->queueGlobalDialog(dialog, this, kTagDialog);
    dialog->setNeedsLayout();
}

void CloudManager::showBox(int32_t tag, const char* textKey, const char* first, const char* second) {
    // A box asked for while the flag is set is dropped, not queued. The flag is set even when
    // there is no box service.
    if (m_handler.isAnswered()) return;
    logMessage(OF_NOTICE, "cloud: box %d \"%s\"", static_cast<int>(tag), textKey);
    if (BoxServices* boxes = boxServices()) boxes->showMessageBox(this, tag, textKey, first, second);
    m_handler.setAnswered(true);
}

void CloudManager::showFacebookConnectError() { showBox(kTagConnectError, "MESSAGEBOX_FACEBOOK_CONNECT_ERROR", kYes, kNo); }
void CloudManager::askUploadWarning() { showBox(kTagUploadWarning, "MESSAGEBOX_CLOUD_UPLOAD_WARNING", kYes, kNo); }
void CloudManager::askDownloadWarning() { showBox(kTagDownloadWarning, "MESSAGEBOX_CLOUD_DOWNLOAD_WARNING", kYes, kNo); }
void CloudManager::showReplaceSuccess() { showBox(kTagReplaceSuccess, "MESSAGEBOX_CLOUD_REPLACE_SUCCESS", kDismiss); }

void CloudManager::showConnectInfo() {
    // The text depends on the mode; the box's dismiss answer (kMiddle) reopens the dialog in
    // dialogDidClose.
    showBox(kTagConnectInfo, m_mode == kModeSteam ? "MESSAGEBOX_CLOUD_STEAM" : "MESSAGEBOX_CLOUD_FACEBOOK", kDismiss);
}

void CloudManager::dialogDidClose(Dialog* dialog, int32_t tag) {
    if (tag == kTagDialog) {
        auto* cloudDialog = dynamic_cast<CloudSaveDialog*>(dialog);
        if (!cloudDialog) return;
        logMessage(OF_NOTICE, "cloud: dialog answered %d", cloudDialog->result);
        onDialogResult(cloudDialog->result, cloudDialog->hasNoCloudCopy());
        return;
    }
    auto* box = dynamic_cast<YMessageBox*>(dialog);
    // A dialog that is not a YMessageBox counts as kNone, so no case acts on it.
    const int result = box ? box->result : YMessageBox::kNone;
    logMessage(OF_NOTICE, "cloud: box %d answered %d", static_cast<int>(tag), result);
    switch (tag) {
    case kTagConnectError:
    case kTagUploadError:
    case kTagDownloadError:
        // YES retries: the timer fires on the next scheduler turn, and onTimer sees m_retryPending
        // and presses the cloud button again in the same mode.
        if (result == YMessageBox::kLeft) {
            m_handler.setAnswered(false);
            m_retryPending = true;
            scheduleTimer(0.0f);
        }
        break;
    case kTagUploadWarning:
        if (result == YMessageBox::kLeft) {
            m_handler.setAnswered(false);
            showCloudWaitScreen();
            startUpload();
        }
        break;
    case kTagDownloadWarning:
        if (result == YMessageBox::kLeft) {
            showCloudWaitScreen();
            // When the timer fires, onTimer finds no retry pending and replaces the local save.
            scheduleTimer(kReplaceDelaySeconds);
        }
        break;
    case kTagConnectInfo:
        if (result == YMessageBox::kMiddle) {
            m_handler.setAnswered(false);
            // Whether the cloud of this mode can be reached: the Steam user
            // in mode 1, the social network in mode 0.
            const bool reachable = m_mode == kModeSteam ? steamLoggedOn() : isFacebookConnected();
            showCloudDialog(localProgress(), reachable ? kNoCopy : kNotAsked);
        }
        break;
    case kTagUploadSuccess:
    case kTagReplaceSuccess:
        hideWaitScreen();
        break;
    default:
        break;
    }
    // Every closed box clears the flag, so the box of the next step can show.
    m_handler.setAnswered(false);
}

// The dialog set the answered flag when it was shown, so each choice clears it before asking for
// its next box.
void CloudManager::onDialogResult(int result, bool noCloudCopy) {
    switch (result) {
    case CloudSaveDialog::kUpload:
        m_handler.setAnswered(false);
        // With no copy in the cloud nothing can be overwritten, so the upload starts without the
        // warning.
        if (noCloudCopy) {
            showCloudWaitScreen();
            startUpload();
        } else {
            askUploadWarning();
        }
        break;
    case CloudSaveDialog::kDownload:
        m_handler.setAnswered(false);
        askDownloadWarning();
        break;
    case CloudSaveDialog::kUploadUnreachable:
        m_handler.setAnswered(false);
        showConnectInfo();
        break;
    case CloudSaveDialog::kDownloadNoCopy:
        m_handler.setAnswered(false);
        // A cloud that was reached and holds no copy needs an upload, not a
        // sign-in: telling the player to log in would be untrue there.
        if (canUseCloud())
            showBox(kTagConnectInfo, "MESSAGEBOX_CLOUD_NO_COPY", kDismiss);
        else
            showConnectInfo();
        break;
    case CloudSaveDialog::kSocialConnect:
        m_handler.setAnswered(false);
        // When facebook is already connected, this choice does nothing.
        if (!isFacebookConnected()) connectFacebook();
        break;
    default:
        // Closed without a choice: the request is over, so the next press
        // of the cloud button may show its answer again.
        m_handler.setAnswered(false);
        break;
    }
}

// Only one timer at a time: a request made while one is scheduled is ignored, so a retry and a
// replacement are never both pending.
void CloudManager::scheduleTimer(float seconds) {
    AppServices* services = appServices();
    if (!services || services->getScheduler().isScheduled(this)) return;
    services->getScheduler().schedule(this, seconds, 0);
}

void CloudManager::onTimer(double& elapsed) {
    (void)elapsed;
    if (m_retryPending) {
        m_retryPending = false;
        onCloudButton(m_mode);
        return;
    }
    replaceLocalSave();
}

bool CloudManager::restoreDownloadedSave() {
    AppServices* folders = appServices();
    OnlineServices* services = onlineServices();
    Device* device = getDevice();
    if (!folders || !services || !device) return false;
    std::string bytes;
    // An empty file counts as unreadable, the same as a file that cannot be read.
    if (!device->readDocument(folders->dataPath(kDownloadedSaveFile), bytes) || bytes.empty()) {
        logMessage(OF_ERROR, "CloudManager: \"%s\" cannot be read; nothing restored", kDownloadedSaveFile);
        return false;
    }
    return services->restoreSaveArchive(bytes.data(), bytes.size());
}

void CloudManager::replaceLocalSave() {
    if (!restoreDownloadedSave()) {
        // Nothing was replaced: the player hears so and may try again,
        // instead of being told that the cloud's progress has arrived.
        hideWaitScreen();
        sendCloudStatistic(STAT_CLOUD_DOWNLOAD_FAIL, "restore_failed");
        m_handler.setAnswered(false);
        m_handler.showDownloadError();
        return;
    }
    // Everything reloads from the restored files first. Then the progress cache is dropped, so the
    // next summary counts the new save, and unlocked achievements are posted again.
    IReload::reloadAll();
    hideWaitScreen();
    if (GameFlow* flow = currentGameFlow()) flow->clearProgressCache();
    MenuServices* menus = menuServices();
    if (AchievementsMng* achievements = menus ? menus->getAchievementsMng() : nullptr)
        achievements->postUnlockedAchievements();
    // The flag is cleared so an earlier box's answer does not hold back the success box.
    m_handler.setAnswered(false);
    sendCloudStatistic(STAT_CLOUD_REPLACE_SUCCESS, "local_replace_success");
    showReplaceSuccess();
    // event_save_replaced goes out last, after the success box, for listeners that need the
    // restored save.
    sendEventByName(event_save_replaced, nullptr);
}
