#pragma once
#include <QString>

class QWidget;

namespace morvane {

class Session;

// Deleting a category or material as both the tree popup and the material dialog do it: the
// reasons it may not go, the question, then the delete. True when the code is gone.
bool deleteCodeAsked(QWidget* parent, Session& session, const QString& code);

} // namespace morvane
