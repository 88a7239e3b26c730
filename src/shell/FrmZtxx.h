#pragma once
#include <QDialog>

class QPushButton;
class QTableWidget;

namespace morvane {

class Shell;
struct AccountSetRow;

// The account-set chooser: lists the sets and creates, deletes and opens them. At start-up it
// is the only window; at a change of set it is modal over the main window.
class FrmZtxx : public QDialog {
    Q_OBJECT
public:
    FrmZtxx(Shell& shell, bool modal, QWidget* parent = nullptr);

    void fillList();
    void appendRow(const AccountSetRow& row);
    void OpenAccountSet();
    void DeleteAccountSet();
    void newAccountSet();
    void leaveProgram();

    QTableWidget* MFG;
    QPushButton* Command1[4];

protected:
    void reject() override; // the close box asks as "退出系统" does

private:
    Shell& shell_;
    bool modal_;
};

} // namespace morvane
