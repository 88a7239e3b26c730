#pragma once
#include "registers/PickListBook.h"

#include <QWidget>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

namespace morvane {

class FlexGrid;
class Session;
class Shell;

// The supplier picker (供应商选择) of the receipt and direct in-out windows: suppliers narrowed
// by the beginning of the code or of the name, with the recent searches. A pick writes name
// and code into the window that set SupplierPickSelector and closes the picker.
class FrmGysxz : public QWidget {
    Q_OBJECT
public:
    explicit FrmGysxz(Shell& shell, QWidget* parent = nullptr);

    void Form_Load();
    void Command1_Click(int index);
    void MFG_DblClick();

    QFrame* Frame1;
    QFrame* Frame2;
    QLabel* Label1;
    QLabel* Image1;
    QComboBox* Combo1[2]; // search mode, search text with the recent searches
    QPushButton* Command1[3]; // 查询, 确定, 退出
    FlexGrid* MFG;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void search();
    void list(const std::vector<PartyListing>& rows);
    void offerHistory();

    Shell& shell_;
    Session& session_;
    bool placed_ = false;
};

} // namespace morvane
