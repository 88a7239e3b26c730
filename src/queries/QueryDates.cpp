/*
 * Places the start and end date rows in a caller's group box. The labels sit at a fixed left of
 * 120, and the boxes sit at the caller's left and width. The rows sit at 240 and 600, with each
 * label 60 twips lower to line up with its box.
 */
#include "queries/QueryDates.h"

#include "platform/FormParts.h"
#include "platform/WorkWindow.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>

namespace morvane {

QueryDates makeQueryDates(QGroupBox* frame, int boxLeft, int boxWidth)
{
    auto* label1 = makeNamed<QLabel>(frame, QStringLiteral("Label1"), QStringLiteral("起始时间"));
    placeTwips(label1, 120, 300);
    QDateEdit* from = makeDateBox(frame, QStringLiteral("DTP1"));
    placeTwips(from, boxLeft, 240, boxWidth, 300);
    auto* label2 = makeNamed<QLabel>(frame, QStringLiteral("Label2"), QStringLiteral("终止时间"));
    placeTwips(label2, 120, 660);
    QDateEdit* to = makeDateBox(frame, QStringLiteral("DTP2"));
    placeTwips(to, boxLeft, 600, boxWidth, 300);
    return {from, to};
}

} // namespace morvane
