#pragma once
#include <QDate>
#include <QString>
#include <QTime>
#include <QVariant>

namespace morvane {

// The one writer and reader of date and time text. Every DT column holds "yyyy-MM-dd";
// times of day are "HH:mm:ss". Nothing here depends on the locale.
QString dateText(const QDate& date);
QString timeText(const QTime& time);

// Reads what a user types or what a column holds: y-M-d or y/M/d, optionally followed by a
// time of day. Returns an invalid date when the text is no date.
QDate parseDate(const QString& text);
QDate dateFromColumn(const QVariant& value);
// The first day of the day's month, where a period starts unless the user says otherwise.
QDate firstOfMonth(const QDate& day);

} // namespace morvane
