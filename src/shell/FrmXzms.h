#pragma once
#include <QDialog>

class QComboBox;
class QPushButton;

namespace morvane {

// The costing-method window, offered when an account set is created.
class FrmXzms : public QDialog {
    Q_OBJECT
public:
    explicit FrmXzms(QWidget* parent = nullptr);

    // The mode of the chosen text: 2 for "移动加权", else 1.
    int chosenMode() const;
    bool exitChosen() const { return exitChosen_; }

    QComboBox* Combo1;
    QPushButton* Command1[2];

private:
    bool exitChosen_ = false;
};

} // namespace morvane
