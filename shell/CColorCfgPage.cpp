/*
 * Passes the page's form number and two texts to the base class.
 */
#include "shell/CColorCfgPage.h"

namespace kov {

CColorCfgPage::CColorCfgPage()
    : CSettingsPage(422, QStringLiteral("색상"), QStringLiteral("색상 설정")) {}

}  // namespace kov
