#include "shell/CBtCfgPage.h"

#include <array>

namespace kov {

CBtCfgPage::CBtCfgPage()
    : CSettingsPage(251, QStringLiteral("버튼"), QStringLiteral("버튼 설정")) {}

void CBtCfgPage::OnInitDialog() {
    form.id1059->addItems({QStringLiteral("새로 기입"), QStringLiteral("표/그래프"),
                           QStringLiteral("개인 정보"), QStringLiteral("환경 설정")});
    form.id1059->setCurrentIndex(0);
    const QStringList functions = {
        QStringLiteral("리스트보기 토글"), QStringLiteral("타입 탭 변경"),
        QStringLiteral("키패드보기 토글"), QStringLiteral("새로기입 종료")};
    const std::array<QComboBox*, 4> buttons = {form.id1006, form.id1007, form.id1008, form.id1009};
    for (int button = 0; button < int(buttons.size()); ++button) {
        buttons[size_t(button)]->addItems(functions);
        buttons[size_t(button)]->setCurrentIndex(button);  // button n does function n
    }
}

}  // namespace kov
