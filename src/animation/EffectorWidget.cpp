#include "animation/EffectorWidget.h"

#include <tinyxml.h>

#include "core/FactoryRegistry.h"
#include "ui/WidgetXml.h"
#include "utils/XmlHelpers.h"

// The kinds register their keys beside their classes; naming the
// registrations here keeps every kind in a program that creates effectors
// by name, however the libraries are linked.
extern const FactoryRegistration g_efxVisibleKey;
extern const FactoryRegistration g_efxAlphaKey;
extern const FactoryRegistration g_efxAlphaAmpKey;
extern const FactoryRegistration g_efxMoveKey;
extern const FactoryRegistration g_efxMoveLeftKey;
extern const FactoryRegistration g_efxMoveUpKey;
extern const FactoryRegistration g_efxScaleKey;
extern const FactoryRegistration g_efxScaleAmpKey;

// External, so that no optimiser drops the references.
extern const FactoryRegistration* const g_widgetEffectorKeys[8];
const FactoryRegistration* const g_widgetEffectorKeys[8] = {
    &g_efxVisibleKey, &g_efxAlphaKey,  &g_efxAlphaAmpKey, &g_efxMoveKey,
    &g_efxMoveLeftKey, &g_efxMoveUpKey, &g_efxScaleKey,    &g_efxScaleAmpKey,
};

extern const FactoryRegistration g_actionRepeatKey;
extern const FactoryRegistration g_actionGroupKey;
extern const FactoryRegistration g_actionChainKey;
extern const FactoryRegistration g_efxWaitKey;
extern const FactoryRegistration g_efxSendCmdKey;
extern const FactoryRegistration g_efxSendEventKey;
extern const FactoryRegistration g_efxPlaySoundKey;
extern const FactoryRegistration g_efxMarkedForDeleteKey;

extern const FactoryRegistration* const g_actionKeys[8];
const FactoryRegistration* const g_actionKeys[8] = {
    &g_actionRepeatKey, &g_actionGroupKey,   &g_actionChainKey,     &g_efxWaitKey,
    &g_efxSendCmdKey,   &g_efxSendEventKey, &g_efxPlaySoundKey, &g_efxMarkedForDeleteKey,
};

extern const FactoryRegistration g_efxPostProcessKey;
extern const FactoryRegistration* const g_postProcessActionKey;
const FactoryRegistration* const g_postProcessActionKey = &g_efxPostProcessKey;

extern const FactoryRegistration g_efxRotateKey;
extern const FactoryRegistration g_efxRotateByKey;
extern const FactoryRegistration g_efxScaleXYKey;
extern const FactoryRegistration g_efxButtonScaleXYKey;
extern const FactoryRegistration g_efxColorKey;
extern const FactoryRegistration g_efxAniImgKey;
extern const FactoryRegistration g_efxMoveSplineKey;
extern const FactoryRegistration g_efxPopupKey;
extern const FactoryRegistration g_efxMoveSinKey;
extern const FactoryRegistration g_efxRotateSinKey;

extern const FactoryRegistration* const g_propertyActionKeys[10];
const FactoryRegistration* const g_propertyActionKeys[10] = {
    &g_efxRotateKey,     &g_efxRotateByKey,   &g_efxScaleXYKey, &g_efxButtonScaleXYKey, &g_efxColorKey,
    &g_efxAniImgKey,     &g_efxMoveSplineKey, &g_efxPopupKey,   &g_efxMoveSinKey,       &g_efxRotateSinKey,
};

Widget* EffectorWidget::bindTarget(Widget* root, Widget* fallback) {
    if (root && !m_path.empty()) setTarget(resolveWidgetPath(splitPath(m_path), root));
    if (Widget* target = getTarget()) return target;
    m_target = fallback;
    return fallback;
}

bool EffectorWidget::load(const TiXmlElement* element) {
    Effector::load(element);
    m_path = xmlGetString(element, "path", "");
    return true;
}

EffectorWidget* createEffectorByName(const std::string& key) {
    return FactoryRegistry::create<EffectorWidget>(key);
}
