#pragma once
#include "shell/AccountSetBook.h"

#include <QDialog>
#include <optional>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace morvane {

class Session;

// The new-account-set window: number, name and password of the set, its administrator's
// name and password, its set-up date, and (on completion) its costing method.
class FrmZtzj : public QDialog {
    Q_OBJECT
public:
    explicit FrmZtzj(Session& session, QWidget* parent = nullptr);

    void CreateAccountSet();
    const std::optional<AccountSetRow>& created() const { return created_; }

    QTabWidget* SSTab1;
    // The fields; Text1[2] and Text1[6] stay null: those two are read-only hints, shown whole
    // as wrapping labels (object names "Text1_2" and "Text1_6").
    QLineEdit* Text1[8];
    QLabel* NameHint;
    QLabel* OperatorHint;
    QDateEdit* DTP;
    QPushButton* Command1[2];

private:
    Session& session_;
    std::optional<AccountSetRow> created_;
};

} // namespace morvane
