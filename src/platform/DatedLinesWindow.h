#pragma once
#include "platform/WorkWindow.h"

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
// the eight buttons Command1 down the right side and the mode caption Label3. The window that
// derives from it wires the buttons and the grid to its own controller.
class DatedLinesWindow : public WorkWindow {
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

protected:
    DatedLinesWindow(const QString& objectName, const QString& caption, const QString& helpTopic,
                     const DatedLinesLayout& layout, const QString& modeCaption);
    // Nothing floats over a cell that scrolled away; the current row's focus moves to nameColumn.
    void dismissEditorsOnScroll(int nameColumn);
};

} // namespace morvane
