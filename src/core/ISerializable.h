#pragma once
// Objects that write themselves into and read themselves from an XML element
// (property tables, save records).

class TiXmlElement;

class ISerializable {
public:
    virtual ~ISerializable() = default;
    virtual bool save(TiXmlElement* element) = 0;
    virtual bool load(const TiXmlElement* element) = 0;
};
