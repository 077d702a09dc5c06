#pragma once
#include <QString>
#include <memory>

// The list choice window: a caption and one entry per line of items; gives the 0-based index
// of the entry chosen, or -1 when cancelled. Core code calls ShowListChoice; the window build
// installs the window, tests a scripted chooser.
class ListChooser {
public:
    virtual ~ListChooser() = default;
    virtual int choose(const QString& caption, const QString& items) = 0;
};

void SetListChooser(std::unique_ptr<ListChooser> chooser);
ListChooser* CurrentListChooser();
// -1 (cancelled) when no chooser is installed.
int ShowListChoice(const QString& caption, const QString& items);
