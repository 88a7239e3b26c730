#pragma once
#include "catalogue/CatalogueBook.h"
#include "platform/WorkWindow.h"

#include <QPointer>
#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace morvane {

class FrmClsz;
class Shell;

// The material dialog: adds materials under one category one after the other, or shows one
// material for modifying or deleting. Code and category never change once the material exists.
class FrmCLADD : public WorkWindow {
    Q_OBJECT
public:
    FrmCLADD(Shell& shell, FrmClsz* catalogue, QWidget* parent = nullptr);

    enum class State { Add, Browse, Modify };

    QGroupBox* Frame1;
    // 0 category name, 1 code, 2 name, 3 grade, 4 unit, 5 conversion unit,
    // 6 conversion factor, 7 planned quantity
    std::array<QLineEdit*, 8> Text1;
    std::array<QLabel*, 10> Label1;
    std::array<QLineEdit*, 2> MaskEdBox1; // 0 planned price, 1 planned amount (shown only)
    QLineEdit* Text2;                     // the category's code, not shown
    QGroupBox* Frame3;
    std::array<QRadioButton*, 2> Option1; // 0 "计划单价", 1 "实际单价"
    std::array<QPushButton*, 3> Command1; // save, modify, exit
    QPushButton* Command2;                // delete
    PictureLabel* Image1;

    void showForAdd(const QString& parentName, const QString& parentCode, const QString& proposedCode, bool focusName);
    void showForBrowse(const CatalogueRow& row, const QString& parentName);
    // Writes the next free code under the category into the code field.
    void clbhzd();
    State state() const { return state_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void makeControls();
    void layOut();
    void connectControls();
    MaterialInput input() const;
    QLineEdit* fieldBox(MaterialField field) const;
    void save();
    // The same-name question; false when the user declines or the check cannot run.
    bool confirmSameName(CatalogueBook& book, const MaterialInput& in, const QString& question);
    void addMaterial(const MaterialInput& in);
    void modifyMaterial(const MaterialInput& in);
    void modify();
    void deleteMaterial();
    void pickSymbol();
    void updatePlannedAmount();
    // On leaving the code field: a code outside the category is refused and a proposal given.
    bool checkCodePrefix();
    void setFieldsEnabled(bool enabled);

    Shell& shell_;
    QPointer<FrmClsz> catalogue_;
    State state_ = State::Add;
    bool warning_ = false;
    // The number texts shown for the stored material: factor, planned price, planned quantity.
    std::array<QString, 3> shownNumbers_;
};

} // namespace morvane
