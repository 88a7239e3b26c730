#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace morvane {

class Shell;

// The login dialog between an opened account set and the main window.
class FrmXtdl : public QDialog {
    Q_OBJECT
public:
    FrmXtdl(Shell& shell, QWidget* parent = nullptr);

    void login();
    void leaveProgram();
    void chooseOperator();

    QLabel* Label1[3];
    QLineEdit* Text1[4];
    QPushButton* Command1[2]; // only index 1, "…", exists
    QPushButton* Command2[2];

protected:
    void reject() override; // leaving the dialog means leaving the program
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Shell& shell_;
};

// The operator chooser opened from the login's "…" button.
class FrmCZY : public QDialog {
    Q_OBJECT
public:
    FrmCZY(Shell& shell, FrmXtdl& login);

    QWidget* MFG1;
    QPushButton* Command1[3]; // indexes 1 and 2

    // The row last clicked; kept between openings for as long as the program runs.
    static int SelectedRow;

private:
    void writeBack();
    FrmXtdl& login_;
};

} // namespace morvane
