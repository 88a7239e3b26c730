#include "common/Schema.h"

#include "common/Database.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <map>

namespace morvane {

namespace {

// The steps are the files ":/schema/NNNN-name.sql"; NNNN is the version the step brings the
// database to. Each subsystem adds its own file, so steps never collide in one source file.
std::map<int, QString> steps()
{
    static const std::map<int, QString> all = [] {
        std::map<int, QString> out;
        static const QRegularExpression name(QStringLiteral(R"(^(\d{4})-.*\.sql$)"));
        const QDir dir(QStringLiteral(":/schema"));
        for (const QString& file : dir.entryList(QDir::Files, QDir::Name)) {
            const auto m = name.match(file);
            if (!m.hasMatch())
                continue;
            QFile f(dir.filePath(file));
            if (!f.open(QIODevice::ReadOnly))
                continue;
            // Two steps with one number would leave one of them unapplied for ever.
            if (!out.emplace(m.captured(1).toInt(), QString::fromUtf8(f.readAll())).second)
                qFatal("schema step number %s is used twice", qPrintable(m.captured(1)));
        }
        return out;
    }();
    return all;
}

// Statements end with ";" at the end of a line; lines starting with "--" are comments.
QStringList statementsOf(const QString& step)
{
    QStringList lines;
    for (const QString& line : step.split(u'\n'))
        if (!line.trimmed().startsWith(QStringLiteral("--")))
            lines << line;
    QStringList out;
    for (const QString& part : lines.join(u'\n').split(QStringLiteral(";\n"))) {
        QString s = part.trimmed();
        if (s.endsWith(u';'))
            s.chop(1);
        if (!s.isEmpty())
            out << s;
    }
    return out;
}

} // namespace

namespace Schema {

int latestVersion()
{
    const auto& all = steps();
    return all.empty() ? 0 : all.rbegin()->first;
}

int version(Database& db) { return db.scalar(QStringLiteral("PRAGMA user_version")).toInt(); }

void upgrade(Database& db, const Progress& progress)
{
    const int current = version(db);
    if (current >= latestVersion())
        return;
    Transaction tx(db);
    qint64 applied = 0, missing = 0;
    for (const auto& step : steps())
        missing += step.first > current ? 1 : 0;
    for (const auto& [number, text] : steps()) {
        if (number <= current)
            continue;
        for (const QString& statement : statementsOf(text))
            db.exec(statement);
        tell(progress, ++applied, missing);
    }
    db.exec(QStringLiteral("PRAGMA user_version = %1").arg(latestVersion()));
    tx.commit();
}

} // namespace Schema
} // namespace morvane
