#pragma once

class QDateEdit;
class QGroupBox;

namespace morvane {

// The date range of an account query in its frame: 起始时间 over 终止时间 (Label1, Label2), the
// boxes DTP1 and DTP2 beside them at boxLeft, boxWidth twips wide.
struct QueryDates {
    QDateEdit* from;
    QDateEdit* to;
};
QueryDates makeQueryDates(QGroupBox* frame, int boxLeft, int boxWidth);

} // namespace morvane
