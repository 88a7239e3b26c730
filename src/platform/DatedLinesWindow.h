#pragma once
#include "platform/VoucherWindow.h"

#include <QDate>

#include <QRect>
#include <QStringList>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace morvane {

class CellEditor;

// What tells two windows of one date's lines apart.
struct DatedLinesLayout {
    QString title;        // Label1
    int projectLabel = 1; // which Label2 reads "工程项目："
    QStringList headers;  // MFG's columns, the hidden ID first
    int columnWidth = 0;  // twips, every column but the remark
    int remarkColumn = 0;
    int remarkWidth = 0;  // twips
    QStringList captions; // Command1, by index
    QRect place;          // twips
};

// A window of the lines of one date: the title, the date DTP and the project box Text1[0] above
// the grid MFG, whose cells Text2 edits and whose code cell carries the picker button Command2;
// the eight buttons Command1 down the right side and the mode caption Label3. Its modes are the
// voucher steps: 恢复 shuts 保存 and 删除, 增加 and 修改 open 保存 under their captions, a save
// goes back to browsing. The window that derives from it wires the buttons and the grid to its
// own controller.
class DatedLinesWindow : public VoucherWindow {
    Q_OBJECT
public:
    QLabel* Label1;
    QLabel* Label2[3] = {};
    QDateEdit* DTP;
    QLineEdit* Text1[1];
    QLabel* Label3; // the mode caption
    QTableWidget* MFG;
    CellEditor* Text2;
    QToolButton* Command2;
    QPushButton* Command1[8];

    // The lines of the date shown, listed again.
    virtual void fillList() = 0;
    // 恢复, also the opening steps and the end of a save of new lines.
    virtual void load() = 0;
    void Command1_Click(int index) { runCommand(index); }

protected:
    DatedLinesWindow(const QString& objectName, const QString& caption, const QString& helpTopic,
                     const DatedLinesLayout& layout);
    // The five buttons of the lines, 退出, and the window's own 打印 and 查询 (Command1 by index).
    void wireCommands(std::function<void()> print, std::function<void()> query);
    virtual void addLines() = 0;
    virtual void saveLines() = 0;
    virtual void modifyLines() = 0;
    virtual void deleteLine() = 0;

    // Nothing floats over a cell that scrolled away; the current row's focus moves to nameColumn.
    void dismissEditorsOnScroll(int nameColumn);
    // The set's name in the project box and the lines of the day listed: a change of the date
    // lists them, an unchanged date lists them again.
    void showDay(const QString& accountSetName, const QDate& day);

    // The mode of a grid with browse, new and modify modes, as the window's mode says.
    template <class GridMode>
    static GridMode gridMode(VoucherMode mode)
    {
        switch (mode) {
        case VoucherMode::New: return GridMode::New;
        case VoucherMode::Modify: return GridMode::Modify;
        case VoucherMode::Browse: break;
        }
        return GridMode::Browse;
    }
};

} // namespace morvane
