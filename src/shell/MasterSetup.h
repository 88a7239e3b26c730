#pragma once
#include <QString>
#include <QStringList>

namespace morvane {

class Session;

namespace MasterSetup {
inline const QString DefaultOperatorName = QStringLiteral("系统管理员");
inline const QString DefaultCompanyName = QStringLiteral("本公司");

// Opens RootConnection on the data folder's master database. A fresh data folder gets the
// folder itself and a master database made from the schema, with operator 1 (no password,
// every right) and the company row that every new account set inherits.
bool openMaster(Session& session, QString* error);

// Puts into the data folder the report workbooks it lacks: each pristine copy
// Reports/<key>YUAN.xlsx and each working copy <key>.xlsx. Files already there are kept as
// they are, so a workbook the user changed stays changed. Answers the files it could not write.
QStringList installTemplates(const QString& dataFolder);
} // namespace MasterSetup

} // namespace morvane
