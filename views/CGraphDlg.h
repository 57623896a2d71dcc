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
