#pragma once
// The statistics queue's file, "statistics.xml": root "Queue", one "Form" per
// request in queue order with "name" and "method", then "IDs" ("ID" each),
// "Values" ("Val" each) and "Action", indented with tabs, no declaration.

#include "core/ofxHttpTypes.h"

#include <string>
#include <vector>

std::string statisticsQueueText(const std::vector<HttpForm>& forms);
// Appends the forms of the text: the root's "Form" children whatever the
// root is called, with defaults for what a form lacks. False when the text
// is no XML document.
bool parseStatisticsQueue(const std::string& text, std::vector<HttpForm>& forms);
