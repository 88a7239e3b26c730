#pragma once
#include "platform/RecordEditor.h"
#include "platform/WorkWindow.h"
#include "registers/SupplierBook.h"

class QGroupBox;
class QPushButton;
class QTreeWidget;

namespace morvane {

class Session;
class Shell;

// The supplier register (供应商操作): the list of suppliers on the left, the thirteen boxes of
// one supplier on the right, the buttons along the bottom. Suppliers are created, changed and
// deleted only here.
class FormGYSSZ : public WorkWindow {
    Q_OBJECT
public:
    explicit FormGYSSZ(Shell& shell, QWidget* parent = nullptr);

    void Form_Load();
    void List1_Click();
    void Command1_Click(); // 增加
    void Command2_Click(); // 删除
    void Command3_Click(); // 修改
    void Command4_Click(); // 取消
    void Command5_Click(); // 退出
    void Command6_Click(); // 保存
    void Command7_Click(); // 打印

    QTreeWidget* List1; // two columns: code and name
    QGroupBox* Frame1;
    QWidget* Frame2;
    QWidget* Frame3;
    QWidget* Text1[13]; // line edits; the remark (12) is a taller box
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command3;
    QPushButton* Command4;
    QPushButton* Command5;
    QPushButton* Command6;
    QPushButton* Command7;
    const RecordEditor& editor() const { return editor_; }

    // Box colours: closed boxes, boxes of a new supplier, boxes of a modification.
    static QColor closedColour();
    static QColor modifyColour();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void makeControls();
    void layOut();
    void connectControls();
    void enter(RecordEditor::State state);
    void fillList();
    void colourBox(QWidget* box, const QColor& colour);
    Supplier supplierInBoxes() const;
    // Tells a refusal or failure of the book, with the focus on the field concerned.
    bool told(const SupplierOutcome& outcome);
    void saveNew();
    void saveModification();

    Shell& shell_;
    Session& session_;
    RecordEditor editor_;
    bool listing_ = false;
};

} // namespace morvane
