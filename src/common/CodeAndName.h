#pragma once
#include <QString>

namespace morvane {

// A code and the name a list shows for it.
struct CodeAndName {
    QString code;
    QString name;
};

} // namespace morvane
