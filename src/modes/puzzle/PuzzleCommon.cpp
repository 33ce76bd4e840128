/*
 * Implements the puzzle screens' shared boxes and the target hand-off, always working on the flow
 * controller's current game. isWinPending and showWinDialog work as a pair. The screen asks
 * whether a completed game still lacks "showWinDlg" = "1", and showWinDialog sets and saves that
 * flag before it fills the box, so the box comes up once per win. The win box is created lazily
 * and then reused. Its show callback fills in the icon and its close callback starts the
 * promotion, but both act only when the dialog is that box and the tag is kWinTag. readTargetName
 * caches the target when the screen enters, and postTargetName hands it to the message queue
 * later.
 */
#include "modes/puzzle/PuzzleCommon.h"

#include "core/AppServices.h"
#include "core/SimpleMessageQueue.h"
#include "game/Game.h"
#include "game/GameFlow.h"
#include "game/GameServices.h"
#include "game/LogicEpisode.h"
#include "media/ImageManager.h"
#include "media/MediaServices.h"
#include "promo/FullscreenPromoOperator.h"
#include "shop/BoxServices.h"
#include "ui/DialogDelegate.h"
#include "ui/Layout.h"
#include "ui/YImage.h"
#include "ui/YMessageBox.h"
#include "utils/ofLog.h"

namespace {

// Reads an episode parameter; a null game, or a game without an episode, gives "" just as a
// missing key does.
std::string episodeValue(Game* game, const char* key)
{
    LogicEpisode* episode = game ? game->episode() : nullptr;
    return episode ? episode->getValue(key, "") : std::string();
}

}  // namespace

PuzzleCommon::PuzzleCommon() = default;

PuzzleCommon::~PuzzleCommon() = default;

Game* PuzzleCommon::currentGame()
{
    GameFlow* flow = currentGameFlow();
    return flow ? flow->getGame(flow->getCurrentGameName()) : nullptr;
}

bool PuzzleCommon::isWinPending() const
{
    Game* game = currentGame();
    // An unset "showWinDlg" counts as not shown. Any value other than "1", including the "0"
    // written when a win is undone, makes the win pending again.
    return game && game->isCompleted() && game->getValue("showWinDlg", "") != "1";
}

void PuzzleCommon::showWinDialog()
{
    BoxServices* boxes = boxServices();
    Game* game = currentGame();
    if (!boxes || !game)
        return;
    // The box is built on the first win and kept, so the show and close callbacks can recognise it
    // by comparing pointers.
    if (!m_winBox)
        m_winBox = std::make_unique<YMessageBox>(kWinBoxLayout);
    const std::string message = episodeValue(game, "winMsg");
    // Once per win: a later visit finds it shown.
    game->set("showWinDlg", "1");
    game->save();
    boxes->fillMessageBox(m_winBox.get(), dialogDelegate(), kWinTag, message, "CONTINUE", std::string());
}

void PuzzleCommon::showNoFreeSlot()
{
    if (BoxServices* boxes = boxServices())
        boxes->showMessageBox(dialogDelegate(), 0, "PUZ_NO_FREE_SLOT_MSG", "CONTINUE", std::string());
}

void PuzzleCommon::showNotEnoughElements()
{
    if (BoxServices* boxes = boxServices())
        boxes->showMessageBox(dialogDelegate(), 0, "PUZ_NO_ENOUGH_ELE_MSG", "CONTINUE", std::string());
}

void PuzzleCommon::setWinIcon(YMessageBox* box)
{
    if (!box)
        return;
    const std::string picture = episodeValue(currentGame(), "winIcon");
    Widget* icon = box->findChild("icon", true);
    if (!icon || picture.empty())
        return;
    // Drops an "img" left from an earlier showing, so repeated shows hold one picture, not a stack
    // of them.
    if (auto* old = dynamic_cast<YImage*>(icon->findChild("img", true)))
        old->getParent()->removeChild(old);
    auto* image = new YImage();
    image->setName("img");
    image->setOwned(true);
    ImageManager* images = mediaImages();
    ScalingImage* texture = images ? images->acquireImage(picture) : nullptr;
    // A missing texture is only logged; the image is still attached, with a null texture and the
    // path set.
    if (!texture)
        logMessage(OF_WARNING, "PuzzleCommon: the win picture \"%s\" cannot be loaded", picture.c_str());
    image->setTexture(texture);
    image->setImagePath(picture);
    image->enter();
    image->didAppear();
    icon->addChild(image, 0, true);
}

bool PuzzleCommon::handleMessageBoxCommand(const std::string& name, const std::vector<std::string>& params)
{
    if (name != "msg_box" || params.empty())
        return false;
    // Any other first parameter still returns true, so the base never sees that command.
    if (params[0] == "no_free_slot")
        showNoFreeSlot();
    else if (params[0] == "no_enough_ele")
        showNotEnoughElements();
    return true;
}

void PuzzleCommon::readTargetName()
{
    m_targetName = episodeValue(currentGame(), "targetElement");
}

void PuzzleCommon::postTargetName()
{
    AppServices* services = appServices();
    if (!services)
        return;
    SimpleMessageQueue& queue = services->getMessageQueue();
    // Clearing first leaves exactly one target waiting under the key, however often the screen
    // disappears.
    queue.clearMessages(kHelpTargetKey);
    queue.addMessage(kHelpTargetKey, m_targetName);
}

void PuzzleCommon::winBoxDidShow(Dialog* dialog, int32_t tag)
{
    if (tag == kWinTag && dialog && dialog == m_winBox.get())
        setWinIcon(m_winBox.get());
}

void PuzzleCommon::winBoxDidClose(Dialog* dialog, int32_t tag)
{
    if (tag == kWinTag && dialog && dialog == m_winBox.get())
        FullscreenPromoOperator::instance().showPromo();
}
