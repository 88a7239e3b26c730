#pragma once
#include <QHash>
#include <QLabel>
#include <QWidget>

class QFrame;
class QGroupBox;
class QToolButton;

namespace morvane {

class MDIFrmMain;
class PictureList;
class Shell;

// A report link of the navigation bar: underlined text that acts on a click.
class LinkLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// The navigation bar: the everyday functions as pictures in six categories, each opening the
// same command as its menu twin, with the same rights and log line.
class FrmDHT : public QWidget {
    Q_OBJECT
public:
    FrmDHT(Shell& shell, MDIFrmMain& main);

    void TypeListClick(int index);
    void ImageListClick(int index, const QString& caption);
    void FlatBttn1_Click(int index);
    void Label4_Click(int index);

    PictureList* PicList1;
    QFrame* Frame1;
    QGroupBox* Frame2[6];
    QGroupBox* Frame3[5];
    QFrame* Frame4;
    QHash<int, QToolButton*> FlatBttn1;
    QHash<int, QLabel*> Label1;
    QHash<int, LinkLabel*> Label4;

    // Which command of the main window a button or link stands for ("" for a popup or export).
    static QString buttonCommand(int index);
    static QString buttonPopup(int index);
    static QString linkCommand(int index);

private:
    // The panels of the picture-list categories and their report boxes, placed as drawn.
    void makePanels();
    void makeButtons();
    void makeLinks();
    // The categories and their items; the rollback item only under the moving average.
    void fillPictureList();
    void connectControls();
    void addButton(int index, int panel, QWidget* parent, int x, int y, int w, int h, int labelIndex,
                   const QString& caption, int lx, int ly, const char* picture);
    void addLink(int index, QGroupBox* box, int x, int y, const QString& caption);
    void refreshAvailability();
    bool openingBalancesAllowed();
    static constexpr int OpeningBalancesButton = 4;

    Shell& shell_;
    MDIFrmMain& main_;
};

} // namespace morvane
