#pragma once
#include "registers/PickTargets.h"
#include "registers/SearchPicker.h"

#include <QHash>
#include <QPointer>

class QLabel;

namespace morvane {

// The material picker (材料查询): the leaf materials with their planned price and stock,
// narrowed by the beginning of the code or of the name. A double-click or 确定 hands the
// chosen material to the window that opened the list last, which places it.
class FrmClcx : public SearchPicker {
    Q_OBJECT
public:
    explicit FrmClcx(Shell& shell, QWidget* parent = nullptr);

    void Form_Load();
    void Command1_Click(int index);
    void MFG_DblClick() { pickChosen(); }
    void MFG_Click(int column); // a click on the caption row

    // The window whose picks this is, what it does with one, and whether a pick closes the list.
    void openFor(QWidget* caller, MaterialHandOver handOver, bool closesAfterPick);
    QWidget* caller() const { return caller_; }

    QLabel* Label1;
    QComboBox* Combo1[2]; // search mode, search text with the recent searches
    QPushButton* Command1[3]; // 确定, 退出, 查询
    FlexGrid* MFG;

private:
    void listAll() override;
    void listMatching(MaterialMatch match, const QString& text) override;
    SearchHistory* history() override;
    void pickRow(int row) override;
    void list(const std::vector<MaterialListing>& rows, bool opening);
    MaterialHandOver receiver() const;

    QPointer<QWidget> caller_;
    QString callerName_; // the window name the caller is registered under, empty for none
    MaterialHandOver handOver_;
    bool closesAfterPick_ = false;
    bool opened_ = false;                       // some caller opened the list
    QHash<QString, MaterialListing> listed_;   // by code
};

} // namespace morvane
