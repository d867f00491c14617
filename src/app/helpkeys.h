#pragma once

#include <QList>

// A key or mouse gesture that no command of the table stands for, or one
// whose command does more in a particular place than its hint tells.
struct TKeyHelp {
    const char* Keys;
    const char* Where;
    const char* Does;
};

// The README's table "Keys and mouse beyond the menus", row for row.
const QList<TKeyHelp>& KeysBeyondMenus();
