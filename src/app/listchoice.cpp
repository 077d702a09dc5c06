/*
 * Holds the one installed list chooser in a function-local static and forwards choices to it,
 * answering -1 while none is installed.
 */
#include "app/listchoice.h"

namespace {
std::unique_ptr<ListChooser>& chooserStore()
{
    static std::unique_ptr<ListChooser> chooser;
    return chooser;
}
}

void SetListChooser(std::unique_ptr<ListChooser> chooser)
{
    chooserStore() = std::move(chooser);
}

ListChooser* CurrentListChooser()
{
    return chooserStore().get();
}

int ShowListChoice(const QString& caption, const QString& items)
{
    ListChooser* c = CurrentListChooser();
    return c ? c->choose(caption, items) : -1;
}
