/*
 * Writes dates and times as fixed text and reads dates back from typed text or column values; an
 * invalid date or time is written as an empty string.
 */
#include "common/DateText.h"

#include <QRegularExpression>

namespace morvane {

QString dateText(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QString timeText(const QTime& time)
{
    return time.isValid() ? time.toString(QStringLiteral("HH:mm:ss")) : QString();
}

QDate parseDate(const QString& text)
{
    // Example: "2024/3/7 12:05" matches with parts 2024, 3 and 7, and the time of day is matched
    // but dropped.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*(\d{4})\s*[-/]\s*(\d{1,2})\s*[-/]\s*(\d{1,2})(?:[ T]\d{1,2}:\d{2}(?::\d{2})?)?\s*$)"));
    const auto m = pattern.match(text);
    if (!m.hasMatch())
        return {};
    // A match that is no calendar day, such as 2023-02-30, gives an invalid QDate.
    return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

QDate dateFromColumn(const QVariant& value)
{
    if (value.isNull())
        return {};
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate();
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime().date();
    return parseDate(value.toString());
}

QDate firstOfMonth(const QDate& day) { return QDate(day.year(), day.month(), 1); }

} // namespace morvane
