#pragma once
#include "platform/RecordEditor.h"
#include "platform/WorkWindow.h"
#include "registers/UnitBook.h"

class QGroupBox;
class QListWidget;
class QPushButton;

namespace morvane {

class Session;
class Shell;

// The consuming-unit register (耗料单位设置): the list of units on the left, the boxes of one
// unit on the right, the buttons along the bottom. The only place where units are created,
// changed and deleted.
class FrmLldw : public WorkWindow {
    Q_OBJECT
public:
    explicit FrmLldw(Shell& shell, QWidget* parent = nullptr);

    void Form_Load();
    void List1_Click();
    void Command1_Click(int index);
    QString CheckUnitFields(int mode);

    QGroupBox* Frame2;
    QGroupBox* Frame3;
    QListWidget* List1;
    QWidget* TextBox1[6]; // line edits, the remark (5) a taller box of at most 50 characters
    QPushButton* Command1[6];

    const RecordEditor& editor() const { return editor_; }

private:
    void enter(RecordEditor::State state);
    void addUnit();
    void modifyUnit();
    void saveUnit();
    void deleteUnit();
    void fillList();
    void proposeCode();
    Unit unitInBoxes() const;

    Shell& shell_;
    Session& session_;
    RecordEditor editor_;
    bool listing_ = false;
};

} // namespace morvane
