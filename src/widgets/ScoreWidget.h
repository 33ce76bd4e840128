#pragma once
// One or two numbers sent in JSON messages ("ScoreWidget"), shown in the
// "value" label through a format text, with the animation named by "send"
// started on each change unless the message says "playAni": false.
//
//     <ScoreWidget catch="e_score" send="e_score_ani" two="1" alias="SCORE_FORMAT"> <Text name="value"/> </ScoreWidget>
//     message: {"value": [3, 10], "playAni": true}

#include <string>

#include "core/EventListener.h"
#include "ui/Widget.h"

class JsonDocument;
class Label;

class ScoreWidget : public Widget, public EventListener {
public:
    ScoreWidget() = default;
    ~ScoreWidget() override;

    // After the widget's attributes: "two", "alias", "catch", "send", and the
    // "value" label anywhere below.
    void loadFromXml(const std::string& basePath, const TiXmlElement* element) override;
    // Listens for its messages and starts at zero without animation.
    void enter() override;
    void leave() override;
    bool onEvent(Event* event) override;

    // The format is a text key (the key itself when no text exists), filled
    // as a data text: a number the message lacks shows 0.
    void applyMessage(JsonDocument* document);

    const std::string& getFormat() const { return m_format; }
    const std::string& getCatch() const { return m_catch; }
    const std::string& getSend() const { return m_send; }

private:
    std::string m_catch;
    std::string m_send;
    std::string m_format = "%d";
    Label* m_valueLabel = nullptr;
};
