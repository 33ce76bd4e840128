#include "promo/StatisticsQueueFile.h"

#include <tinyxml.h>

#include <algorithm>
#include <utility>

#include "utils/XmlHelpers.h"

namespace {

// Whether the XML reader would give the text back as it stands: it drops
// blanks at the ends and folds runs of white space, and the writer leaves
// "&#x" as a character reference.
bool readsBackPlain(const std::string& text) {
    if (text.find("&#x") != std::string::npos) return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\t' || c == '\n' || c == '\r') return false;
        if (c == ' ' && (i == 0 || i + 1 == text.size() || text[i + 1] == ' ')) return false;
    }
    return true;
}

// Any other text goes as CDATA sections, which are read byte for byte; a
// "]]>" inside is cut between two sections, and the reader joins them.
void appendTextElement(TiXmlElement& parent, const char* name, const std::string& text) {
    TiXmlElement child(name);
    if (readsBackPlain(text)) {
        child.InsertEndChild(TiXmlText(text));
    } else {
        for (size_t start = 0; start < text.size();) {
            const size_t close = text.find("]]>", start);
            const size_t end = close == std::string::npos ? text.size() : close + 2;
            TiXmlText section(text.substr(start, end - start));
            section.SetCDATA(true);
            child.InsertEndChild(section);
            start = end;
        }
    }
    parent.InsertEndChild(child);
}

// Every text and CDATA section of the element, joined, up to a zero byte
// (a broken character reference can make one, and no file can carry it).
std::string elementText(const TiXmlElement* element) {
    std::string text;
    if (!element) return text;
    for (const TiXmlNode* node = element->FirstChild(); node; node = node->NextSibling())
        if (const TiXmlText* piece = node->ToText()) text += piece->ValueStr();
    return text.substr(0, text.find('\0'));
}

std::vector<std::string> childTexts(const TiXmlElement* list, const char* name) {
    std::vector<std::string> texts;
    if (!list) return texts;
    for (const TiXmlElement* item = list->FirstChildElement(name); item; item = item->NextSiblingElement(name))
        texts.push_back(elementText(item));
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
        form.action = elementText(element->FirstChildElement("Action"));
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
