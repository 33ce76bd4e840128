#pragma once
// One event parameter of every kind, for the tests that send a listener a
// kind it does not expect: each must be ignored, never cast to the wrong thing.

#include <initializer_list>
#include <string>
#include <vector>

#include "core/Event.h"
#include "utils/json/JsonDocument.h"

struct EventKinds {
    struct Unrelated {
        double payload[4] = {1, 2, 3, 4};
    };

    JsonDocument json{"{\"cmd\":\"play\",\"val\":1}"};
    std::vector<std::string> texts{"play", "hint1"};
    std::string text = "play";
    Unrelated object;

    std::vector<EventParameter> except(std::initializer_list<EventParameter::Kind> expected) {
        std::vector<EventParameter> all = {EventParameter(),
                                           EventParameter::fromJson(json),
                                           EventParameter::fromTexts(texts),
                                           EventParameter::fromText(text),
                                           EventParameter::fromNumber(25),
                                           EventParameter::fromObject(&object)};
        std::vector<EventParameter> wrong;
        for (const EventParameter& parameter : all) {
            bool wanted = false;
            for (EventParameter::Kind kind : expected) wanted = wanted || parameter.kind() == kind;
            if (!wanted) wrong.push_back(parameter);
        }
        return wrong;
    }
};
