#pragma once
#include "common/PickCallers.h"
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

class Shell;

// The search conditions of the two return lists: a date range, the unit by its code, a voucher
// number and a material, and for issue vouchers the construction part and building. The search
// fills the list of the same issue kind and closes the window. FLLCKCX and Fllthcx are its two
// configurations.
class UnitReturnSearch : public WorkWindow {
    Q_OBJECT
public:
    // The issue kind searched: the kind of the list that opened the window.
    void setIssueKind(int issueKind) { kind_ = issueKind; }
    int issueKind() const { return kind_; }

    void search(); // Command1(0)

    QGroupBox* Frame2;
    QDateEdit* DTPicker1;
    QDateEdit* DTPicker2;
    QLabel* Label1[9];
    QComboBox* ComboBox1[4]; // 0 unit code, 1 construction part, 2 voucher number, 3 building
    QLineEdit* TextBox1;     // the unit's name
    QLineEdit* TextBox2[3];  // material code, name, specification
    QToolButton* Command2;   // the material picker
    QPushButton* Command1[2];

protected:
    // issues: posted issue vouchers (FLLCKCX); otherwise returns (Fllthcx).
    UnitReturnSearch(Shell& shell, bool issues);
    ~UnitReturnSearch() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class PickMaterial;
    void fillChoices();
    void showUnitName();
    void lookUpMaterial();

    Shell& shell_;
    bool issues_;
    int kind_;
    MaterialCaller caller_;
    std::unique_ptr<PickMaterial> pickMaterial_;
};

class FLLCKCX : public UnitReturnSearch {
    Q_OBJECT
public:
    explicit FLLCKCX(Shell& shell) : UnitReturnSearch(shell, true) {}
};

class Fllthcx : public UnitReturnSearch {
    Q_OBJECT
public:
    explicit Fllthcx(Shell& shell) : UnitReturnSearch(shell, false) {}
};

} // namespace morvane
