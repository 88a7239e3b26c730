#pragma once
#include <QString>
#include <vector>

namespace morvane {

// One catalogue row as the tree reads it.
struct CatalogueTreeRow {
    QString CLBH;
    QString SJBH;
    QString CLMC;
    QString CLGG;
};

// A node of the three-level code tree below the root "全部材料".
struct CatalogueNode {
    QString code;
    QString text;
    int level = 1; // 1 and 2 categories, 3 materials
    std::vector<CatalogueNode> children;
};

inline const QString RootNodeKey = QStringLiteral("全部材料");
// Node keys are "BH" followed by the code; the root's key is its own text.
QString nodeKey(const QString& code);
// A node's code is its key from the third character on ("材料" for the root).
QString codeOfKey(const QString& key);
// Levels 1 and 2 show the name; level 3 the name, a blank and the grade.
QString nodeText(int level, const QString& name, const QString& grade);
// Siblings stand in code order with shorter codes first, so "10" follows "9".
bool codeLess(const QString& a, const QString& b);

// The tree from the rows of one query: rows whose chain of parents does not reach the root
// and rows below the third level are left out.
std::vector<CatalogueNode> buildCatalogueTree(const std::vector<CatalogueTreeRow>& rows);

} // namespace morvane
