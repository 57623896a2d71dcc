#pragma once
// The asset graph screen: the period's wallet, chosen accounts, their sum, the total balance
// and the total assets as step lines, computed in model/AssetGraph and played by the graph
// painter; the 계좌 box opens the account list with its line colours.
#include "core/CLedgerApp.h"
#include "model/AssetGraph.h"
#include "ui_dialog427.h"
#include "views/CViewDlg.h"

namespace kov {

class CGraphSurface;

class CAssetGraphDlg : public CViewDlg<Ui::Dialog427> {
    Q_OBJECT
public:
    static constexpr int kScaleSmaller = 32851;
    static constexpr int kScaleLarger = 32853;

    explicit CAssetGraphDlg(CLedgerApp& app, QWidget* parent = nullptr);

    const AssetGraph& graph() const { return graph_; }
    bool accountListShown() const { return listShown_; }
    // What the boxes and the account list have ticked now.
    AssetChoice Choice() const;
    QWidget* surface() const;

protected:
    void OnInitDialog() override;
    bool PreTranslateKey(QKeyEvent* event) override;
    void OnCommand(int id) override;

private:
    void fillAccounts();
    void toggleAccounts();
    void query();
    void redraw();

    CLedgerApp& app_;
    AssetGraph graph_;
    bool listShown_ = false;
    CGraphSurface* surface_ = nullptr;
};

}  // namespace kov
