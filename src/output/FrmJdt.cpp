/*
 * Builds the progress band as a styled frame that fills the window, with a bar and a status line
 * placed by twips. It is driven by explicit repaints: setMaximum resets the bar to zero of rows,
 * advance moves it one step, and setStatus replaces the text.
 */
#include "output/FrmJdt.h"

#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace morvane {

FrmJdt::FrmJdt(QWidget* parent) : WorkWindow(QStringLiteral("FrmJdt"), QString(), QString(), parent)
{
    Frame1 = make<QFrame>(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Frame1);
    PBar = makeNamed<QProgressBar>(Frame1, QStringLiteral("PBar"));
    // The bar shows 0 of 100 until setMaximum sets the row count.
    PBar->setRange(0, 100);
    PBar->setValue(0);
    PBar->setTextVisible(false);
    Label1 = makeNamed<QLabel>(Frame1, QStringLiteral("Label1"));
    placeTwips(PBar, 60, 150, 8775, 345);
    placeTwips(Label1, 180, 570, 8500, 180);
    placeInTwips(0, 0, 8940, 765);
}

void FrmJdt::setStatus(const QString& text)
{
    Label1->setText(text);
    Label1->repaint();
}

void FrmJdt::setMaximum(int rows)
{
    PBar->setRange(0, rows);
    PBar->setValue(0);
    // -1 matches no percent, so the first advance after a reset always repaints.
    shownPercent_ = -1;
}

void FrmJdt::advance()
{
    PBar->setValue(PBar->value() + 1);
    // A repaint per row would cost more than the row; one per percent is as smooth to the eye.
    const int percent = PBar->maximum() > 0 ? int(qint64(PBar->value()) * 100 / PBar->maximum()) : 100;
    if (percent != shownPercent_) {
        shownPercent_ = percent;
        PBar->repaint();
    }
}

} // namespace morvane
