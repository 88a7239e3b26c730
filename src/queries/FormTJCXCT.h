#pragma once
#include "registers/PickTargets.h"
#include "queries/AccountQuery.h"
#include "queries/ResultSink.h"
#include "platform/WorkWindow.h"

#include <memory>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace morvane {

class LineEditMaterialBoxes;
class LineEditPartyBoxes;
class Shell;

// The conditional account query: one of seventeen account kinds over a date range, narrowed by
// the conditions the kind takes. Supplier, unit and material come through the pickers; the
// run's rows go to the result window.
class FormTJCXCT : public WorkWindow, public MaterialPickCaller {
    Q_OBJECT
public:
    FormTJCXCT(Shell& shell, ResultSink results);
    ~FormTJCXCT() override;
    // A pick of the material list, also one made after this window was closed and opened again.
    PickReply placePickedMaterial(const PickedMaterial& m) override;

    void Combo1_Click();   // a kind chosen
    void Command1_Click(); // 查询

    // The condition boxes as they stand.
    ConditionBoxes boxes() const;

    QGroupBox* Frame1;
    QComboBox* Combo1;
    QGroupBox* Frame3;
    QDateEdit* DTP1;
    QDateEdit* DTP2;
    QGroupBox* Frame2;
    QLabel* Label8;
    QLineEdit* Text7; // voucher number
    QLineEdit* Text1; // supplier name
    QToolButton* Command3;
    QLineEdit* Text2; // unit name
    QToolButton* Command4;
    QComboBox* Combo3; // construction part
    QComboBox* Combo4; // building number
    QLineEdit* Text6;  // material code
    QLineEdit* Text3;  // material name
    QToolButton* Command5;
    QLineEdit* Text8;  // specification
    QLineEdit* Text4;  // supplier code, hidden
    QLineEdit* Text5;  // unit code, hidden
    QPushButton* Command1;
    QPushButton* Command2;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void load();

    Shell& shell_;
    ResultSink results_;
    std::unique_ptr<LineEditPartyBoxes> pickSupplier_;
    std::unique_ptr<LineEditPartyBoxes> pickUnit_;
    std::unique_ptr<LineEditMaterialBoxes> pickMaterial_;
};

} // namespace morvane
