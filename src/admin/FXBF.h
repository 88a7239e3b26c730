#pragma once
#include "platform/WorkWindow.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace morvane {

class Shell;

// Backup and restore of the open set. 数据备份: a verified dated backup into the backup
// folder, or that backup split into pieces of a chosen size. 数据还原: the set's database
// replaced by a backup file, or a split backup merged back into a folder.
class FXBF : public WorkWindow {
    Q_OBJECT
public:
    explicit FXBF(Shell& shell);

    void load();
    void backup();  // Command2
    void restore(); // Command5
    void fullCheck(); // Command8
    // The backup without questions; the backup's path, empty when it failed (told).
    QString bf();

    QTabWidget* SSTab1;
    QLineEdit* Text3;
    QLineEdit* Text2;
    QRadioButton* Option1;
    QLineEdit* Text1;
    QPushButton* Command1;
    QRadioButton* Option2;
    QComboBox* Combo1;
    QPushButton* Command2;
    QPushButton* Command3;
    QPushButton* Command8; // the full integrity check of the open set
    QLabel* Label5;

    QLineEdit* Text6;
    QLineEdit* Text5;
    QPushButton* Command7;
    QRadioButton* Option3;
    QLineEdit* Text4;
    QPushButton* Command4;
    QRadioButton* Option4;
    QComboBox* Combo2;
    QPushButton* Command5;
    QPushButton* Command6;

private:
    void optionsChanged();
    void splitBackup();
    void restoreFromFile();
    void mergePieces();
    qint64 pieceSize(const QComboBox* combo) const;
    void tellFailure(const QString& message);

    Shell& shell_;
};

} // namespace morvane
