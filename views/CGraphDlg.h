#pragma once
// The graph screen: the monthly and the yearly bars and the category pie, switched in place
// through menu 184. The pictures come from model/ and are played by the one graph painter;
// the screen shows the painted surface behind its controls.
#include <QImage>
#include <QRect>

#include "core/CLedgerApp.h"
#include "model/CategoryGraph.h"
#include "model/PeriodGraph.h"
#include "ui_dialog245.h"
#include "views/CViewDlg.h"

namespace kov {

class CGraphSurface;

class CGraphDlg : public CViewDlg<Ui::Dialog245> {
    Q_OBJECT
public:
    // Control ids of the dialog resource; the tests reach the controls by these.
    static constexpr int kYear = 1097;
    static constexpr int kYearLabel = 1104;
    static constexpr int kMonth = 1098;
    static constexpr int kMonthLabel = 1099;
    static constexpr int kShowButton = 1096;
    static constexpr int kToYear = 1100;
    static constexpr int kToMonth = 1101;
    static constexpr int kToYearLabel = 1103;
    static constexpr int kToMonthLabel = 1102;
    static constexpr int kKind = 1105;
    static constexpr int kDetail = 1006;

    enum Mode : int { kMonthly = 0, kYearly = 1, kByCategory = 2 };
    // Toolbar 280: one scale step smaller, one larger.
    static constexpr int kScaleSmaller = 32851;
    static constexpr int kScaleLarger = 32853;

    CGraphDlg(CLedgerApp& app, int mode, QWidget* parent = nullptr);

    int mode() const { return mode_; }
    const PeriodGraph& monthGraph() const { return month_; }
    const PeriodGraph& yearGraph() const { return year_; }
    const CategoryGraph& categoryGraph() const { return category_; }
    // The picture of the current mode, as the surface shows it.
    GraphPicture Picture() const;
    // The widget the picture is painted on (behind the controls).
    QWidget* surface() const;

protected:
    void OnInitDialog() override;
    bool PreTranslateKey(QKeyEvent* event) override;
    void OnCommand(int id) override;

private:
    void applyLayout();
    void show();
    void showLines(const std::vector<std::u16string>& lines, bool enabled);
    void redraw();
    PeriodGraph* periodGraph();

    CLedgerApp& app_;
    int mode_;
    PeriodGraph month_;
    PeriodGraph year_;
    CategoryGraph category_;
    QRect showHome_;
    QRect kindHome_;
    CGraphSurface* surface_ = nullptr;
};

}  // namespace kov
