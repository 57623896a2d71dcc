#pragma once
// The entries the save loop writes: entry k is derived from k alone, so whoever reads the file
// afterwards can tell exactly what each record must hold.
#include "core/Format.h"
#include "core/Records.h"

namespace kov::test {

inline DatRecord MakeLoopEntry(int k) {
    DatRecord e = MakeDatRecord();
    e.year = 2024;
    e.month = 5;
    e.day = 17;
    e.kind = kCash;
    e.subKind = 1;
    SetText(e.category, u"식비");
    SetText(e.memo, u"항목 " + DecimalText(k));
    e.amount = 1000 + 7 * k;
    return e;
}

}  // namespace kov::test
