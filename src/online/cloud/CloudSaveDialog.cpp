/*
 * Drives one showing of the sync dialog. showSyncMessage records both progress sets and picks the
 * layout; enter binds that layout's buttons and labels and lays the dimmer on; a click turns the
 * pressed button into result and dismisses with a fade; leave unbinds and strips the layout. The
 * four button pointers are only meaningful between enter and leave. forgetButtons clears them and
 * drops the delegate link wherever it still points here, so no bound button is left pointing at
 * this dialog after leave or destruction.
 */
#include "online/cloud/CloudSaveDialog.h"

#include "online/ICloudSyncProgressLabel.h"
#include "ui/ScreenDimmer.h"

const char* const CloudSaveDialog::kBackgroundPicture = "message_box/semiblack.png";

namespace {

constexpr float kFadeInSeconds = 0.2f;
constexpr float kFadeOutSeconds = 0.1f;

CloudSyncCounts countsOf(const CloudProgress& progress) {
    CloudSyncCounts counts;
    counts.mainGame = progress.main;
    counts.quests = progress.quests;
    counts.puzzles = progress.puzzles;
    return counts;
}

}  // namespace

CloudSaveDialog::CloudSaveDialog() : Dialog("cloud_save_dialog") {
    m_background.setName("cloud_save_background");
}

CloudSaveDialog::~CloudSaveDialog() {
    hideBackground();
    forgetButtons();
}

// Any mode other than 1 picks the table-store files. Example: mode 1 with count 0 gives the
// no_server_steam layout, and mode 0 with count -1 gives no_facebook.
std::string CloudSaveDialog::stateLayout(int mode, int32_t firstCloudCount) {
    const bool steam = mode == 1;
    if (firstCloudCount < 0)
        return steam ? "message_box/message_box_cloud_sync_no_steam_connect.xml"
                     : "message_box/message_box_cloud_sync_no_facebook.xml";
    if (firstCloudCount == 0)
        return steam ? "message_box/message_box_cloud_sync_no_server_steam.xml"
                     : "message_box/message_box_cloud_sync_no_server.xml";
    return steam ? "message_box/message_box_cloud_sync_server_steam.xml" : "message_box/message_box_cloud_sync_server.xml";
}

void CloudSaveDialog::showSyncMessage(const CloudProgress& local, int mode, const CloudProgress& cloud) {
    m_local = local;
    m_cloud = cloud;
    // Example: a cloud main count of -1 gives unreachable and no copy, 0 gives reachable with no
    // copy, and 3 gives reachable with a copy.
    m_cloudReachable = cloud.main >= 0;
    m_noCloudCopy = cloud.main <= 0;
    // Set anew even when it is the same file: the last closing removed what
    // it had made.
    setXmlFile(std::string());
    setXmlFile(stateLayout(mode, cloud.main));
}

YButton* CloudSaveDialog::findButton(const char* name) {
    // The search is recursive. A missing or non-button child yields null, and only a found button
    // gets the dialog as delegate.
    auto* button = dynamic_cast<YButton*>(findChild(name, true));
    if (button) button->setDelegate(this);
    return button;
}

void CloudSaveDialog::enter() {
    // result is reset and old bindings dropped before Dialog::enter, so a previous showing's
    // answer and buttons never carry over.
    result = kNone;
    forgetButtons();
    Dialog::enter();

    m_close = findButton("close_button");
    YButton* upload = findButton("upload_button");
    YButton* uploadGray = findButton("upload_button_gray");
    YButton* download = findButton("download_button");
    YButton* downloadGray = findButton("download_button_gray");
    m_facebook = findButton("facebook_button");
    // Whichever of the live and grayed variants the layout holds becomes the upload button, the
    // live one winning when both exist. buttonClicked treats either the same way.
    m_upload = upload ? upload : uploadGray;
    m_download = download ? download : downloadGray;

    if (auto* label = dynamic_cast<ICloudSyncProgressLabel*>(findChild("current_progress", true)))
        label->setCounts(countsOf(m_local));
    if (auto* label = dynamic_cast<ICloudSyncProgressLabel*>(findChild("cloud_progress", true)))
        label->setCounts(countsOf(m_cloud));

    setNeedsLayout();
    showBackground();
}

void CloudSaveDialog::leave() {
    forgetButtons();
    hideBackground();
    Dialog::leave();
    removeAllChildren();
}

void CloudSaveDialog::forgetButtons() {
    // The delegate is cleared only where it still points here, so a button since bound to another
    // owner is left alone.
    for (YButton* button : {m_upload, m_download, m_close, m_facebook})
        if (button && button->getDelegate() == this) button->setDelegate(nullptr);
    m_upload = m_download = m_close = m_facebook = nullptr;
}

void CloudSaveDialog::showBackground() {
    showScreenDimmer(m_background, m_fades, m_backgroundHeld, kBackgroundPicture, kBackgroundZ, kFadeInSeconds);
}

void CloudSaveDialog::hideBackground() {
    // Pending fades are dropped first, so none keeps animating the background after it is taken
    // off.
    m_fades.clear();
    // The background is the dialog's own: the screen only borrowed it.
    hideScreenDimmer(m_background, m_backgroundHeld, kBackgroundPicture);
}

void CloudSaveDialog::update(double& elapsedMs) {
    Dialog::update(elapsedMs);
    // The fades get a copy of the elapsed time, so nothing they do to it reaches the caller's
    // value.
    double elapsed = elapsedMs;
    m_fades.update(elapsed);
}

void CloudSaveDialog::layoutChildren() {
    Widget::layoutChildren();
    // The facebook button is not in this list, so its visibility stays as the layout set it.
    for (YButton* button : {m_close, m_upload, m_download})
        if (button) button->setVisible(true);
    spreadBlackBacking(*this);
}

void CloudSaveDialog::dismiss() {
    // Returns early while dismissing is set, so repeated calls, such as a click during the
    // fade-out, start no second fade.
    if (dismissing) return;
    Dialog::dismiss();
    fadeOutScreenDimmer(m_background, m_fades, kFadeOutSeconds);
}

void CloudSaveDialog::buttonClicked(YButton* button) {
    if (dismissing || !button) return;
    if (button == m_close) {
        result = kClosed;
    } else if (button == m_upload) {
        // Reachability chooses between two upload results.
        result = m_cloudReachable ? kUpload : kUploadUnreachable;
    } else if (button == m_download) {
        result = m_noCloudCopy ? kDownloadNoCopy : kDownload;
    } else if (button == m_facebook) {
        result = kSocialConnect;
    } else {
        // An unknown button clears result and leaves the dialog open.
        result = kNone;
        return;
    }
    dismiss();
}
