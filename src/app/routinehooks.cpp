/*
 * Keeps one optional callback per Routine in a static array indexed by the enum's value;
 * installing an empty function removes it.
 */
#include "app/routinehooks.h"
#include <array>

namespace {
std::array<std::function<bool()>, 3>& routines()
{
    static std::array<std::function<bool()>, 3> r;
    return r;
}
}

void SetRoutine(Routine which, std::function<bool()> routine)
{
    routines()[static_cast<size_t>(which)] = std::move(routine);
}

bool HasRoutine(Routine which)
{
    return bool(routines()[static_cast<size_t>(which)]);
}

bool RunRoutine(Routine which)
{
    const auto& r = routines()[static_cast<size_t>(which)];
    return r ? r() : false;
}
