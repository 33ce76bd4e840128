#pragma once
// The dialog in which the player compares the local progress with the
// cloud's and chooses upload or download. Which of six state layouts it
// shows depends on the mode and on whether the cloud was reached and holds a
// copy; each showing loads its layout anew and each closing empties it
// again. Behind it a full-screen semi-black background, lent to the current
// screen while the dialog is open, fades in and out with it. The cloud
// manager owns, fills and answers it. Main thread only.

#include "animation/EffectorGroup.h"
#include "online/cloud/CloudPayload.h"
#include "ui/Dialog.h"
#include "ui/YButton.h"
#include "widgets/BkgImage.h"

#include <string>

class CloudSaveDialog : public Dialog, public YButtonDelegate {
public:
    // Results.
    static constexpr int kNone = 0;
    static constexpr int kClosed = 1;
    static constexpr int kUpload = 2;
    static constexpr int kDownload = 3;
    static constexpr int kUploadUnreachable = 4;
    static constexpr int kDownloadNoCopy = 5;
    static constexpr int kSocialConnect = 6;

    static const char* const kBackgroundPicture;
    static constexpr int kBackgroundZ = 2000;

    CloudSaveDialog();
    ~CloudSaveDialog() override;

    // Stores both records and chooses the state layout by the first cloud
    // count (below 0: not asked; 0: no copy; above: a copy) and the mode
    // (0 table store, 1 Steam); it is read on the next enter.
    void showSyncMessage(const CloudProgress& local, int mode, const CloudProgress& cloud);
    static std::string stateLayout(int mode, int32_t firstCloudCount);

    // Dialog::enter, the buttons found (each gets the dialog as delegate),
    // the progress labels filled, the background laid on the current screen.
    void enter() override;
    // The buttons forgotten, the background taken off (kept), Dialog::leave,
    // the state layout's children removed.
    void leave() override;
    void update(double& elapsedMs) override;
    // The buttons shown and "black" spread over the whole window.
    void layoutChildren() override;
    // Dialog::dismiss and the background's fade out; once only.
    void dismiss() override;
    void setCancelResult() override { result = kClosed; }
    // Ignored while dismissing; a button without a result leaves it open.
    void buttonClicked(YButton* button) override;

    bool isCloudReachable() const { return m_cloudReachable; }
    bool hasNoCloudCopy() const { return m_noCloudCopy; }
    const CloudProgress& localProgress() const { return m_local; }
    const CloudProgress& cloudProgress() const { return m_cloud; }
    BkgImage& background() { return m_background; }
    YButton* uploadButton() const { return m_upload; }
    YButton* downloadButton() const { return m_download; }

    int result = kNone;

private:
    YButton* findButton(const char* name);
    void showBackground();
    void hideBackground();
    void forgetButtons();

    YButton* m_upload = nullptr;
    YButton* m_download = nullptr;
    YButton* m_close = nullptr;
    YButton* m_facebook = nullptr;
    BkgImage m_background;
    EffectorGroup m_fades;
    bool m_backgroundHeld = false;
    bool m_cloudReachable = false;
    bool m_noCloudCopy = true;
    CloudProgress m_local;
    CloudProgress m_cloud;
};
