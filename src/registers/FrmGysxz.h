#pragma once
#include "registers/PickTargets.h"
#include "registers/SearchPicker.h"

#include <QPointer>

class QFrame;
class QLabel;

namespace morvane {

// The supplier picker (供应商选择) of the receipt and direct in-out windows: suppliers narrowed
// by the beginning of the code or of the name, with the recent searches. A pick hands code and
// name to the window that opened the list and closes the picker.
class FrmGysxz : public SearchPicker {
    Q_OBJECT
public:
    explicit FrmGysxz(Shell& shell, QWidget* parent = nullptr);

    void Form_Load();
    void Command1_Click(int index);
    void MFG_DblClick() { pickChosen(); }

    void openFor(QWidget* caller, PartyHandOver handOver);
    QWidget* caller() const { return caller_; }

    QFrame* Frame1;
    QFrame* Frame2;
    QLabel* Label1;
    QLabel* Image1;
    QComboBox* Combo1[2]; // search mode, search text with the recent searches
    QPushButton* Command1[3]; // 查询, 确定, 退出
    FlexGrid* MFG;

private:
    void listAll() override;
    void listMatching(MaterialMatch match, const QString& text) override;
    SearchHistory* history() override;
    void pickRow(int row) override;
    void list(const std::vector<PartyListing>& rows);

    QPointer<QWidget> caller_;
    PartyHandOver handOver_;
};

} // namespace morvane
