#pragma once
#include <QString>

// Colours as the settings store keeps them: a colour name ("clBtnFace", "clRed", ...) or "$"
// and eight hexadecimal digits in the order 00BBGGRR; plain decimal numbers are read the same
// way. Results are 0xAARRGGBB with full alpha.
bool ColorFromText(const QString& text, quint32* argb);
QString ColorToText(quint32 argb); // a name when the colour has one, else "$00BBGGRR"

// The standard background of every window (240,240,240).
inline constexpr quint32 kStandardFormColor = 0xFFF0F0F0u;
