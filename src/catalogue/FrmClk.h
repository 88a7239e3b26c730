#pragma once
#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

namespace morvane {

class FlexGrid;
class Session;

// The material-library choice: previews one of the three libraries and replaces the whole
// catalogue by a copy of it.
class FrmClk : public QDialog {
    Q_OBJECT
public:
    FrmClk(Session& session, QWidget* parent = nullptr);

    QLabel* Label1;
    QComboBox* Combo1;
    FlexGrid* DG;
    QPushButton* Command1;

    // Shows the library at this list index and allows its import.
    void choose(int index);
    void import();

private:
    Session& session_;
};

} // namespace morvane
