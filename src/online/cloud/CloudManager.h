#pragma once
// Keeps one copy of the player's progress in one of two clouds and lets the
// player move it either way: mode 0 is the table store keyed by the player's
// id on the social network, mode 1 the Steam cloud file. A press on the cloud
// button fetches the cloud copy, the cloud dialog compares it with the local
// progress, and the player uploads or downloads; boxes report each outcome
// and every step is sent as a statistic. The application creates the one
// manager while loading and owns it.
//
// Everything here runs on the main thread: table answers and social events
// that arrive on a worker are handed over through the main-thread queue in
// the order they came, so statistics, boxes and dialogs keep their order and
// the wait screen, the dialog queue and the settings are touched there only.

#include "core/EventListener.h"
#include "core/LivenessToken.h"
#include "core/TimerListener.h"
#include "core/ofxHttpTypes.h"
#include "online/cloud/CloudPayload.h"
#include "ui/DialogDelegate.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CloudManager;
class CloudSaveDialog;

// Reads the answers of the manager's download and upload. Its kind says what
// the next answer means; answered keeps one request from showing two boxes.
class GetCloudSaveHandler {
public:
    static constexpr int kNone = 0;
    static constexpr int kDownload = 1;
    static constexpr int kUpload = 2;

    explicit GetCloudSaveHandler(CloudManager* manager) : m_manager(manager) {}

    // Main thread. A download answer (only 2xx from the table store; 200 or
    // 404 from the Steam file) or any upload answer.
    void newResponse(ofxHttpResponse& response);
    // Main thread. Answers outside 2xx, and the client's 418 when no answer
    // came back.
    void newError(ofxHttpResponse& response);

    int getKind() const { return m_kind; }
    void setKind(int kind) { m_kind = kind; }
    bool isAnswered() const { return m_answered; }
    void setAnswered(bool answered) { m_answered = answered; }

    // The cloud dialog with both records, unless the request was answered.
    void showChoice(const CloudProgress& local, const CloudProgress& cloud);
    // Boxes 1, 2 and 3, each unless the request was answered.
    void showUploadSuccess();
    void showUploadError();
    void showDownloadError();
    // The cloud answered with a copy that cannot be read: told, no retry.
    void showUnreadableCopy();

private:
    void onNoCloudCopy();
    void onUploadResult(int status);

    CloudManager* m_manager;
    int m_kind = kNone;
    bool m_answered = false;
};

class CloudManager : public DialogDelegate, public EventListener, public TimerListener {
public:
    // Message box and dialog tags.
    enum Tag : int32_t {
        kTagConnectError = 0,
        kTagUploadSuccess = 1,
        kTagUploadError = 2,
        kTagDownloadError = 3,
        kTagDialog = 4,
        kTagReplaceSuccess = 5,
        kTagUploadWarning = 6,
        kTagDownloadWarning = 7,
        kTagUnreadableCopy = 8,
        kTagConnectInfo = 9,
    };
    static constexpr int kModeTable = 0;
    static constexpr int kModeSteam = 1;

    // Listens for the aspect change and the social id events.
    CloudManager();
    // Leaves the bus and the scheduler; answers still on their way are
    // dropped.
    ~CloudManager() override;
    CloudManager(const CloudManager&) = delete;
    CloudManager& operator=(const CloudManager&) = delete;

    // The cloud button: the press statistic, then (while the cloud is
    // switched on) the download, a social connect, or the dialog telling
    // that the cloud cannot be reached.
    void onCloudButton(int mode);
    void download();
    // Lists the player's folder and uploads what it holds.
    void startUpload();
    // The same for the debug table, text files included; nothing calls it.
    void startDebugUpload();
    void onDirListed(const std::vector<std::string>& names);
    // Packs the listed files and sends them; a pack that fails or holds
    // nothing sends nothing and shows the upload error.
    void upload(const std::vector<std::string>& names);
    void uploadDebug(const std::vector<std::string>& names);

    bool canUseCloud() const;
    int getMode() const { return m_mode; }
    GetCloudSaveHandler& handler() { return m_handler; }
    // Made on first use; dropped when the aspect changes.
    CloudSaveDialog* cloudSaveDialog();
    CloudSaveDialog* cachedDialog() const { return m_dialog.get(); }

    void showCloudDialog(const CloudProgress& local, const CloudProgress& cloud);
    // Boxes 0, 6, 7, 9 and 5, each unless the request was answered.
    void showFacebookConnectError();
    void askUploadWarning();
    void askDownloadWarning();
    void showConnectInfo();
    void showReplaceSuccess();
    // A box of the table with this manager as its delegate; answered is set.
    void showBox(int32_t tag, const char* textKey, const char* first, const char* second = "");

    // The player's progress now.
    static CloudProgress localProgress();
    // The downloaded archive over the player's files, the converters
    // included; false, and nothing changed, when it is missing, damaged or
    // could not be written.
    static bool restoreDownloadedSave();

    void dialogDidClose(Dialog* dialog, int32_t tag) override;
    bool onEvent(Event* event) override;
    // The retry of a press, or the replacement of the local save.
    void onTimer(double& elapsed) override;

    // Whether a connect waits for the player's id.
    bool isAwaitingLogin() const { return m_awaitingLogin; }

private:
    friend class GetCloudSaveHandler;

    void connectFacebook();
    void onDialogResult(int result, bool noCloudCopy);
    void scheduleTimer(float seconds);
    void replaceLocalSave();
    // The save table's entity of the player; false, answered as a request
    // that never came back (418), when it cannot be addressed.
    bool saveTableTarget(CloudTableTarget& target);
    // Hands an answer of the HTTP worker to the main thread.
    ofxHttpEventListener* makeRelay();
    void handleSocialEvent(const std::string& name, const std::string& network);

    GetCloudSaveHandler m_handler;
    std::unique_ptr<CloudSaveDialog> m_dialog;
    // The aspect changed while the dialog was on screen.
    bool m_dialogStale = false;
    bool m_awaitingLogin = false;
    bool m_retryPending = false;
    bool m_debugUpload = false;
    int m_mode = kModeTable;
    LivenessFlag m_life;
};

// "social_net_steam_cloud_enabled" reads as a number other than 0 (true
// when unset).
bool isSteamCloudEnabled();
bool isFacebookConnected();
bool hasFacebookUserId();
void logoutFacebook();
// Raises "event_common_send_stat_cstring" with the statistic and its amount.
void sendCloudStatistic(const char* name, const std::string& amount = std::string());
