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
    // Control ids of the dialog resource; the tests reach the controls by these.
    static constexpr int kFromDate = 1150;
    static constexpr int kToDate = 1142;
    static constexpr int kQueryButton = 1140;
    static constexpr int kWalletBox = 1023;
    static constexpr int kAccountsBox = 1013;
    static constexpr int kTotalBalanceBox = 1124;
    static constexpr int kTotalAssetsBox = 1025;
    static constexpr int kAccountList = 1054;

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
