#pragma once
#include "common/CostingMethod.h"
#include <QDialog>

class QComboBox;
class QPushButton;

namespace morvane {

// The costing-method window, offered when an account set is created; its exit button (and its
// close box) cancels the creation.
class FrmXzms : public QDialog {
    Q_OBJECT
public:
    explicit FrmXzms(QWidget* parent = nullptr);

    // The mode of the chosen text: 2 for "移动加权", else 1.
    CostingMethod chosenMode() const;

    QComboBox* Combo1;
    QPushButton* Command1[2];
};

} // namespace morvane
