#pragma once
#include "admin/SettingsBook.h"
#include "platform/WorkWindow.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace morvane {

class Shell;

// The system settings on four tabs: number patterns and backup folder, company data, the
// report templates to put back, and the slip captions. What it saves takes effect at the
// next start, which it offers.
class FrmXtcssz : public WorkWindow {
    Q_OBJECT
public:
    explicit FrmXtcssz(Shell& shell);

    void load();
    void save();             // Command1(0)
    void restoreTemplates(); // Command2
    void chooseFolder();     // Command3: the chooser in place of the drive and folder lists

    QTabWidget* SSTab1;
    QComboBox* Combo1;
    QComboBox* Combo2;
    QRadioButton* Option1[2];
    QLineEdit* Text1;
    QLabel* Drive1;
    QLineEdit* Dir1;
    QPushButton* Command3;
    QLineEdit* Text2[CompanyFieldCount];
    QListWidget* List1;
    QPushButton* Command2;
    QTabWidget* SSTab2;
    QLineEdit* Text4[10];
    QLineEdit* Text3[10];
    QPushButton* Command1[3];

    // Text3(k) holds line fileLine(k) of xiaopiao: receipt captions 0-4, issue captions 5-9.
    static int fileLine(int box) { return box < 5 ? 2 * box : 2 * (box - 5) + 1; }

private:
    void optionChanged();

    Shell& shell_;
    CompanyFields loaded_;
};

} // namespace morvane
