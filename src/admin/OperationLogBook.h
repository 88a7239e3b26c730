#pragma once
#include "common/Outcome.h"
#include "shell/LoginBook.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace morvane {

class Session;

struct LogLine {
    qint64 id = 0;
    QString operatorName;
    QString date;
    QString time;
    QString action;
};

struct LogFilter {
    QDate from;
    QDate to;
    std::optional<qint64> operatorNumber; // none: every operator
};

// The operation log CZRZ, each line shown with its operator's name: a line whose operator no
// longer exists is not listed, yet clearing removes it with the rest.
class OperationLogBook {
public:
    explicit OperationLogBook(Session& session) : session_(session) {}

    Outcome<std::vector<LogLine>> all();
    Outcome<std::vector<LogLine>> query(const LogFilter& filter);
    Outcome<std::vector<OperatorRow>> operators();

    // Whoever may read the log may clear it, with their own password.
    Outcome<> clear(qint64 signedOnNumber, const QString& typedPassword);

    static QString clearQuestion() { return QStringLiteral("操作日志一旦被清除，以前操作信息将丢失！"); }
    static QString wrongPasswordMessage() { return QStringLiteral("密码错误！，不允许删除！！！"); }
    static QString datesReversedMessage() { return QStringLiteral("起始日期不允许大于终止日期"); }

private:
    Outcome<std::vector<LogLine>> read(const QString& condition, const QVariantList& values);
    Session& session_;
};

} // namespace morvane
