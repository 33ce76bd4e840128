/*
 * Holds a process-wide version that starts at 1 and grows on each noted change, plus the last seen
 * final and non-paired markings that checkElementMarkings compares with.
 */
#include "game/ElementMarks.h"

#include "game/GameFlow.h"

namespace {

uint64_t s_elementMarksVersion = 1;
bool s_finalMarking = false;
bool s_nonPairedMarking = false;

} // namespace

uint64_t elementMarksVersion()
{
    return s_elementMarksVersion;
}

void noteElementMarksChanged()
{
    ++s_elementMarksVersion;
}

void checkElementMarkings()
{
    const bool final = isFinalMarkActive();
    const bool nonPaired = isNonPairedMarkActive();
    if (final == s_finalMarking && nonPaired == s_nonPairedMarking)
        return;
    s_finalMarking = final;
    s_nonPairedMarking = nonPaired;
    noteElementMarksChanged();
}
