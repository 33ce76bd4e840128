#pragma once
// The teaser screen ("Teaser"): plays the short cut-scene scripted in its own
// layout file. Each "Stage" of the file flashes "blink", puts its "text" into
// "teaser_text" and runs its "Action" children (show and hide widgets, start
// and stop motions of pictures, send commands, play a voice); it lasts its
// "time", or the file's "stage_time", following the position of the
// screen's "music" while that plays. A click (unless "skip" is 0) or the
// back key skips to the next stage. Each stage is logged as it starts and,
// at debug level, once a frame of it has been drawn whole (the screen in
// place, the flash faded). The script is read again on every entry
// from the current language's copy of the file. The screen draws inside the
// design area unless its file sets "clip". Made and owned by the screen
// registry; main thread only.

#include <memory>
#include <string>
#include <vector>

#include "animation/EffectorGroup.h"
#include "media/Sound.h"
#include "ui/Layout.h"

class AnimationController;
class Label;
class TiXmlDocument;
class TiXmlElement;

class LayoutTeaser : public Layout {
public:
    LayoutTeaser();
    ~LayoutTeaser() override;

    // The screen's widgets, then "stage_time", "music" and "skip" of the root;
    // without "clip" the screen clips to the design area.
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    // Looks up "teaser_text", "blink" and "skip", reads the script and starts
    // its first stage.
    void enter() override;
    // The children are not told.
    void willDisappear() override { m_inPlace = false; }
    // Starts the screen's music; the watch time counts from here.
    void didAppear() override;
    // Stops motions and music and reports the watch time.
    void leave() override;
    void update(double& elapsedMs) override;
    // Notes a frame of the stage drawn whole, for the next update to log.
    void draw() override;

    // Every press is the screen's; a release skips when skipping is allowed.
    bool touchDown(const ofPoint& point) override;
    void touchUp(const ofPoint& point) override;
    // Keeps the music's place while the window has no focus.
    void onPause() override;
    void onResume() override;
    // The back key always skips.
    void onBack() override;

    virtual void startStage();
    virtual void runAction(const TiXmlElement* action);
    virtual bool isSkippable() const { return m_skipAllowed; }
    void skip();

    bool isFinished() const { return m_finished; }
    double getStageClock() const { return m_stageClock; }
    double getStageEnd() const { return m_stageEnd; }
    double getWatchTime() const { return m_watchTime; }
    double getDefaultStageLength() const { return m_defaultStageLength; }
    const std::string& getMusicName() const { return m_music; }
    EffectorGroup& getMotions() { return m_motions; }

private:
    // The script's copy in the current language's folder, else the layout
    // file itself.
    void readScript();
    // Whether the music that plays is this screen's own.
    bool ownMusicPlays();
    void finishAnimations();
    void addMotion(const TiXmlElement* action, const std::string& item, class Effector* motion);

    std::unique_ptr<TiXmlDocument> m_script;
    const TiXmlElement* m_cursor = nullptr;
    std::string m_stageText;
    // Between the end of the change to this screen and the start of the next.
    bool m_inPlace = false;
    bool m_stageDrawnWhole = false;
    bool m_stageShownLogged = false;
    bool m_finished = false;
    bool m_skipAllowed = true;
    double m_defaultStageLength = 0.0;
    double m_stageClock = 0.0;
    double m_stageEnd = 0.0;
    double m_watchTime = 0.0;
    std::string m_music;
    bool m_noMusic = true;
    std::string m_voice;
    SoundHandle m_voiceHandle = 0;
    double m_savedMusicPosition = -1.0;
    EffectorGroup m_motions;
    int m_nameCounter = 0;
    std::vector<WidgetHandle<AnimationController>> m_animations;
    WidgetHandle<Label> m_text;
    WidgetHandle<Widget> m_blink;
};
