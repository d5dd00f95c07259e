#pragma once

#include <QString>

namespace ledterm {

// What made a handler run: the kind decides how its bytes are read (the value entry
// sends single bytes that the user pairs, everything else sends its own pairs), the
// label is only what the session log shows, so a renamed caption changes no behaviour.
struct HandlerCause {
    enum class Kind {
        None,        // a tick, or nothing runs
        Button,      // one of the window's designed buttons
        ValueEntry,  // the value entry box
        GridTool,    // the grid's menu and shortcuts
        LiveSending, // a column sent as it changed
        SendLine,    // the session log window's send line
        Reconnect,   // the port opened again by itself once its device came back
        Animation,   // the animation window's player
    };
    Kind kind = Kind::None;
    QString label;

    friend bool operator==(const HandlerCause &, const HandlerCause &) = default;
};

} // namespace ledterm
