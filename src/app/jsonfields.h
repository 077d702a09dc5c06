#pragma once
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// Typed reading of the JSON files the program takes in (master data, bills). A value of the
// wrong type is refused with the field's name instead of being read as 0 or an empty text,
// and text may not hold NUL characters. The readers throw JsonFieldError; the routine that
// reads a whole file catches it and returns the message.
struct JsonFieldError {
    QString message;
};

// Text, trimmed; empty when missing or null.
QString JsonText(const QJsonObject& o, const char* key);
// A finite number within kFigureLimit; fallback when missing or null.
double JsonNumber(const QJsonObject& o, const char* key, double fallback = 0);
// The same, and not negative (prices, the unit scale).
double JsonNonNegative(const QJsonObject& o, const char* key, double fallback = 0);
// A whole number; fallback when missing or null.
int JsonInteger(const QJsonObject& o, const char* key, int fallback = 0);
bool JsonBool(const QJsonObject& o, const char* key, bool fallback = false);
// An array; empty when missing or null.
QJsonArray JsonArray(const QJsonObject& o, const char* key);
// The object of an array's element or of a key (empty when the key is missing).
QJsonObject JsonObjectOf(const QJsonValue& v, const char* key);
QJsonObject JsonObject(const QJsonObject& o, const char* key);
// A string element of an array, trimmed.
QString JsonTextOf(const QJsonValue& v, const char* key);
