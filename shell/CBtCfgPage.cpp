/*
 * Fills the page's lists when it opens: each function list gets the same four functions, with a
 * different one selected in each.
 */
#include "shell/CBtCfgPage.h"

#include <array>

namespace kov {

CBtCfgPage::CBtCfgPage()
    : CSettingsPage(251, QStringLiteral("버튼"), QStringLiteral("버튼 설정")) {}

void CBtCfgPage::OnInitDialog() {
    auto* buttons = Control<QComboBox>(kButtonList);
    buttons->addItems({QStringLiteral("새로 기입"), QStringLiteral("표/그래프"),
                       QStringLiteral("개인 정보"), QStringLiteral("환경 설정")});
    buttons->setCurrentIndex(0);
    const QStringList functions = {
        QStringLiteral("리스트보기 토글"), QStringLiteral("타입 탭 변경"),
        QStringLiteral("키패드보기 토글"), QStringLiteral("새로기입 종료")};
    for (int button = 0; button < int(kFunctionLists.size()); ++button) {
        auto* list = Control<QComboBox>(kFunctionLists[size_t(button)]);
        list->addItems(functions);
        // Id 1006 shows function 0 and id 1009 function 3, so functions needs at least as many
        // entries as kFunctionLists.
        list->setCurrentIndex(button);  // button n does function n
    }
}

}  // namespace kov
