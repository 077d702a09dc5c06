#pragma once
#include <QString>

// The user's window colours and edit-box style (settings FormColor, GridColor, BorderStyle,
// BorderColor), read once per window. Unset colours are the standard background.
struct WindowStyle {
    bool hasFormColor = false;
    quint32 formColor = 0;
    quint32 gridColor = 0;
    int borderStyle = 0; // 0 three-dimensional ("立体"), 1 flat ("平面"), others leave controls alone
    quint32 borderColor = 0;
};
WindowStyle ReadWindowStyle();
