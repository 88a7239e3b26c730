#pragma once
#include <QString>
#include <QStringList>
#include <array>

namespace morvane {

// The recent search texts of a pick list: six slots, the newest in slot 0. Each search
// pushes its text in, repeats and empty texts included; the list offers slots 0 to 4.
class SearchHistory {
public:
    static constexpr int SlotCount = 6;
    static constexpr int OfferedCount = 5;

    void push(const QString& text);
    QString slot(int index) const { return slots_.at(size_t(index)); }
    QStringList offered() const; // always five entries, empty ones included

private:
    std::array<QString, SlotCount> slots_;
};

} // namespace morvane
