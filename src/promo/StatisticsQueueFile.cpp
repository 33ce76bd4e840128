#include "promo/StatisticsQueueFile.h"

#include <tinyxml.h>

#include <algorithm>
#include <utility>

#include "utils/XmlHelpers.h"

namespace {

void appendTextElement(TiXmlElement& parent, const char* name, const std::string& text) {
    TiXmlElement child(name);
    child.InsertEndChild(TiXmlText(text));
    parent.InsertEndChild(child);
}

std::vector<std::string> childTexts(const TiXmlElement* list, const char* name) {
    std::vector<std::string> texts;
    if (!list) return texts;
    for (const TiXmlElement* item = list->FirstChildElement(name); item; item = item->NextSiblingElement(name)) {
        const char* text = item->GetText();
        texts.push_back(text ? text : "");
    }
    return texts;
}

} // namespace

std::string statisticsQueueText(const std::vector<HttpForm>& forms) {
    TiXmlDocument document;
    TiXmlElement root("Queue");
    for (const HttpForm& form : forms) {
        // The form's name is not kept by this program's forms; it is written
        // empty so the file keeps its shape.
        TiXmlElement element("Form");
        element.SetAttribute("name", "");
        element.SetAttribute("method", form.method);
        TiXmlElement ids("IDs");
        for (const std::string& id : form.formIds) appendTextElement(ids, "ID", id);
        element.InsertEndChild(ids);
        TiXmlElement values("Values");
        for (const std::string& value : form.formValues) appendTextElement(values, "Val", value);
        element.InsertEndChild(values);
        appendTextElement(element, "Action", form.action);
        root.InsertEndChild(element);
    }
    document.InsertEndChild(root);
    TiXmlPrinter printer;
    printer.SetIndent("\t");
    document.Accept(&printer);
    return printer.Str();
}

bool parseStatisticsQueue(const std::string& text, std::vector<HttpForm>& forms) {
    TiXmlDocument document;
    if (!xmlParseText(&document, text)) return false;
    const TiXmlElement* root = document.FirstChildElement();
    if (!root) return false;
    for (const TiXmlElement* element = root->FirstChildElement("Form"); element;
         element = element->NextSiblingElement("Form")) {
        HttpForm form;
        int method = 0;
        if (element->QueryIntAttribute("method", &method) == TIXML_SUCCESS) form.method = method;
        const TiXmlElement* action = element->FirstChildElement("Action");
        const char* actionText = action ? action->GetText() : nullptr;
        form.action = actionText ? actionText : "";
        form.formIds = childTexts(element->FirstChildElement("IDs"), "ID");
        form.formValues = childTexts(element->FirstChildElement("Values"), "Val");
        // The two lists are parallel: a field without its partner is dropped.
        const size_t fields = std::min(form.formIds.size(), form.formValues.size());
        form.formIds.resize(fields);
        form.formValues.resize(fields);
        forms.push_back(std::move(form));
    }
    return true;
}
