#pragma once
#include "platform/WorkWindow.h"

#include <QPointer>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

namespace morvane {

class FrmClsz;
class Shell;

// The category dialog: adds categories under one parent, one after the other, or renames a
// category shown from the catalogue grid. Code and parent never change here.
class FrmLADD : public WorkWindow {
    Q_OBJECT
public:
    FrmLADD(Shell& shell, FrmClsz* catalogue, QWidget* parent = nullptr);

    enum class Mode { Add, Rename };

    std::array<QLineEdit*, 3> Text1; // 0 code, 1 name, 2 parent's name
    std::array<QLabel*, 3> Label1;
    QLineEdit* Text2;                // parent's code, not shown
    std::array<QPushButton*, 3> Command1; // save, modify, exit

    void showForAdd(const QString& parentName, const QString& parentCode, const QString& proposedCode);
    void showForBrowse(const QString& code, const QString& name, const QString& parentName, const QString& parentCode);
    // Writes the next free code under the parent into the code box.
    void zdbh(const QString& parentCode);
    Mode mode() const { return mode_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void save();
    void modify();
    void checkCodePrefix();

    Shell& shell_;
    QPointer<FrmClsz> catalogue_;
    Mode mode_ = Mode::Add;
    bool warning_ = false;
};

} // namespace morvane
