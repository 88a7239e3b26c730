#pragma once
#include "platform/WindowArgs.h"
#include "shell/Shell.h"

#include <QWidget>
#include <type_traits>
#include <utility>

namespace morvane {

// A work window's registered name tied to the class it is made as. The subsystem that owns the
// window registers it through its key and exports a typed opener built on open(), so a factory
// that makes another class fails to compile, and no caller casts what it opened by name.
template <class W>
class WindowKey {
public:
    explicit WindowKey(const char* name) : name_(QString::fromUtf8(name)) {}
    // For windows named by their kind ("FormLLTHDTX", "FormDBTHDTX").
    explicit WindowKey(QString name) : name_(std::move(name)) {}

    const QString& name() const { return name_; }

    // The factory takes the shell, or the shell and the arguments of the opening; it returns W
    // (or null when the window refuses to open).
    template <class Factory>
    void registerIn(Shell& shell, Factory make) const
    {
        if constexpr (std::is_invocable_v<Factory, Shell&, const WindowArgs&>) {
            static_assert(std::is_convertible_v<std::invoke_result_t<Factory, Shell&, const WindowArgs&>, W*>);
            shell.registerWindow(name_, WindowFactoryWithArgs(
                [make = std::move(make)](Shell& s, const WindowArgs& a) -> QWidget* { return make(s, a); }));
        } else {
            static_assert(std::is_convertible_v<std::invoke_result_t<Factory, Shell&>, W*>);
            shell.registerWindow(name_, WindowFactory([make = std::move(make)](Shell& s) -> QWidget* { return make(s); }));
        }
    }

    // The usual factory: W made from the shell and the opening's arguments where it takes them,
    // else from the shell alone.
    void registerIn(Shell& shell) const
    {
        if constexpr (std::is_constructible_v<W, Shell&, const WindowArgs&>)
            registerIn(shell, [](Shell& s, const WindowArgs& a) { return new W(s, a); });
        else
            registerIn(shell, [](Shell& s) { return new W(s); });
    }

    // Opens (or brings to the front) the window; null when it could not be opened.
    W* open(Shell& shell, const WindowArgs& args = {}) const { return dynamic_cast<W*>(shell.openWindow(name_, args)); }

private:
    QString name_;
};

// Registers the windows of several keys, each made by the usual factory.
template <class... W>
void registerWindows(Shell& shell, const WindowKey<W>&... keys)
{
    (keys.registerIn(shell), ...);
}

} // namespace morvane
