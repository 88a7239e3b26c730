#pragma once
#include <QString>

namespace morvane {

inline const QString RootNodeKey = QStringLiteral("全部材料");
// Node keys are "BH" followed by the code; the root's key is its own text.
QString nodeKey(const QString& code);
// A node's code is its key from the third character on ("材料" for the root).
QString codeOfKey(const QString& key);
// Levels 1 and 2 show the name; level 3 the name, a blank and the grade.
QString nodeText(int level, const QString& name, const QString& grade);
// Siblings stand in code order with shorter codes first, so "10" follows "9".
bool codeLess(const QString& a, const QString& b);

} // namespace morvane
