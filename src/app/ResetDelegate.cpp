#include "app/ResetDelegate.h"

#include "app/Application.h"
#include "ui/YMessageBox.h"

void ResetDelegate::dialogDidClose(Dialog* dialog, int32_t tag) {
    (void)tag;
    auto* box = dynamic_cast<YMessageBox*>(dialog);
    Application* application = getApplication();
    if (!box || box->result != YMessageBox::kLeft || !application) return;
    // The box may go with this delegate while the commands below run.
    const std::vector<std::string> episodes = m_episodes;
    for (const std::string& name : episodes) application->getGameFlow()->restartGame(name);
    application->handleCommand("main_menu_play", {"PlayMenu"});
}
