/*
 * Calls a handler inside a catch-all and turns any exception into one critical message box, so the
 * caller only sees true or false.
 */
#include "mainwindow/guard.h"

#include <exception>
#include <string>

#include "forms/services.h"

namespace mainwindow {

bool RunGuarded(const std::function<void()>& handler)
{
    std::string reason;
    try {
        handler();
        return true;
    } catch (const std::exception& e) {
        reason = e.what();
    } catch (...) {
        reason = "原因不明のエラーです。";
    }
    // Both exception kinds end here, with the standard exception's text or a fixed one.
    forms::MsgBox("処理を続けられませんでした。データはそのまま残っています。\n" + reason, forms::Buttons::Ok,
                  forms::Icon::Critical);
    return false;
}

}  // namespace mainwindow
